#pragma once
// The platform's background component that runs the on-phone service: a
// start demand builds and starts a server stack and puts the component into
// the foreground; a stop demand stops the stack and ends the component.
#include <zuza/core/Delegate.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>

namespace zuza::core {
class Context;
}
namespace zuza::service {
class Notification;
class NotificationManager;
} // namespace zuza::service

namespace com_pavex_ruv {
class ServerStack;
class USBStateSubscriber;
} // namespace com_pavex_ruv

class BackgroundService : public zuza::core::Delegate {
public:
    static constexpr const char* kDefaultSocketName = "pavex_sync_ruv_server";
    // System property naming another socket (a host runs several phones).
    static constexpr const char* kSocketNameProperty = "pavex.ruv.socket_name";

    BackgroundService();
    ~BackgroundService() override;

    int onLoad() override;
    int onInvoke(const zuza::core::Demand& demand, int flags, int startId) override;
    int onTimedout() override;
    int onDismiss() override;

    void startServer();
    void stopServer();
    void setInForeground(bool foreground);

private:
    boost::shared_ptr<zuza::core::Context> context;
    std::unique_ptr<zuza::service::Notification> notification;
    std::unique_ptr<zuza::service::NotificationManager> notificationManager;
    boost::shared_ptr<com_pavex_ruv::ServerStack> serverStack;
    boost::shared_ptr<com_pavex_ruv::USBStateSubscriber> usbStateSubscriber;
    int32_t stopped = 1;
};
