#pragma once
// A component's view of the platform: its package name and the broadcasts.
// Broadcasts are delivered in-process, to every subscriber registered on any
// context whose filter holds the action.
#include <zuza/base/String.h>

namespace zuza::core {

class Demand;
class DemandFilter;
class Subscriber;

class Context {
public:
    explicit Context(const base::String& packageName = base::String());
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    base::String getPackageName() const { return packageName; }

    // The subscriber must stay alive until it is unregistered (a context
    // unregisters its subscribers when it goes away).
    void registerSubscriber(Subscriber* subscriber, const DemandFilter& filter);
    void unregisterSubscriber(Subscriber* subscriber);

    // Delivered before the call returns, on the sender's thread.
    void sendBroadcast(const Demand& demand);

private:
    base::String packageName;
};

} // namespace zuza::core
