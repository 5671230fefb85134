#include "zuza/connectivity/WifiManager.h"

#include "../KeyValueFile.h"
#include "zuza/system/PhoneRoot.h"

namespace zuza::connectivity {

WifiInfo WifiManager::getConnectionInfo() const
{
    std::string path;
    if (!system::PhoneRoot::resolve("/data/misc/wifi/connection.prop", path))
        return WifiInfo();
    const detail::KeyValues values = detail::readKeyValueFile(path);
    const auto found = values.find("bssid");
    return found == values.end() ? WifiInfo() : WifiInfo(base::String(found->second));
}

} // namespace zuza::connectivity
