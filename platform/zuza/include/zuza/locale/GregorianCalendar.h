#pragma once
// A calendar in one time zone holding one moment (the current time when
// made by getInstance).
#include <zuza/locale/TimeZone.h>

#include <cstdint>

namespace zuza::locale {

class GregorianCalendar {
public:
    enum Field {
        YEAR = 1,
        MONTH = 2,  // counted from 0
        DAY_OF_MONTH = 5,
        HOUR_OF_DAY = 11,
        MINUTE = 12,
        SECOND = 13,
        MILLISECOND = 14,
    };

    static GregorianCalendar getInstance(const TimeZone& zone);
    // Now, in the phone's default zone.
    static GregorianCalendar getInstance();

    TimeZone getTimeZone() const { return zone; }

    int get(int field) const;
    int64_t getTimeInMillis() const { return millis; }
    void setTimeInMillis(int64_t newMillis) { millis = newMillis; }

private:
    explicit GregorianCalendar(const TimeZone& zone);

    TimeZone zone;
    int64_t millis = 0;
};

} // namespace zuza::locale
