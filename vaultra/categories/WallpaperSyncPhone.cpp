#include "WallpaperSyncPhone.h"

#include "WallpaperIO.h"

#include <utility>

namespace {

int wallpaperStatus(const DeviceIOResult& result)
{
    return result && result.value.toBool() ? 0 : -1;
}

} // namespace

WallpaperSyncPhone::WallpaperSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

WallpaperSyncPhone::~WallpaperSyncPhone() = default;

std::optional<SyncList> WallpaperSyncPhone::getList()
{
    const auto io = std::dynamic_pointer_cast<WallpaperIO>(deviceIO());
    if (!io)
        return std::nullopt;
    // The phone answers an empty image when it shows no wallpaper, and an
    // error when it could not be asked: only the image tells them apart.
    WSObjectPtr image = io->getRecord(0);
    const bool unread = !image && io->lastError().has_value();
    {
        const std::scoped_lock lock(m_lock);
        m_listedImage = image;
    }
    if (unread)
        return std::nullopt;
    if (!image)
        return SyncList{};
    return SyncList{{QStringLiteral("0"), qint64(0)}};
}

WSObjectPtr WallpaperSyncPhone::get(qint64)
{
    {
        const std::scoped_lock lock(m_lock);
        if (m_listedImage)
            return std::exchange(m_listedImage, nullptr);
    }
    const auto io = std::dynamic_pointer_cast<WallpaperIO>(deviceIO());
    return io ? io->getRecord(0) : nullptr;
}

int WallpaperSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = std::dynamic_pointer_cast<WallpaperIO>(deviceIO());
    return io ? wallpaperStatus(io->addRecord(item)) : -1;
}

int WallpaperSyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64)
{
    const auto io = std::dynamic_pointer_cast<WallpaperIO>(deviceIO());
    return io ? wallpaperStatus(io->editRecord(item)) : -1;
}

int WallpaperSyncPhone::del(qint64)
{
    const auto io = std::dynamic_pointer_cast<WallpaperIO>(deviceIO());
    return io ? wallpaperStatus(io->removeRecord(0)) : -1;
}
