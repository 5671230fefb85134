#pragma once
// The process-wide source of the current time (ms since 1970 UTC).
#include "ITimeInfo.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace com_pavex_ruv {

class PThreadMutex;

class TimeInfo : public ITimeInfo {
public:
    static TimeInfo* getInstance();

    int64_t getCurrentTimeInMillis() const override;

    // Milliseconds from 1970-01-01 00:00:00 to the date and time, both UTC.
    // Hours, minutes and seconds roll over freely; an invalid date throws
    // the date library's exception (bad_year, bad_month, bad_day_of_month).
    static int64_t toTimeInMillis(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second);

private:
    static PThreadMutex sMutex;
    static boost::shared_ptr<TimeInfo> sGlobalInstance;
};

// Milliseconds since 1970 from the system clock.
int64_t getCurrentTimeMillis();

} // namespace com_pavex_ruv
