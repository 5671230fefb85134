// Finding the phone's media: hidden-path filters, import discovery, the
// space of each media type, and the media query.
#include "PCDevice.h"

QStringList PCDevice::filterMediaPaths(const QStringList& paths)
{
    return paths;
}

QStringList PCDevice::filterImportMediaPaths(const QStringList& paths, int)
{
    return paths;
}

std::optional<QStringList> PCDevice::filterImportMediaPaths_New(const QString&, const QStringList& mediaPaths, int)
{
    return mediaPaths;
}

std::optional<QStringList> PCDevice::findMediasToImport(int, const PCDeviceStorageInfoPtr&)
{
    return QStringList();
}

PCDeviceMediaStorageInfoPtr PCDevice::deviceMediaInfo(const QString&, int ofType)
{
    return std::make_shared<PCDeviceMediaStorageInfo>(ofType, 0);
}

QList<PCDeviceMediaStorageInfoPtr> PCDevice::deviceMediaInfos(const QString& storageKey)
{
    QList<PCDeviceMediaStorageInfoPtr> infos;
    for (int type = 1; type <= 6; ++type)
        infos.append(deviceMediaInfo(storageKey, type));
    return infos;
}

bool PCDevice::queryMedia(int, const QVariant&, DeviceMediaQueryDelegate*, const QVariant&)
{
    return available();
}
