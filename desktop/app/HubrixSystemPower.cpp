#include "HubrixSystemPower.h"

#include "OBLMainThread.h"
#include "QVMainViewController.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<HubrixSystemPower*> registeredPower{nullptr};

} // namespace

HubrixSystemPower::~HubrixSystemPower()
{
    HubrixSystemPower* self = this;
    registeredPower.compare_exchange_strong(self, nullptr);
}

HubrixSystemPower* HubrixSystemPower::rootPort()
{
    return registeredPower.load();
}

void HubrixSystemPower::setRootPort(HubrixSystemPower* power)
{
    registeredPower.store(power);
}

void HubrixSystemPower::powerCallback(quint32 messageType, quintptr argument)
{
    std::printf("messageType %08lx, arg %08lx\n", static_cast<unsigned long>(messageType),
                static_cast<unsigned long>(argument));
    std::fflush(stdout);
    switch (messageType) {
    case kIOMessageCanSystemSleep:
    case kIOMessageSystemWillSleep:
        if (HubrixSystemPower* power = rootPort())
            power->allowPowerChange(argument);
        break;
    case kIOMessageSystemHasPoweredOn:
        // Queued behind what the main thread is doing now; nobody waits.
        OBLMainThread::async([] { QVMainViewController::sharedQVMainViewController()->systemWillWake(); });
        break;
    default:
        break;
    }
}
