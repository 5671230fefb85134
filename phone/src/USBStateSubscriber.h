#pragma once
// Stops the background component when the battery report says the phone is
// not charging (status 4). Created and registered by the component itself.
#include <zuza/core/Subscriber.h>

namespace com_pavex_ruv {

class USBStateSubscriber : public zuza::core::Subscriber {
public:
    USBStateSubscriber() = default;
    ~USBStateSubscriber() override;

    void onReceive(zuza::core::Context* context, const zuza::core::Demand& demand) override;
};

} // namespace com_pavex_ruv
