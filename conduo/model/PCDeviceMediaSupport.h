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

// A phone file's time and size.
struct PCMediaFacts
{
    QDateTime modified;
    quint64 size = 0;
};
// The media collection that holds files of the media type (songs for 1,
// pictures and videos for 2); null for other types.
PCMediaCollectionPtr PCMediaCollectionOfType(PCDevice& device, int mediaType);
// From the collection's entry for the path when it has one, else from the
// phone (nothing, with the error set, when that fails).
std::optional<PCMediaFacts> PCMediaFactsOf(PCDevice& device, const PCMediaCollectionPtr& collection,
                                           const QString& devicePath, OBLError* error);
