#include "zuza/system/SystemProperties.h"

#include "../KeyValueFile.h"
#include "zuza/system/PhoneRoot.h"

#include <mutex>

namespace zuza::system {

namespace {

constexpr const char* kBuildFile = "/system/build.prop";
constexpr const char* kPersistFile = "/data/property/persist.prop";

struct Store {
    std::mutex mutex;
    detail::KeyValues fromRoot;  // build values and persistent properties
    detail::KeyValues runtime;   // set while running; wins over the files
};

Store& store()
{
    static Store instance;
    return instance;
}

bool isPersistent(const std::string& key)
{
    return key.rfind("persist.", 0) == 0;
}

} // namespace

base::String SystemProperties::get(const base::String& key)
{
    return get(key, base::String());
}

base::String SystemProperties::get(const base::String& key, const base::String& defaultValue)
{
    Store& all = store();
    std::lock_guard lock(all.mutex);
    if (const auto found = all.runtime.find(key.string()); found != all.runtime.end())
        return base::String(found->second);
    if (const auto found = all.fromRoot.find(key.string()); found != all.fromRoot.end())
        return base::String(found->second);
    return defaultValue;
}

bool SystemProperties::set(const base::String& key, const base::String& value)
{
    const std::string& name = key.string();
    if (!detail::isValidKey(name) || value.string().find_first_of("\n\r") != std::string::npos)
        return false;
    Store& all = store();
    std::lock_guard lock(all.mutex);
    if (isPersistent(name)) {
        std::string path;
        if (PhoneRoot::resolve(kPersistFile, path)) {
            detail::KeyValues persisted = detail::readKeyValueFile(path);
            persisted[name] = value.string();
            if (!detail::writeKeyValueFile(path, persisted))
                return false;
            all.fromRoot[name] = value.string();
            return true;
        }
    }
    all.runtime[name] = value.string();
    return true;
}

void SystemProperties::reload()
{
    detail::KeyValues loaded;
    std::string path;
    if (PhoneRoot::resolve(kBuildFile, path))
        loaded = detail::readKeyValueFile(path);
    if (PhoneRoot::resolve(kPersistFile, path)) {
        for (auto& [key, value] : detail::readKeyValueFile(path)) {
            if (isPersistent(key))
                loaded[key] = value;
        }
    }
    Store& all = store();
    std::lock_guard lock(all.mutex);
    all.fromRoot = std::move(loaded);
    // Persistent properties set while no root was open belonged to no root.
    std::erase_if(all.runtime, [](const auto& entry) { return isPersistent(entry.first); });
}

} // namespace zuza::system
