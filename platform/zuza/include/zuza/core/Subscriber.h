#pragma once
// Base of every broadcast receiver.
namespace zuza::core {

class Context;
class Demand;

class Subscriber {
public:
    virtual ~Subscriber() = default;
    virtual void onReceive(Context* context, const Demand& demand) = 0;
};

} // namespace zuza::core
