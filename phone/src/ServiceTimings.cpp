#include "ServiceTimings.h"

#include <mutex>

namespace com_pavex_ruv {

namespace {

struct TimingsSlot {
    std::mutex mutex;
    ServiceTimings timings;
};

TimingsSlot& slot()
{
    static TimingsSlot instance;
    return instance;
}

} // namespace

ServiceTimings ServiceTimings::current()
{
    TimingsSlot& current = slot();
    std::lock_guard lock(current.mutex);
    return current.timings;
}

void ServiceTimings::install(const ServiceTimings& timings)
{
    TimingsSlot& current = slot();
    std::lock_guard lock(current.mutex);
    current.timings = timings;
}

} // namespace com_pavex_ruv
