#include "zuza/locale/TimeZone.h"

#include "zuza/locale/Date.h"
#include "zuza/system/SystemProperties.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdio>

namespace zuza::locale {

struct TimeZone::Rules {
    std::unique_ptr<icu::TimeZone> zone;
};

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
    if (text == "GMT" || text == "UTC" || text.empty())
        return TimeZone(text == "UTC" ? id : base::String("GMT"), 0);
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()))));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return TimeZone(base::String("GMT"), 0);
    const int raw = zone->getRawOffset();
    auto rules = std::make_shared<Rules>();
    rules->zone = std::move(zone);
    return TimeZone(id, raw, std::move(rules));
}

TimeZone TimeZone::getDefault()
{
    const base::String id = system::SystemProperties::get("persist.sys.timezone");
    return getTimeZone(id.isEmpty() ? base::String("GMT") : id);
}

int TimeZone::getDSTSavings() const
{
    return rules ? rules->zone->getDSTSavings() : 0;
}

int TimeZone::getOffset(int64_t millis) const
{
    if (!rules)
        return rawOffset;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    rules->zone->getOffset(static_cast<UDate>(millis), false, raw, dst, status);
    return U_SUCCESS(status) ? raw + dst : rawOffset;
}

bool TimeZone::inDaylightTime(const Date& date) const
{
    if (!rules)
        return false;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    rules->zone->getOffset(static_cast<UDate>(date.getTime()), false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

} // namespace zuza::locale
