#include "zuza/locale/GregorianCalendar.h"

#include <chrono>

namespace zuza::locale {

GregorianCalendar::GregorianCalendar(const TimeZone& zone) : zone(zone) {}

GregorianCalendar GregorianCalendar::getInstance(const TimeZone& zone)
{
    GregorianCalendar calendar(zone);
    calendar.millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    return calendar;
}

int GregorianCalendar::get(int field) const
{
    using namespace std::chrono;
    const sys_time<milliseconds> local{milliseconds(millis + zone.getRawOffset())};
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
