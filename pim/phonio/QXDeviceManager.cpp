#include "QXDeviceManager.h"

#include "DCDevice.h"
#include "QXBookmarkIO.h"
#include "QXCalendarIO.h"
#include "CameraRollIO.h"
#include "MessageIO.h"
#include "QXContactIO.h"
#include "WallpaperIO.h"

#include <mutex>

namespace phonio {

namespace {

std::shared_ptr<DCDevice>& fallbackSlot()
{
    static std::shared_ptr<DCDevice> device;
    return device;
}

std::mutex& fallbackLock()
{
    static std::mutex lock;
    return lock;
}

// The UI version from which bookmarks carry folders.
constexpr double folderBookmarksVersion = 5.5;

} // namespace

QXDeviceManager* QXDeviceManager::create()
{
    static QXDeviceManager manager;
    return &manager;
}

std::shared_ptr<DCDevice> QXDeviceManager::fallbackDevice()
{
    const std::scoped_lock lock(fallbackLock());
    return fallbackSlot();
}

std::unique_ptr<IQXDeivceIO> QXDeviceManager::initWithType(qint32 type, const std::shared_ptr<DCDevice>& device)
{
    std::shared_ptr<DCDevice> fallback;
    {
        const std::scoped_lock lock(fallbackLock());
        if (!fallbackSlot())
            fallbackSlot() = std::make_shared<DCDevice>(QStringLiteral("http://127.0.0.1:%1").arg(fallbackPort));
        fallback = fallbackSlot();
    }
    if (static_cast<quint32>(type) > 5)
        return nullptr;
    const std::shared_ptr<DCDevice> used = device ? device : fallback;
    switch (type) {
    case 0:
        return QXContactIO::initWithDevice(used);
    case 1:
        return QXCalendarIO::initWithDevice(used);
    case 2: {
        bool numeric = false;
        const double version = used->deviceVeldraVersion().toDouble(&numeric);
        if (numeric && version >= folderBookmarksVersion)
            return BookmarkIO5::initWithDevice(used);
        return QXBookmarkIO::initWithDevice(used);
    }
    // The migration's IOs: messages, the camera roll, the wallpaper.
    case 3:
        return MessageIO::initWithDevice(used);
    case 4:
        return CameraRollIO::initWithDevice(used);
    case 5:
        return WallpaperIO::initWithDevice(used);
    default:
        return nullptr;
    }
}

} // namespace phonio
