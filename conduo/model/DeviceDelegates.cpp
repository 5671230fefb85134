#include "DeviceDelegates.h"

void DevicePlaylistImportDelegate::playlistImportingDidStart(const DevicePlaylistPtr&, const QVariant&) {}

bool DevicePlaylistImportDelegate::importing(const PCDeviceMusicPtr&, const DevicePlaylistPtr&, int, int,
                                             const QVariant&)
{
    return true;
}

void DevicePlaylistImportDelegate::imported(const PCDeviceMusicPtr&, const DevicePlaylistPtr&, int, int,
                                            const OBLError&, const QVariant&)
{
}

void DevicePlaylistImportDelegate::playlistImportingFinished(const DevicePlaylistPtr&, const OBLError&,
                                                             const QVariant&)
{
}
