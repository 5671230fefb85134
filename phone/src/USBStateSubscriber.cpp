#include "USBStateSubscriber.h"

#include "ZuzaUtils.h"

#include <zuza/core/Demand.h>

namespace com_pavex_ruv {

namespace {
constexpr int kBatteryStatusNotCharging = 4;
}

USBStateSubscriber::~USBStateSubscriber()
{
    awaitDeliveries();
}

void USBStateSubscriber::onReceive(zuza::core::Context* context, const zuza::core::Demand& demand)
{
    if (demand.getAction().equals(zuza::core::Demand::ACTION_BATTERY_CHANGED)
        && demand.getIntExtra("status", -1) == kBatteryStatusNotCharging)
        ZuzaUtils::stopService(context, "BackgroundService");
}

} // namespace com_pavex_ruv
