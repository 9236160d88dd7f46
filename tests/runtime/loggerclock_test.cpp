#include "runtime/loggerclock.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

const QString s_format = QStringLiteral("MMM-dd-yyyy hh:mm:ss:zzz ap");

// The zone of the test process for one test: TZ set and read, then put back as it was.
class CZoneGuard
{
public:
    CZoneGuard()
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_savedZone(qgetenv("TZ"))
    {
    }
    ~CZoneGuard()
    {
        if (m_hadZone)
            ::setenv("TZ", m_savedZone.constData(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    static void use(const char *zone)
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

private:
    bool m_hadZone;
    QByteArray m_savedZone;
};

qint64 utc(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC).toMSecsSinceEpoch();
}

// The stamp an entry got before: the local time of the instant, formatted by the C locale.
QString formerStamp(qint64 msecs)
{
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime), s_format);
}

// Rule-based zones need no zone files: central Europe and the US east coast, both with
// summer time (Mar 29 and Oct 25 2026 at 01:00 UTC; Mar 8 at 07:00 and Nov 1 at 06:00 UTC).
const char s_europe[] = "CET-1CEST,M3.5.0,M10.5.0/3";
const char s_usEast[] = "EST5EDT,M3.2.0,M11.1.0";

TEST(LoggerClockTest, StampsAsTheLocaleFormattedThem)
{
    struct Row
    {
        const char *name;
        const char *zone;
        qint64 msecs;
        const char *stamp;
    };
    const Row rows[] = {
        {"midnight", "UTC0", utc(2026, 1, 1, 0, 0, 0, 0), "Jan-01-2026 12:00:00:000 am"},
        {"last millisecond before noon", "UTC0", utc(2026, 2, 28, 11, 59, 59, 999), "Feb-28-2026 11:59:59:999 am"},
        {"noon", "UTC0", utc(2026, 3, 1, 12, 0, 0, 0), "Mar-01-2026 12:00:00:000 pm"},
        {"afternoon", "UTC0", utc(2026, 4, 9, 13, 5, 7, 42), "Apr-09-2026 01:05:07:042 pm"},
        {"last millisecond of a second", "UTC0", utc(2026, 5, 31, 23, 59, 59, 999), "May-31-2026 11:59:59:999 pm"},
        {"first millisecond of the next", "UTC0", utc(2026, 6, 1, 0, 0, 0, 0), "Jun-01-2026 12:00:00:000 am"},
        {"leap day", "UTC0", utc(2028, 2, 29, 7, 8, 9, 10), "Feb-29-2028 07:08:09:010 am"},
        {"local midnight east of UTC", s_europe, utc(2026, 7, 14, 22, 0, 0, 0), "Jul-15-2026 12:00:00:000 am"},
        {"before summer time", s_europe, utc(2026, 3, 29, 0, 59, 59, 999), "Mar-29-2026 01:59:59:999 am"},
        {"summer time", s_europe, utc(2026, 3, 29, 1, 0, 0, 0), "Mar-29-2026 03:00:00:000 am"},
        {"before winter time", s_europe, utc(2026, 10, 25, 0, 59, 59, 999), "Oct-25-2026 02:59:59:999 am"},
        {"winter time", s_europe, utc(2026, 10, 25, 1, 0, 0, 0), "Oct-25-2026 02:00:00:000 am"},
        {"before summer time west of UTC", s_usEast, utc(2026, 3, 8, 6, 59, 59, 999), "Mar-08-2026 01:59:59:999 am"},
        {"summer time west of UTC", s_usEast, utc(2026, 3, 8, 7, 0, 0, 0), "Mar-08-2026 03:00:00:000 am"},
        {"local noon west of UTC", s_usEast, utc(2026, 8, 20, 16, 0, 0, 500), "Aug-20-2026 12:00:00:500 pm"},
        {"winter time west of UTC", s_usEast, utc(2026, 11, 1, 6, 0, 0, 0), "Nov-01-2026 01:00:00:000 am"},
        {"December", s_usEast, utc(2026, 12, 31, 23, 59, 59, 999), "Dec-31-2026 06:59:59:999 pm"},
        {"September", "UTC0", utc(2030, 9, 15, 20, 30, 0, 1), "Sep-15-2030 08:30:00:001 pm"},
        {"before 1970", s_europe, utc(1969, 7, 20, 20, 17, 40, 0), "Jul-20-1969 09:17:40:000 pm"},
    };
    CZoneGuard guard;
    CLoggerClock clock;
    for (const Row &row : rows) {
        CZoneGuard::use(row.zone);
        const QString stamp = CLoggerClock::format(clock.at(row.msecs));
        EXPECT_EQ(stamp.toStdString(), formerStamp(row.msecs).toStdString()) << row.name;
        EXPECT_EQ(stamp.toStdString(), row.stamp) << row.name;
    }
}

// Times the clock never gives keep the general formatter's text all the same.
TEST(LoggerClockTest, OtherTimesAsTheLocaleFormatsThem)
{
    struct Row
    {
        const char *name;
        QDateTime time;
    };
    const Row rows[] = {
        {"invalid", QDateTime()},
        {"three-digit year", QDateTime(QDate(999, 9, 9), QTime(1, 2, 3, 4), Qt::UTC)},
        {"five-digit year", QDateTime(QDate(12345, 9, 9), QTime(13, 2, 3, 4), Qt::UTC)},
        {"year before the era", QDateTime(QDate(-5, 9, 9), QTime(1, 2, 3, 4), Qt::UTC)},
        {"local time of the machine", QDateTime(QDate(2026, 12, 21), QTime(18, 35, 18, 42))},
        {"fixed offset", QDateTime::fromMSecsSinceEpoch(utc(2026, 1, 2, 3, 4, 5, 6), Qt::OffsetFromUTC, -16200)},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(CLoggerClock::format(row.time).toStdString(),
                  QLocale::c().toString(row.time, s_format).toStdString())
            << row.name;
    }
}

// The offset is looked up again in every new second: a change of zone shows at once after.
TEST(LoggerClockTest, ZoneChangeShowsWithinASecond)
{
    CZoneGuard guard;
    CLoggerClock clock;
    const qint64 start = utc(2026, 6, 1, 10, 0, 0, 999);
    CZoneGuard::use("UTC0");
    EXPECT_EQ(CLoggerClock::format(clock.at(start)).toStdString(), "Jun-01-2026 10:00:00:999 am");
    CZoneGuard::use(s_europe);
    EXPECT_EQ(CLoggerClock::format(clock.at(start + 1)).toStdString(), formerStamp(start + 1).toStdString());
    EXPECT_EQ(CLoggerClock::format(clock.at(start + 1)).toStdString(), "Jun-01-2026 12:00:01:000 pm");
}

// The clock's own time is the system's: the stamp of now lies between two readings of it.
TEST(LoggerClockTest, NowIsTheCurrentTime)
{
    CLoggerClock clock;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 taken = clock.now().toMSecsSinceEpoch();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_LE(before, taken);
    EXPECT_LE(taken, after);
    EXPECT_EQ(clock.now().offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
}

} // namespace
