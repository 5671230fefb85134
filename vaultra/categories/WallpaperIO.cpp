#include "WallpaperIO.h"

#include "WallpaperImage.h"

#include "RUDURDiverseService.h"

WSObjectPtr WallpaperIO::getRecord(qint64)
{
    const QByteArray data = call<QByteArray>(
        [](DCDevice& d, OBLError* error) { return RUDURDiverseServiceGetWallpaper(d, 0, error); });
    if (data.isEmpty())
        return nullptr;
    return wsUpcast(WallpaperImage::withData(data));
}

DeviceIOResult WallpaperIO::addRecord(const WSObjectPtr& item)
{
    const auto image = WallpaperImage::of(item);
    if (!image)
        return DeviceIOResult::success({}, false);
    const bool set = call<bool>(
        [&](DCDevice& d, OBLError* error) { return RUDURDiverseServiceSetWallpaper(d, image->data, 0, error); });
    return DeviceIOResult::success({}, set);
}

DeviceIOResult WallpaperIO::editRecord(const WSObjectPtr& item)
{
    return addRecord(item);
}

DeviceIOResult WallpaperIO::removeRecord(qint64)
{
    return DeviceIOResult::success({}, false);
}

WSObjectPtr WallpaperIO::getList()
{
    return getRecord(0);
}

DeviceIOResult WallpaperIO::addBatch(const WSObjectList& items)
{
    return items.isEmpty() ? DeviceIOResult::failure() : addRecord(items.first());
}

DeviceIOResult WallpaperIO::editBatch(const WSObjectList&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult WallpaperIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}
