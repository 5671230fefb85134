#pragma once
// The Wi-Fi connection of the phone. The access point it is connected to is
// read from data/misc/wifi/connection.prop of the phone root ("bssid"); no
// file or no value means no connection.
#include <zuza/base/String.h>

namespace zuza::core {
class Context;
}

namespace zuza::connectivity {

class WifiInfo {
public:
    explicit WifiInfo(const base::String& bssid = base::String()) : bssid(bssid) {}
    // The access point's hardware address; empty without a connection.
    base::String getBSSID() const { return bssid; }

private:
    base::String bssid;
};

class WifiManager {
public:
    explicit WifiManager(core::Context* context) : context(context) {}

    WifiInfo getConnectionInfo() const;

private:
    core::Context* context;
};

} // namespace zuza::connectivity
