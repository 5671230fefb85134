#include "zuza/core/PackageManager.h"

#include "../KeyValueFile.h"
#include "zuza/system/PhoneRoot.h"

#include <cstdlib>

namespace zuza::core {

PackageInfo PackageManager::getPackageInfo(const base::String& packageName, int) const
{
    std::string path;
    if (packageName.isEmpty() || !system::PhoneRoot::resolve("/data/system/packages.prop", path))
        return PackageInfo();
    const detail::KeyValues values = detail::readKeyValueFile(path);
    const auto name = values.find(packageName.string() + ".versionName");
    const auto code = values.find(packageName.string() + ".versionCode");
    if (name == values.end() && code == values.end())
        return PackageInfo();
    return PackageInfo(packageName, name == values.end() ? base::String() : base::String(name->second),
                       code == values.end() ? 0 : std::atoi(code->second.c_str()));
}

} // namespace zuza::core
