#pragma once
// Base of every broadcast receiver.
//
// Broadcasts reach registered subscribers on the sender's thread, outside any
// lock of the platform, so unregistering never waits for a delivery. What
// does wait is the end of the subscriber: its destructor returns only once no
// other thread is inside its onReceive. A subscriber whose onReceive uses its
// own members calls awaitDeliveries() first thing in its destructor, before
// those members go away.
#include <zuza/core/Component.h>

#include <memory>

namespace zuza::core {

class Context;
class Demand;
class DeliveryGate;

class Subscriber : public Component {
public:
    Subscriber();
    ~Subscriber() override;
    virtual void onReceive(Context* context, const Demand& demand) = 0;

    // Platform side: counts the deliveries in progress.
    const std::shared_ptr<DeliveryGate>& getDeliveryGate() const { return gate; }

protected:
    // Blocks until no thread but the caller is delivering to this subscriber.
    void awaitDeliveries();

private:
    std::shared_ptr<DeliveryGate> gate;
};

} // namespace zuza::core
