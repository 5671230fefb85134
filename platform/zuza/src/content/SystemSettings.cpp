#include "zuza/content/SystemSettings.h"

#include "../KeyValueFile.h"
#include "zuza/system/PhoneRoot.h"

#include <mutex>

namespace zuza::content {

namespace {

constexpr const char* kCustomSettingsFile = "/data/system/settings/custom.prop";

// Writers of this process read, change and replace the file one at a time.
std::mutex& fileMutex()
{
    static std::mutex instance;
    return instance;
}

} // namespace

base::String SystemSettings::getCustomSetting(const base::String& key) const
{
    std::string path;
    if (!system::PhoneRoot::resolve(kCustomSettingsFile, path))
        return base::String();
    std::lock_guard lock(fileMutex());
    const detail::KeyValues values = detail::readKeyValueFile(path);
    const auto found = values.find(key.string());
    return found == values.end() ? base::String() : base::String(found->second);
}

bool SystemSettings::setCustomSetting(const base::String& key, const base::String& value)
{
    std::string path;
    if (!detail::isValidKey(key.string()) || !system::PhoneRoot::resolve(kCustomSettingsFile, path))
        return false;
    std::lock_guard lock(fileMutex());
    detail::KeyValues values = detail::readKeyValueFile(path);
    values[key.string()] = value.string();
    return detail::writeKeyValueFile(path, values);
}

bool SystemSettings::removeCustomSetting(const base::String& key)
{
    std::string path;
    if (!system::PhoneRoot::resolve(kCustomSettingsFile, path))
        return false;
    std::lock_guard lock(fileMutex());
    detail::KeyValues values = detail::readKeyValueFile(path);
    if (values.erase(key.string()) == 0)
        return true;
    return detail::writeKeyValueFile(path, values);
}

} // namespace zuza::content
