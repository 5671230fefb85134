#include "OBLGregorianUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

OBLGregorianUnits OBLGregorianUnits::between(const QDateTime& from, const QDateTime& to)
{
    // Calendar steps on the C library's local time, as the platform's
    // calendar does; the part below a day is elapsed time, so a span across
    // a DST change counts the hours that really passed.
    const int sign = to < from ? -1 : 1;
    QDateTime start = std::min(from, to).toLocalTime();
    const QDateTime end = std::max(from, to).toLocalTime();
    int years = end.date().year() - start.date().year();
    if (years > 0 && start.addYears(years) > end)
        --years;
    start = start.addYears(years);
    int months = (end.date().year() - start.date().year()) * 12 + end.date().month() - start.date().month();
    if (months > 0 && start.addMonths(months) > end)
        --months;
    start = start.addMonths(months);
    qint64 days = start.date().daysTo(end.date());
    if (days > 0 && start.addDays(days) > end)
        --days;
    start = start.addDays(days);
    const qint64 elapsedMSecs = start.msecsTo(end);
    OBLGregorianUnits units;
    units.years = sign * years;
    units.months = sign * months;
    units.days = sign * int(days);
    units.hours = sign * int(elapsedMSecs / 3600000);
    units.minutes = sign * int(elapsedMSecs % 3600000 / 60000);
    units.seconds = sign * double(elapsedMSecs % 60000) / 1000.0;
    return units;
}

int compareGregorianUnits(const OBLGregorianUnits& a, const OBLGregorianUnits& b)
{
    const int first[] = {std::abs(a.years), std::abs(a.months), std::abs(a.days), std::abs(a.hours),
                         std::abs(a.minutes)};
    const int second[] = {std::abs(b.years), std::abs(b.months), std::abs(b.days), std::abs(b.hours),
                          std::abs(b.minutes)};
    for (size_t unit = 0; unit < std::size(first); ++unit) {
        if (first[unit] != second[unit])
            return first[unit] > second[unit] ? 1 : -1;
    }
    const double secondsA = std::fabs(a.seconds);
    const double secondsB = std::fabs(b.seconds);
    if (secondsA > secondsB)
        return 1;
    if (secondsA < secondsB)
        return -1;
    return 0;
}
