#include "CDMountReceiver.h"

#include "RuvLog.h"
#include "ServiceTimings.h"
#include "ZeltoUtilities.h"

#include <zuza/base/Clock.h>
#include <zuza/core/ComponentLoader.h>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>
#include <zuza/core/PendingDemand.h>
#include <zuza/core/Preferences.h>
#include <zuza/service/AlarmManager.h>
#include <zuza/service/KeyguardManager.h>

#include <memory>

using com_pavex_ruv::ServiceTimings;
using com_pavex_ruv::ZeltoUtilities;

namespace {

constexpr int64_t kAutomountWaitMillis = 5000;
constexpr int kAlarmType = 1;
// The platform's pending-demand flags (bits 28 and 30).
constexpr int kAlarmFlags = 1342177280;

const zuza::core::ComponentRegistration<CDMountReceiver> cdMountReceiverRegistration(zuza::core::ComponentLoader::TYPE_SUBSCRIBER);

} // namespace

void CDMountReceiver::onReceive(zuza::core::Context* received, const zuza::core::Demand& demand)
{
    if (!received) {
        RUV_LOG(3, "The context is NULL!!!");
        return;
    }
    zuza::core::Context context(static_cast<const zuza::core::Context*>(received));
    const zuza::base::String action = demand.getAction();
    RUV_LOG(3, "received action: %s", action.string().c_str());
    if (action.equals(ACTION_USB_AUTOMOUNT))
        usbAutomountReceived(&context);
    else if (action.equals(zuza::core::Demand::ACTION_POWER_CONNECTED))
        usbConnected(&context);
    else if (action.equals(ACTION_TIME_EXPIRED))
        timeExpired(&context);
    else if (action.equals(zuza::core::Demand::ACTION_POWER_DISCONNECTED))
        usbDisconnected(&context);
}

int32_t CDMountReceiver::readState(zuza::core::Context* context)
{
    const std::unique_ptr<zuza::core::Preferences> preferences(
        context->getNamedApplicationPreferencesN(kPreferencesName, 0));
    if (!preferences) {
        RUV_LOG(4, "the returned preferences of 'cd_private' is NULL");
        return eWaitingForAutomount;
    }
    return preferences->getInt(kMountStateKey, eNoConnection);
}

void CDMountReceiver::writeState(zuza::core::Context* context, int32_t state)
{
    const std::unique_ptr<zuza::core::Preferences> preferences(
        context->getNamedApplicationPreferencesN(kPreferencesName, 0));
    if (!preferences) {
        RUV_LOG(5, "the returned preferences of 'cd_private' is NULL");
        return;
    }
    preferences->putInt(kMountStateKey, state);
    if (!preferences->save())
        RUV_LOG(5, "Failed to save the 'cd_private'");
}

zuza::core::PendingDemand* CDMountReceiver::makeAlarmN(zuza::core::Context* context)
{
    const zuza::core::Demand expiry(ACTION_TIME_EXPIRED);
    return zuza::core::PendingDemand::getBroadcastN(context, expiry, kAlarmFlags, 0);
}

void CDMountReceiver::usbConnected(zuza::core::Context* context)
{
    RUV_LOG(3, "USB connected to PC");
    writeState(context, eWaitingForAutomount);
    const std::unique_ptr<zuza::core::PendingDemand> alarm(makeAlarmN(context));
    if (!alarm) {
        RUV_LOG(5, "Failed to create pending-demand: %s", ACTION_TIME_EXPIRED);
        return;
    }
    const int64_t wait = ServiceTimings::current().cdMountAlarmDelayMillis.value_or(kAutomountWaitMillis);
    zuza::service::AlarmManager alarms(context);
    alarms.set(kAlarmType, zuza::base::currentTimeMillis() + wait, alarm.get());
}

void CDMountReceiver::usbDisconnected(zuza::core::Context* context)
{
    writeState(context, eNoConnection);
    const std::unique_ptr<zuza::core::PendingDemand> alarm(makeAlarmN(context));
    zuza::service::AlarmManager alarms(context);
    alarms.cancel(alarm.get());
}

void CDMountReceiver::usbAutomountReceived(zuza::core::Context* context)
{
    RUV_LOG(3, "usbAutomountReceived");
    const int32_t state = readState(context);
    if (state == eWaitingForAutomount) {
        writeState(context, eAutomountInTime);
    } else if (state == eDiscSwitchedOn) {
        RUV_LOG(3, "We received the USB automount intent tool late => unmount the cd, if the device is still "
                   "connected to PC");
        writeState(context, eSettled);
        ZeltoUtilities::enableAutomount(context, false);
    }
}

void CDMountReceiver::timeExpired(zuza::core::Context* context)
{
    RUV_LOG(3, "time expired");
    const int32_t state = readState(context);
    if (state == eNoConnection) {
        RUV_LOG(3, "usb disconnnected => do nothing");
        return;
    }
    writeState(context, eSettled);
    const zuza::service::KeyguardManager keyguard(context);
    if (keyguard.isLocked() && keyguard.isSecure()) {
        RUV_LOG(3, "KeyGuard is locked and secured => do nothing");
        return;
    }
    const bool switchOn = state == eWaitingForAutomount;
    RUV_LOG(3, "enable CD Auto-mount: %d", switchOn ? 1 : 0);
    if (switchOn) {
        writeState(context, eDiscSwitchedOn);
        ZeltoUtilities::enableAutomount(context, true);
    } else {
        RUV_LOG(3, "no need to unmount cd, because cd is unmounted by default.");
    }
}
