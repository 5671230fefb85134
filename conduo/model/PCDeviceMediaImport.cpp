// Importing media from the phone into host folders.
#include "PCDevice.h"

bool PCDevice::importMedia(const QStringList&, int, const QVariant&, const QString&, qint64, qint64, int,
                           DeviceMediaImportDelegate*, const QVariant&)
{
    return false;
}

bool PCDevice::importMedia(int, const QString&, int, const QVariant&, DeviceMediaImportDelegate*, const QVariant&)
{
    return false;
}
