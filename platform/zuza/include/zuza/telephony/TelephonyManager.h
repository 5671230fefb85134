#pragma once
// The phone's radio identity: device id (IMEI), subscriber id (IMSI) and the
// network operator (MCC and MNC). Read from data/telephony/telephony.prop of
// the phone root ("device_id", "subscriber_id", "network_operator"); a value
// that is not there is the empty text, as on a phone without a SIM.
#include <zuza/base/String.h>

namespace zuza::core {
class Context;
}

namespace zuza::telephony {

class TelephonyManager {
public:
    explicit TelephonyManager(core::Context* context) : context(context) {}

    base::String getDeviceId() const;
    base::String getSubscriberId() const;
    base::String getNetworkOperator() const;

private:
    core::Context* context;
};

} // namespace zuza::telephony
