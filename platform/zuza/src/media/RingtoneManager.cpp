#include "zuza/media/RingtoneManager.h"

#include "../KeyValueFile.h"
#include "zuza/net/Uri.h"
#include "zuza/system/PhoneRoot.h"

#include <mutex>

namespace zuza::media {

namespace {

constexpr const char* kSettingsFile = "/data/system/settings/system.prop";

const char* settingOf(int type)
{
    switch (type) {
    case RingtoneManager::TYPE_RINGTONE: return "ringtone";
    case RingtoneManager::TYPE_NOTIFICATION: return "notification_sound";
    case RingtoneManager::TYPE_ALARM: return "alarm_alert";
    default: return nullptr;
    }
}

std::mutex& fileMutex()
{
    static std::mutex instance;
    return instance;
}

} // namespace

net::Uri RingtoneManager::getActualDefaultRingtoneUri(core::Context*, int type)
{
    std::string path;
    const char* setting = settingOf(type);
    if (!setting || !system::PhoneRoot::resolve(kSettingsFile, path))
        return net::Uri();
    std::lock_guard lock(fileMutex());
    const detail::KeyValues values = detail::readKeyValueFile(path);
    const auto found = values.find(setting);
    return found == values.end() ? net::Uri() : net::Uri::parse(base::String(found->second));
}

void RingtoneManager::setActualDefaultRingtoneUri(core::Context*, int type, const net::Uri& uri)
{
    std::string path;
    const char* setting = settingOf(type);
    if (!setting || !system::PhoneRoot::resolve(kSettingsFile, path))
        return;
    std::lock_guard lock(fileMutex());
    detail::KeyValues values = detail::readKeyValueFile(path);
    values[setting] = uri.toString().string();
    detail::writeKeyValueFile(path, values);
}

} // namespace zuza::media
