#include "zuza/base/Clock.h"

#include <mutex>
#include <sys/time.h>

namespace zuza::base {

namespace {

class SystemClock : public Clock {
public:
    int64_t currentTimeMillis() const override
    {
        timeval now{};
        gettimeofday(&now, nullptr);
        return int64_t(now.tv_sec) * 1000 + now.tv_usec / 1000;
    }
};

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
};

ClockSlot& slot()
{
    static ClockSlot instance;
    return instance;
}

} // namespace

std::shared_ptr<Clock> Clock::getDefault()
{
    ClockSlot& current = slot();
    std::lock_guard lock(current.mutex);
    return current.clock;
}

void Clock::setDefault(std::shared_ptr<Clock> clock)
{
    ClockSlot& current = slot();
    std::lock_guard lock(current.mutex);
    current.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

int64_t currentTimeMillis()
{
    return Clock::getDefault()->currentTimeMillis();
}

} // namespace zuza::base
