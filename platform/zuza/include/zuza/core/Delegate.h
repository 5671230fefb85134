#pragma once
// A background component. The platform creates it for the first demand that
// names it, calls onLoad once, onInvoke for each demand, and onDismiss before
// it destroys the component (after revokeSelf, or when the platform stops).
// Every entry point runs on the component thread.
#include <zuza/core/Component.h>

namespace zuza::service {
class Notification;
}

namespace zuza::core {

class Demand;
class Display;

class Delegate : public Component {
public:
    Delegate() = default;
    ~Delegate() override = default;

    virtual int onLoad() { return 0; }
    virtual int onInvoke(const Demand& demand, int flags, int startId);
    virtual int onTimedout() { return 0; }
    virtual int onDismiss() { return 0; }
    virtual void onConfigurationChanged() {}
    virtual void onTrimMemory(int /*level*/) {}
    virtual int onBind(const Demand& demand);
    virtual bool onUnbind(const Demand& demand);
    virtual void onRebind(const Demand& /*demand*/) {}

    // The phone's default display; the caller owns it.
    Display* getDisplayN();
    // Keeps the component alive in the foreground, showing the notification.
    void startForeground(int id, const service::Notification& notification);
    void stopForeground(bool removeNotification);
    // Asks the platform to end this component.
    void revokeSelf();
};

} // namespace zuza::core
