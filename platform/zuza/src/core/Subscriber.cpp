#include "zuza/core/Subscriber.h"

#include "zuza/core/Context.h"
#include "zuza/core/DeliveryGate.h"

namespace zuza::core {

void DeliveryGate::enter()
{
    std::lock_guard lock(mutex);
    ++inside[std::this_thread::get_id()];
}

void DeliveryGate::leave()
{
    std::lock_guard lock(mutex);
    const auto found = inside.find(std::this_thread::get_id());
    if (found != inside.end() && --found->second == 0)
        inside.erase(found);
    left.notify_all();
}

bool DeliveryGate::othersInside() const
{
    const auto self = std::this_thread::get_id();
    for (const auto& [thread, count] : inside) {
        if (thread != self)
            return true;
    }
    return false;
}

void DeliveryGate::awaitOthers()
{
    std::unique_lock lock(mutex);
    left.wait(lock, [this] { return !othersInside(); });
}

Subscriber::Subscriber() : gate(std::make_shared<DeliveryGate>()) {}

Subscriber::~Subscriber()
{
    Context::forgetSubscriber(this);
    gate->awaitOthers();
}

void Subscriber::awaitDeliveries()
{
    gate->awaitOthers();
}

} // namespace zuza::core
