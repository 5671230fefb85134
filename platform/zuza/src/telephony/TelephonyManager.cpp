#include "zuza/telephony/TelephonyManager.h"

#include "../KeyValueFile.h"
#include "zuza/system/PhoneRoot.h"

namespace zuza::telephony {

namespace {

base::String readValue(const char* key)
{
    std::string path;
    if (!system::PhoneRoot::resolve("/data/telephony/telephony.prop", path))
        return base::String();
    const detail::KeyValues values = detail::readKeyValueFile(path);
    const auto found = values.find(key);
    return found == values.end() ? base::String() : base::String(found->second);
}

} // namespace

base::String TelephonyManager::getDeviceId() const
{
    return readValue("device_id");
}

base::String TelephonyManager::getSubscriberId() const
{
    return readValue("subscriber_id");
}

base::String TelephonyManager::getNetworkOperator() const
{
    return readValue("network_operator");
}

} // namespace zuza::telephony
