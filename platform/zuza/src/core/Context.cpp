#include "zuza/core/Context.h"

#include "zuza/core/Demand.h"
#include "zuza/core/DemandFilter.h"
#include "zuza/core/Subscriber.h"

#include <mutex>
#include <vector>

namespace zuza::core {

namespace {

struct Registration {
    Context* context;
    Subscriber* subscriber;
    DemandFilter filter;
};

// Delivery takes a snapshot, so a subscriber may unregister (or send)
// from inside onReceive.
struct Registry {
    std::mutex mutex;
    std::vector<Registration> registrations;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

Context::Context(const base::String& packageName) : packageName(packageName) {}

Context::~Context()
{
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.registrations, [this](const Registration& entry) { return entry.context == this; });
}

void Context::registerSubscriber(Subscriber* subscriber, const DemandFilter& filter)
{
    if (!subscriber)
        return;
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    all.registrations.push_back({this, subscriber, filter});
}

void Context::unregisterSubscriber(Subscriber* subscriber)
{
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.registrations, [subscriber](const Registration& entry) { return entry.subscriber == subscriber; });
}

void Context::sendBroadcast(const Demand& demand)
{
    std::vector<Registration> receivers;
    {
        Registry& all = registry();
        std::lock_guard lock(all.mutex);
        for (const Registration& entry : all.registrations) {
            if (entry.filter.hasAction(demand.getAction()))
                receivers.push_back(entry);
        }
    }
    for (const Registration& entry : receivers)
        entry.subscriber->onReceive(entry.context, demand);
}

} // namespace zuza::core
