#include "MapStatusUpdatedDelegate.h"

bool MapStatusUpdatedDelegate::answers(Method) const
{
    return false;
}

bool MapStatusUpdatedDelegate::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>&)
{
    return true;
}
