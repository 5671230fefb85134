#include "zuza/locale/GregorianCalendar.h"

#include "zuza/base/Clock.h"

#include <chrono>

namespace zuza::locale {

GregorianCalendar::GregorianCalendar(const TimeZone& zone) : zone(zone) {}

GregorianCalendar GregorianCalendar::getInstance(const TimeZone& zone)
{
    GregorianCalendar calendar(zone);
    calendar.millis = base::currentTimeMillis();
    return calendar;
}

GregorianCalendar GregorianCalendar::getInstance()
{
    return getInstance(TimeZone::getDefault());
}

int GregorianCalendar::get(int field) const
{
    using namespace std::chrono;
    const sys_time<milliseconds> local{milliseconds(millis + zone.getOffset(millis))};
    const auto day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(local - day);
    switch (field) {
    case YEAR: return static_cast<int>(date.year());
    case MONTH: return static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    case DAY_OF_MONTH: return static_cast<int>(static_cast<unsigned>(date.day()));
    case HOUR_OF_DAY: return static_cast<int>(time.hours().count());
    case MINUTE: return static_cast<int>(time.minutes().count());
    case SECOND: return static_cast<int>(time.seconds().count());
    case MILLISECOND: return static_cast<int>(time.subseconds().count());
    default: return 0;
    }
}

} // namespace zuza::locale
