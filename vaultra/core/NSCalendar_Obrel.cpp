#include "NSCalendar_Obrel.h"

#include <QDate>
#include <QTime>

namespace {

QDateTime obrelZonedDate(const QTimeZone& zone, int year, int month, int day, int hour, int minute, int second)
{
    // Month and day roll over through whole-month and whole-day steps, as a
    // calendar's component arithmetic does.
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return {};
    const QDate date = first.addMonths(month - 1).addDays(day - 1);
    const QTime time(hour, minute, second);
    if (time.isValid())
        return QDateTime(date, time, zone);
    return QDateTime(date, QTime(0, 0), zone).addSecs(qint64(hour) * 3600 + qint64(minute) * 60 + second);
}

} // namespace

QDateTime dateFromYear(const QTimeZone& zone, int year, int month, int day)
{
    return obrelZonedDate(zone, year, month, day, 0, 0, 0);
}

QDateTime dateFromYear(const QTimeZone& zone, int year, int month, int day, int hour, int minute)
{
    return obrelZonedDate(zone, year, month, day, hour, minute, 0);
}

QDateTime dateFromYear(const QTimeZone& zone, int year, int month, int day, int hour, int minute, int second)
{
    return obrelZonedDate(zone, year, month, day, hour, minute, second);
}

QString rruleDateFromDate(const QDateTime& date)
{
    return date.toLocalTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}
