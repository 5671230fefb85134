#pragma once
// Dates as text, in the pattern letters of the platform: yyyy (or yy), MM,
// dd, HH (00-23), mm, ss, SSS; text in single quotes is copied, '' is one
// quote; other characters are copied. Times are rendered in UTC.
#include <zuza/base/String.h>

#include <cstdint>

namespace zuza::text {

class DateFormat {
public:
    // millis: milliseconds since 1970-01-01 00:00:00 UTC.
    static base::String format(const base::String& pattern, int64_t millis);
};

} // namespace zuza::text
