#include "BackgroundService.h"

#include "RuvLog.h"
#include "ServerStack.h"
#include "ServiceTimings.h"
#include "USBStateSubscriber.h"
#include "ZuzaUtils.h"

#include <zuza/core/ComponentLoader.h>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/DemandFilter.h>
#include <zuza/core/Display.h>
#include <zuza/service/Notification.h>
#include <zuza/service/NotificationManager.h>
#include <zuza/system/SystemProperties.h>

#include <boost/make_shared.hpp>
#include <unistd.h>

using com_pavex_ruv::ServerStack;
using com_pavex_ruv::ServiceTimings;
using com_pavex_ruv::ZuzaUtils;

namespace {

constexpr int kNotificationId = 100;
constexpr int kDismissPolls = 10;
constexpr uint32_t kDismissPollMicros = 100000;

const zuza::core::ComponentRegistration<BackgroundService> backgroundServiceRegistration(zuza::core::ComponentLoader::TYPE_DELEGATE);

} // namespace

BackgroundService::BackgroundService() : usbStateSubscriber(boost::make_shared<com_pavex_ruv::USBStateSubscriber>())
{
    RUV_LOG(3, "new BackgroundService (%p)", static_cast<void*>(this));
}

BackgroundService::~BackgroundService()
{
    RUV_LOG(3, "~BackgroundService (%p)", static_cast<void*>(this));
    usbStateSubscriber.reset();
    serverStack.reset();
    context.reset();
}

int BackgroundService::onLoad()
{
    context = boost::make_shared<zuza::core::Context>(static_cast<zuza::core::Delegate*>(this));
    notificationManager = std::make_unique<zuza::service::NotificationManager>(context.get());
    notification = std::make_unique<zuza::service::Notification>();
    const zuza::core::DemandFilter filter(zuza::core::Demand::ACTION_BATTERY_CHANGED);
    context->registerSubscriber(usbStateSubscriber.get(), filter);
    return 0;
}

int BackgroundService::onInvoke(const zuza::core::Demand& demand, int, int)
{
    const zuza::base::String action = demand.getAction();
    RUV_LOG(3, "onInvoke action: %s", action.string().c_str());
    if (action.equals(ZuzaUtils::ACTION_START_SERVER))
        startServer();
    else if (action.equals(ZuzaUtils::ACTION_STOP_SERVER))
        stopServer();
    return 0;
}

int BackgroundService::onTimedout()
{
    return 0;
}

int BackgroundService::onDismiss()
{
    if (context)
        context->unregisterSubscriber(usbStateSubscriber.get());
    if (serverStack && !serverStack->isStopped()) {
        serverStack->stopServer();
        const ServiceTimings timings = ServiceTimings::current();
        const int polls = timings.dismissPolls.value_or(kDismissPolls);
        const uint32_t pause = timings.dismissPollMicros.value_or(kDismissPollMicros);
        bool stoppedInTime = false;
        for (int poll = 0; poll < polls && !stoppedInTime; ++poll) {
            usleep(pause);
            stoppedInTime = serverStack->isStopped();
        }
        if (!stoppedInTime)
            RUV_LOG(5, "The ServerStack cannot be stopped completely when the service goes down! => possible "
                       "deadlock or/and crash");
    }
    notificationManager.reset();
    notification.reset();
    return 0;
}

void BackgroundService::startServer()
{
    if (stopped == 0)
        return;
    stopped = 0;
    const boost::shared_ptr<zuza::core::Display> display(getDisplayN());
    const std::string socketName =
        zuza::system::SystemProperties::get(kSocketNameProperty, kDefaultSocketName).string();
    serverStack = boost::make_shared<ServerStack>(context, socketName, display);
    serverStack->startServer();
    setInForeground(true);
}

void BackgroundService::stopServer()
{
    if (stopped == 1)
        return;
    stopped = 1;
    if (serverStack)
        serverStack->stopServer();
    else
        RUV_LOG(4, "Server-Stack is not running => kill the service.");
    stopForeground(true);
    revokeSelf();
}

void BackgroundService::setInForeground(bool foreground)
{
    if (!foreground) {
        stopForeground(true);
        return;
    }
    const zuza::base::String tag("Notification1_Tag");
    if (!notification)
        return;
    notification->setDefaults(-1);
    notification->setFlags(18);
    notification->setTicketText("");
    notification->setWhen(0);
    notification->setContentTitle("");
    notification->setContentText("");
    if (notificationManager)
        notificationManager->startNotify(tag, kNotificationId, *notification);
    startForeground(kNotificationId, *notification);
}
