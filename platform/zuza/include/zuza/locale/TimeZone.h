#pragma once
// A time zone by id. This stand-in knows fixed offsets only: "GMT", "UTC"
// and "GMT+hh:mm" / "GMT-hh:mm"; any other id reads as GMT.
#include <zuza/base/String.h>

namespace zuza::locale {

class TimeZone {
public:
    static TimeZone getTimeZone(const base::String& id);

    base::String getID() const { return id; }
    // Offset from UTC in milliseconds.
    int getRawOffset() const { return rawOffset; }

private:
    TimeZone(const base::String& id, int rawOffset) : id(id), rawOffset(rawOffset) {}

    base::String id;
    int rawOffset;
};

} // namespace zuza::locale
