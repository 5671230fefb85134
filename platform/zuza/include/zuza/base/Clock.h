#pragma once
// The phone's wall clock (milliseconds since 1970-01-01 00:00:00 UTC). Alarms
// and every component that asks the platform for the time read it here, so a
// test can put a clock of its own in its place.
#include <cstdint>
#include <memory>

namespace zuza::base {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t currentTimeMillis() const = 0;

    // The system clock unless another was installed.
    static std::shared_ptr<Clock> getDefault();
    // An empty pointer restores the system clock.
    static void setDefault(std::shared_ptr<Clock> clock);
};

// Clock::getDefault()->currentTimeMillis().
int64_t currentTimeMillis();

} // namespace zuza::base
