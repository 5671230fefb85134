#include "zuza/core/Context.h"

#include "zuza/core/DeliveryGate.h"
#include "zuza/core/Demand.h"
#include "zuza/core/DemandFilter.h"
#include "zuza/core/Platform.h"
#include "zuza/core/Preferences.h"
#include "zuza/core/Subscriber.h"
#include "zuza/system/PhoneRoot.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zuza::core {

namespace {

struct Registration {
    Context* context;
    Subscriber* subscriber;
    DemandFilter filter;
    std::shared_ptr<DeliveryGate> gate;
    bool active = true;  // guarded by the registry's mutex
};

// Delivery walks a snapshot and calls each subscriber outside the mutex, so
// a subscriber may register, unregister or send from inside onReceive, and
// unregistering never waits for a delivery.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Registration>> registrations;

    template <class Predicate>
    void remove(Predicate matches)
    {
        std::lock_guard lock(mutex);
        std::erase_if(registrations, [&](const std::shared_ptr<Registration>& entry) {
            if (!matches(*entry))
                return false;
            entry->active = false;
            return true;
        });
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

Context::Context(const base::String& packageName) : packageName(packageName) {}

Context::Context(Delegate*) : packageName(Platform::getInstance().getPackageName()) {}

Context::Context(Page*) : packageName(Platform::getInstance().getPackageName()) {}

Context::Context(const Context* other)
    : packageName(other ? other->getPackageName() : Platform::getInstance().getPackageName())
{
}

Context::~Context()
{
    registry().remove([this](const Registration& entry) { return entry.context == this; });
}

void Context::registerSubscriber(Subscriber* subscriber, const DemandFilter& filter)
{
    if (!subscriber)
        return;
    auto entry = std::make_shared<Registration>(Registration{this, subscriber, filter, subscriber->getDeliveryGate()});
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    all.registrations.push_back(std::move(entry));
}

void Context::unregisterSubscriber(Subscriber* subscriber)
{
    registry().remove([subscriber](const Registration& entry) { return entry.subscriber == subscriber; });
}

void Context::forgetSubscriber(Subscriber* subscriber)
{
    registry().remove([subscriber](const Registration& entry) { return entry.subscriber == subscriber; });
}

void Context::sendBroadcast(const Demand& demand)
{
    Registry& all = registry();
    std::vector<std::shared_ptr<Registration>> receivers;
    {
        std::lock_guard lock(all.mutex);
        for (const auto& entry : all.registrations) {
            if (entry->filter.hasAction(demand.getAction()))
                receivers.push_back(entry);
        }
    }
    for (const auto& entry : receivers) {
        {
            // Entering the gate under the mutex: once a subscriber is
            // unregistered, no new delivery to it starts, and its destructor
            // waits for the one in progress.
            std::lock_guard lock(all.mutex);
            if (!entry->active)
                continue;
            entry->gate->enter();
        }
        struct Leave {
            DeliveryGate& gate;
            ~Leave() { gate.leave(); }
        } leave{*entry->gate};
        entry->subscriber->onReceive(entry->context, demand);
    }
    Platform::getInstance().deliverToComponents(demand);
}

void Context::invokeDelegate(const Demand& demand)
{
    Platform::getInstance().invokeDelegate(demand);
}

Preferences* Context::getNamedApplicationPreferencesN(const base::String& name, int /*mode*/)
{
    const std::string& file = name.string();
    if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos
        || file.find('\0') != std::string::npos)
        return nullptr;
    const std::string package = packageName.isEmpty() ? Platform::getInstance().getPackageName().string()
                                                      : packageName.string();
    std::string path;
    if (package.empty() || package.find('/') != std::string::npos || package == "." || package == ".."
        || !system::PhoneRoot::resolve("/data/data/" + package + "/shared_prefs/" + file + ".prefs", path))
        return nullptr;
    return std::make_unique<Preferences>(path).release();
}

} // namespace zuza::core
