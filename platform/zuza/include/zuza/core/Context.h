#pragma once
// A component's view of the platform: its package, its broadcasts and
// demands, and its preferences.
//
// Broadcasts reach every subscriber registered on any context whose filter
// holds the action (on the sender's thread, before sendBroadcast returns),
// and the package's declared subscribers (on the component thread, later).
#include <zuza/base/String.h>

namespace zuza::core {

class Delegate;
class Demand;
class DemandFilter;
class ContentResolver;
class Page;
class Preferences;
class Subscriber;

class Context {
public:
    explicit Context(const base::String& packageName = base::String());
    // The context of a component: the package the platform runs.
    explicit Context(Delegate* delegate);
    explicit Context(Page* page);
    // A context of the same package as the given one.
    explicit Context(const Context* other);
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    base::String getPackageName() const { return packageName; }

    // The subscriber must stay alive until it is unregistered (a context
    // unregisters its subscribers when it goes away). Unregistering never
    // waits for a delivery in progress; see Subscriber.
    void registerSubscriber(Subscriber* subscriber, const DemandFilter& filter);
    void unregisterSubscriber(Subscriber* subscriber);

    void sendBroadcast(const Demand& demand);
    // Hands the demand to the background component it names (or the one
    // declared for its action), on the component thread.
    void invokeDelegate(const Demand& demand);

    // The package's preferences of that name, kept in the phone root; null
    // when there is no phone root or the name is not a plain file name.
    // The caller owns the result.
    Preferences* getNamedApplicationPreferencesN(const base::String& name, int mode);

    // A new resolver of the phone's content providers (see
    // zuza/content/ContentResolver.h); the caller owns it.
    ContentResolver* getContentResolverN() const;

    // Platform side: a subscriber that goes away leaves every context.
    static void forgetSubscriber(Subscriber* subscriber);

private:
    base::String packageName;
};

} // namespace zuza::core
