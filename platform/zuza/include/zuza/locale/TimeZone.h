#pragma once
// A time zone by id: fixed offsets ("GMT", "UTC", "GMT+hh:mm", "GMT-hh:mm")
// and the named zones of the time-zone database ("Europe/Berlin"), with
// their daylight-saving rules. Any other id reads as GMT.
#include <zuza/base/String.h>

#include <cstdint>
#include <memory>

namespace zuza::locale {

class Date;

class TimeZone {
public:
    static TimeZone getTimeZone(const base::String& id);
    // The phone's zone: system property "persist.sys.timezone", else GMT.
    static TimeZone getDefault();

    base::String getID() const { return id; }
    // Standard offset from UTC in milliseconds.
    int getRawOffset() const { return rawOffset; }
    // What daylight-saving time adds, in milliseconds (0 for zones without).
    int getDSTSavings() const;
    bool inDaylightTime(const Date& date) const;
    // The whole offset from UTC at that moment.
    int getOffset(int64_t millis) const;

private:
    struct Rules;
    TimeZone(const base::String& id, int rawOffset, std::shared_ptr<const Rules> rules = nullptr)
        : id(id), rawOffset(rawOffset), rules(std::move(rules))
    {
    }

    base::String id;
    int rawOffset;
    std::shared_ptr<const Rules> rules;  // named zones only
};

} // namespace zuza::locale
