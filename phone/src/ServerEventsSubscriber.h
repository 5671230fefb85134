#pragma once
// Start and stop requests that arrive as broadcasts.
#include <zuza/core/Subscriber.h>

class ServerEventsSubscriber : public zuza::core::Subscriber {
public:
    void onReceive(zuza::core::Context* context, const zuza::core::Demand& demand) override;
};
