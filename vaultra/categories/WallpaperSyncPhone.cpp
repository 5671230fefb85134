#include "WallpaperSyncPhone.h"

#include "WallpaperIO.h"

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
    if (!std::dynamic_pointer_cast<WallpaperIO>(deviceIO()))
        return std::nullopt;
    return SyncList{{QStringLiteral("0"), qint64(0)}};
}

WSObjectPtr WallpaperSyncPhone::get(qint64)
{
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
