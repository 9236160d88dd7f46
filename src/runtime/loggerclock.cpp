#include "runtime/loggerclock.h"

#include <QLocale>

#include <cstring>
#include <ctime>

namespace {

// The offset of local time from UTC in that second, with the zone read afresh as the
// system's own local-time conversion reads it.
int localOffset(qint64 second)
{
    ::tzset();
    const time_t when = time_t(second);
    tm local{};
    return ::localtime_r(&when, &local) ? int(local.tm_gmtoff) : 0;
}

void putDigits(char *at, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        at[i] = char('0' + value % 10);
}

} // namespace

QDateTime CLoggerClock::now()
{
    return at(QDateTime::currentMSecsSinceEpoch());
}

QDateTime CLoggerClock::at(qint64 msecsSinceEpoch)
{
    // Before 1970 Qt's local time follows rules of its own: it keeps them.
    if (msecsSinceEpoch < 0)
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    const qint64 second = msecsSinceEpoch / 1000;
    if (second != m_second) {
        m_offset = localOffset(second);
        m_second = second;
    }
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, m_offset);
}

QString CLoggerClock::format(const QDateTime &time)
{
    const QDate date = time.date();
    const int year = date.year();
    // An invalid time and a year of other than four digits keep the general formatter's text.
    if (!time.isValid() || year < 1000 || year > 9999)
        return QLocale::c().toString(time, QStringLiteral("MMM-dd-yyyy hh:mm:ss:zzz ap"));
    static const char s_months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const QTime clock = time.time();
    const int hour = clock.hour();
    char text[] = "Mmm-dd-yyyy hh:mm:ss:zzz am";
    std::memcpy(text, s_months + 3 * (date.month() - 1), 3);
    putDigits(text + 4, date.day(), 2);
    putDigits(text + 7, year, 4);
    // The 12-hour clock: midnight and noon are 12.
    putDigits(text + 12, hour % 12 == 0 ? 12 : hour % 12, 2);
    putDigits(text + 15, clock.minute(), 2);
    putDigits(text + 18, clock.second(), 2);
    putDigits(text + 21, clock.msec(), 3);
    text[25] = hour < 12 ? 'a' : 'p';
    return QString::fromLatin1(text, int(sizeof(text)) - 1);
}
