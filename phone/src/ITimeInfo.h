#pragma once
#include <cstdint>

namespace com_pavex_ruv {

// Current time in milliseconds since 1970-01-01 00:00:00 UTC.
class ITimeInfo {
public:
    virtual ~ITimeInfo() = default;
    virtual int64_t getCurrentTimeInMillis() const = 0;
};

} // namespace com_pavex_ruv
