#pragma once
// Decides, when a USB cable brings power, whether the phone offers its
// PC-tool disc image to the computer: when the platform's automount intent
// does not come within five seconds, the image is switched on. The state of
// one connection lives in the preferences "cd_private", so it outlives the
// subscriber object and restarts of the process.
#include <zuza/core/Subscriber.h>

#include <cstdint>

namespace zuza::core {
class PendingDemand;
}

class CDMountReceiver : public zuza::core::Subscriber {
public:
    // The state values kept under kMountStateKey.
    enum MountState : int32_t {
        eNoConnection = -1,
        eWaitingForAutomount = 0,
        eAutomountInTime = 1,
        eDiscSwitchedOn = 2,
        eSettled = 3,
    };
    static constexpr const char* kPreferencesName = "cd_private";
    static constexpr const char* kMountStateKey = "com.pavex.zelto.usb.mount_i";
    static constexpr const char* ACTION_USB_AUTOMOUNT = "com.zelto.action.usb.automount";
    static constexpr const char* ACTION_TIME_EXPIRED = "com.pavex.zelto.cd_mount.time_expired";

    void onReceive(zuza::core::Context* context, const zuza::core::Demand& demand) override;

private:
    void usbAutomountReceived(zuza::core::Context* context);
    void usbConnected(zuza::core::Context* context);
    void usbDisconnected(zuza::core::Context* context);
    void timeExpired(zuza::core::Context* context);
    int32_t readState(zuza::core::Context* context);
    void writeState(zuza::core::Context* context, int32_t state);
    zuza::core::PendingDemand* makeAlarmN(zuza::core::Context* context);
};
