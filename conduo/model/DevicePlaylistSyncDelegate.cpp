#include "DevicePlaylistSyncDelegate.h"

bool DevicePlaylistSyncDelegate::answers(Method) const
{
    return false;
}

bool DevicePlaylistSyncDelegate::syncing2(const PCDeviceMusicPtr&, const PCPlaylistPtr&, PCMediaSyncOperationPtr*,
                                          const QVariant&)
{
    return true;
}

void DevicePlaylistSyncDelegate::synced2(const PCDeviceMusicPtr&, const PCPlaylistPtr&,
                                         const PCMediaSyncOperationPtr&, const OBLError&, const QVariant&)
{
}

bool DevicePlaylistSyncDelegate::testing(const PCDeviceMusicPtr&, const PCPlaylistPtr&, int, const QVariant&)
{
    return true;
}

void DevicePlaylistSyncDelegate::tested(const PCDeviceMusicPtr&, const PCPlaylistPtr&,
                                        const PCMediaSyncOperationPtr&, const QVariant&)
{
}

bool DevicePlaylistSyncDelegate::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>&)
{
    return false;
}
