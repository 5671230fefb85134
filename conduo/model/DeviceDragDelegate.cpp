#include "DeviceDragDelegate.h"

bool DeviceDragDelegate::answers(Method) const
{
    return false;
}

void DeviceDragDelegate::setProcess(double) {}

bool DeviceDragDelegate::recordInLocalDevice(const PCDeviceMediaPtr&)
{
    return true;
}

bool DeviceDragDelegate::recordInPhotoAlbum(const QString&, const PCDeviceMediaPtr&)
{
    return true;
}

bool DeviceDragDelegate::recordInPlaylist(const QString&, const PCDeviceMediaPtr&, int)
{
    return true;
}
