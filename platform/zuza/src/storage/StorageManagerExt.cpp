#include "zuza/storage/StorageManagerExt.h"

#include "zuza/system/SystemProperties.h"

namespace zuza::storage {

namespace {
constexpr const char* kPCtoolISOProperty = "persist.sys.pctool.iso";
}

void StorageManagerExt::setPCtoolISOEnabled(bool enabled)
{
    system::SystemProperties::set(kPCtoolISOProperty, enabled ? "1" : "0");
}

bool StorageManagerExt::isPCtoolISOEnabled() const
{
    return system::SystemProperties::get(kPCtoolISOProperty).string() == "1";
}

} // namespace zuza::storage
