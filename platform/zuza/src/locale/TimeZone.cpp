#include "zuza/locale/TimeZone.h"

#include <cstdio>

namespace zuza::locale {

TimeZone TimeZone::getTimeZone(const base::String& id)
{
    const std::string& text = id.string();
    char sign = 0;
    int hours = 0;
    int minutes = 0;
    if (std::sscanf(text.c_str(), "GMT%c%d:%d", &sign, &hours, &minutes) >= 2 && (sign == '+' || sign == '-')
        && hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59) {
        const int offset = (hours * 60 + minutes) * 60 * 1000;
        return TimeZone(id, sign == '-' ? -offset : offset);
    }
    return TimeZone(text == "UTC" ? id : base::String("GMT"), 0);
}

} // namespace zuza::locale
