#pragma once
// What the media engine's sources share: where an item or album goes on a
// storage, and the date a copy on the phone is given.
#include "PCDevice.h"

#include <QDateTime>

// For a device path "@<rest>": <mount>/<the type's media folder>/<rest>;
// any other path as it is.
QString PCMediaFolderOf(const PCDevice& device, const PCDeviceMedia& media, const PCDeviceStorageInfo& storage);
// <mount>/<the gallery folder>/<album>.
QString PCAlbumFolder(const PCDevice& device, const QString& album, const PCDeviceStorageInfo& storage);
// The copy's time as the phone reports it when the device keeps dates
// itself (needUpdateModifiedDate), else the host file's time.
QDateTime PCCopiedDeviceDate(PCDevice& device, const PCDeviceMedia& media, const QString& devicePath);
