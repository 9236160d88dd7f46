#pragma once

#include <QDateTime>
#include <QString>

#include <limits>

// The time of log entries: the UTC clock with the local offset, which is looked up again
// whenever the clock has entered another second, so that a change of zone or summer time
// shows within a second. Looking the zone up for every entry cost more than the rest of
// the entry. Not thread-safe: each logger keeps one under its lock.
class CLoggerClock
{
public:
    QDateTime now();
    // The local time of an instant in milliseconds since the epoch, UTC.
    QDateTime at(qint64 msecsSinceEpoch);

    // "MMM-dd-yyyy hh:mm:ss:zzz ap" exactly as QLocale::c() writes it, without reading a
    // format text for every entry.
    static QString format(const QDateTime &time);

private:
    qint64 m_second = std::numeric_limits<qint64>::min();
    int m_offset = 0;
};
