// Group sends and removals: artists, albums, genres, playlists, photo
// albums and events turned into their member items, then judged, measured
// and handed to the device task runner as the item entry points do.
#include "PCMediaOperation.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMedia.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceTask.h"
#include "PCGroupContent.h"
#include "PCLibraryTasksPause.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCPhotoAlbumIDs.h"
#include "PCSyncDevice.h"
#include "QVAlbumContent.h"
#include "QVMusicGroupContent.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"

namespace {

const QString kGroupSongClass = QStringLiteral("object.item.audioItem.musicTrack");
const char* const kSendUnsupported = "OBL:sendMediaGroupToDevice: type[%d] is not support yet";
const char* const kRemoveUnsupported = "OBL:removeMediaGroupFromDevice: type[%d] is not support yet";

} // namespace

// What a request's groups come to: member items per group with their
// transfer type, playlist names and events, each in group order.
struct PCMediaOperation::GroupCollection
{
    QList<std::pair<MediaFileList, int>> itemGroups;
    QStringList playlists;
    EventList events;
};

PCMediaOperation::MediaFileList PCMediaOperation::fetchGroupSongs(const QString& album, const QString& artist,
                                                                  const QString& genre)
{
    QList<VLPredicate> terms{VLPredicate::equal(QStringLiteral("mediaClass"), kGroupSongClass)};
    if (!album.isNull())
        terms.append(VLPredicate::equal(QStringLiteral("mediaAlbum"), album));
    if (!artist.isNull())
        terms.append(VLPredicate::equal(QStringLiteral("mediaArtist"), artist));
    if (!genre.isNull())
        terms.append(VLPredicate::equal(QStringLiteral("mediaGenre"), genre));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), VLPredicate::andOf(terms));
}

PCMediaOperation::MediaFileList PCMediaOperation::photoAlbumMembers(const QString& albumID)
{
    MediaFileList members;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const PCPhotoAlbumIDs& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumIDsWithAlbumID(albumID)) {
        if (const PCMediaFilePtr item = collection->getMediaFromCollection(row.photoID(), 1))
            members.append(item);
    }
    return members;
}

PCMediaOperation::MediaFileList PCMediaOperation::eventItems(const std::shared_ptr<OBLEvent>& event)
{
    MediaFileList items;
    if (event) {
        event->enumerateItemsWithOrder(0, [&](const PCMediaFilePtr& item, bool&) {
            if (item)
                items.append(item);
        });
    }
    return items;
}

namespace {

// A null text stands for "not matched on"; a group's empty name still is.
QString groupMatchValue(const QString& value)
{
    return value.isNull() ? QLatin1String("") : value;
}

// The songs of a music-page group of that type; false for a type that
// selects songs in no way (the playlist and unsupported types).
bool musicGroupSongs(int groupType, const QVMusicGroupContent& group,
                     const std::function<QList<PCMediaFilePtr>(const QString&, const QString&, const QString&)>& fetch,
                     QList<PCMediaFilePtr>& songs)
{
    const QString uuid = groupMatchValue(group.uuid());
    const QString root = groupMatchValue(group.rootUUID());
    switch (groupType) {
    case 0:
        songs = fetch(QString(), uuid, QString());
        return true;
    case 1:
        songs = fetch(uuid, QString(), QString());
        return true;
    case 3:
        songs = fetch(QString(), QString(), uuid);
        return true;
    case 4:
        songs = fetch(uuid, root, QString());
        return true;
    case 5:
        songs = fetch(uuid, QString(), root);
        return true;
    default:
        return false;
    }
}

} // namespace

void PCMediaOperation::collectOlderGroup(const PCGroupContent& group, GroupCollection& collection,
                                         const char* unsupportedLog)
{
    const QString name = groupMatchValue(group.groupName());
    switch (group.groupType()) {
    case 5: {
        const PCLibraryTasksPause paused;
        collection.itemGroups.append({photoAlbumMembers(group.groupUUID()), MediaTypeGallery});
        break;
    }
    case 6: {
        const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(group.groupUUID());
        if (!event)
            break;
        collection.events.append(event);
        collection.itemGroups.append({eventItems(event), MediaTypeGallery});
        break;
    }
    case 14:
        collection.playlists.append(group.groupName());
        break;
    case 16:
        collection.itemGroups.append({fetchGroupSongs(name, QString(), QString()), MediaTypeMusic});
        break;
    case 17:
        collection.itemGroups.append({fetchGroupSongs(QString(), QString(), name), MediaTypeMusic});
        break;
    case 19:
        collection.itemGroups.append(
            {fetchGroupSongs(QString(), groupMatchValue(group.groupArtist()), QString()), MediaTypeMusic});
        break;
    case 20:
        collection.itemGroups.append(
            {fetchGroupSongs(name, QString(), groupMatchValue(group.groupGenre())), MediaTypeMusic});
        break;
    case 21:
        collection.itemGroups.append(
            {fetchGroupSongs(name, groupMatchValue(group.groupArtist()), QString()), MediaTypeMusic});
        break;
    default:
        PCLogControl::outputLog(unsupportedLog, group.groupType());
        break;
    }
}

void PCMediaOperation::finishGroupSend(const PhonePtr& device, const GroupCollection& collection,
                                       const UserData& userData)
{
    const auto database = device->deviceOperation()->deviceSyncDatabase();
    DeviceMediaList sendArray;
    DeviceMediaList allArray;
    quint64 total = 0;
    for (const auto& [items, mediaType] : collection.itemGroups)
        total += groupSendMediaToDevice(items, database.get(), sendArray, allArray, mediaType);
    const bool hasRecords = !collection.itemGroups.isEmpty();
    const QStringList playlists = collection.playlists;
    const EventList events = collection.events;
    const quint64 playlistTotal = playlists.isEmpty() ? 0 : calculatePlaylistFileSize(playlists, device);
    auto decide = [device, playlists, events, sendArray, userData, total, playlistTotal, hasRecords] {
        const auto runner = PCDeviceTask::sharedPCDeviceTask();
        const quint64 freeSize = device->deviceFreeSize();
        if (!playlists.isEmpty()) {
            // Playlists are measured by their files; other groups of the same
            // request go on beside them, under one free-space rule for the sum.
            PCLogControl::outputLog("runSyncPlaylistTask: freeSize=%llu, totalSIze=%llu",
                                    static_cast<unsigned long long>(freeSize),
                                    static_cast<unsigned long long>(playlistTotal + total));
            if (playlistTotal + total > freeSize) {
                showTransferBox("Unabletosendtophone", "DEVICE_NO_SPACE");
                return;
            }
            runner->runSyncPlaylistTask(device, playlists, QVariant::fromValue(userData));
            if (!hasRecords)
                return;
        } else {
            PCLogControl::outputLog("OBL:sendMediaGroupToDevice:FreeSize:%llu TotalSize:%llu, items:%lld",
                                    static_cast<unsigned long long>(freeSize), static_cast<unsigned long long>(total),
                                    static_cast<long long>(sendArray.size()));
            if (total > freeSize) {
                showTransferBox("Unabletosendtophone", "DEVICE_NO_SPACE");
                return;
            }
        }
        if (!events.isEmpty())
            runner->runSendMediaTask(device, events, sendArray, userData);
        else
            runner->runSendMediaTask(device, sendArray, userData);
    };
    // Playlists alone are judged by the figures the phone last gave.
    if (!playlists.isEmpty() && !hasRecords)
        decide();
    else
        afterStorageRefresh(device, std::move(decide));
}

void PCMediaOperation::finishGroupRemoval(const PhonePtr& device, const GroupCollection& collection,
                                          const UserData& userData)
{
    const auto database = device->deviceOperation()->deviceSyncDatabase();
    DeviceMediaList removeArray;
    for (const auto& group : collection.itemGroups) {
        for (const PCMediaFilePtr& item : group.first)
            removeMediaFromDevice(item, database.get(), removeArray);
    }
    const auto runner = PCDeviceTask::sharedPCDeviceTask();
    if (!collection.playlists.isEmpty()) {
        runner->runRemovePlaylistTask(device, collection.playlists, QVariant::fromValue(userData));
        // The request's other groups are removed too, as a task of their own.
        if (collection.itemGroups.isEmpty())
            return;
    }
    if (!collection.events.isEmpty())
        runner->runRemoveMediaTask(device, collection.events, removeArray, userData);
    else
        runner->runRemoveMediaTask(device, removeArray, userData);
}

void PCMediaOperation::collectMusicGroups(const MusicGroups& groups, int groupType, GroupCollection& collection,
                                          const char* unsupportedLog)
{
    for (const auto& group : groups) {
        if (!group)
            continue;
        MediaFileList songs;
        if (musicGroupSongs(groupType, *group, &PCMediaOperation::fetchGroupSongs, songs))
            collection.itemGroups.append({songs, MediaTypeMusic});
        else if (groupType == 2)
            collection.playlists.append(group->musicPlaylist());
        else
            PCLogControl::outputLog(unsupportedLog, group->groupType());
    }
}

void PCMediaOperation::sendMediaGroupToDevice(const std::optional<MusicGroups>& groups, const QString& deviceUUID,
                                              const UserData& userData, int groupType)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device) || !groups)
        return;
    GroupCollection collection;
    collectMusicGroups(*groups, groupType, collection, kSendUnsupported);
    finishGroupSend(device, collection, userData);
}

void PCMediaOperation::removeMediaGroupFromDevice(const std::optional<MusicGroups>& groups,
                                                  const QString& deviceUUID, const UserData& userData, int groupType)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device) || !groups)
        return;
    GroupCollection collection;
    collectMusicGroups(*groups, groupType, collection, kRemoveUnsupported);
    finishGroupRemoval(device, collection, userData);
}

namespace {

void collectGalleryGroups(const PCMediaOperation::GalleryGroups& groups, int groupType,
                          const std::function<QList<PCMediaFilePtr>(const QString&)>& albumMembers,
                          const std::function<QList<PCMediaFilePtr>(const std::shared_ptr<OBLEvent>&)>& eventItems,
                          QList<std::pair<QList<PCMediaFilePtr>, int>>& itemGroups,
                          PCMediaOperation::EventList& events)
{
    for (const auto& group : groups) {
        if (groupType == 7) {
            const auto* event = std::get_if<std::shared_ptr<OBLEvent>>(&group);
            if (!event || !*event)
                continue;
            events.append(*event);
            itemGroups.append({eventItems(*event), PCMediaOperation::MediaTypeGallery});
        } else if (groupType == 6) {
            const auto* album = std::get_if<std::shared_ptr<QVAlbumContent>>(&group);
            if (!album || !*album)
                continue;
            QList<PCMediaFilePtr> items;
            for (const QString& albumID : (*album)->uuids())
                items += albumMembers(albumID);
            itemGroups.append({items, PCMediaOperation::MediaTypeGallery});
        }
    }
}

} // namespace

void PCMediaOperation::sendGalleryGroupToDevice(const std::optional<GalleryGroups>& groups,
                                                const QString& deviceUUID, const UserData& userData, int groupType)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device) || !groups)
        return;
    GroupCollection collection;
    {
        // One pause for the whole request and one resume, however many
        // album entries it holds and whichever way it leaves.
        std::optional<PCLibraryTasksPause> paused;
        if (groupType == 6)
            paused.emplace();
        collectGalleryGroups(*groups, groupType, &PCMediaOperation::photoAlbumMembers, &PCMediaOperation::eventItems,
                             collection.itemGroups, collection.events);
    }
    finishGroupSend(device, collection, userData);
}

void PCMediaOperation::removeGalleryGroupFromDevice(const std::optional<GalleryGroups>& groups,
                                                    const QString& deviceUUID, const UserData& userData, int groupType)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device) || !groups)
        return;
    GroupCollection collection;
    collectGalleryGroups(*groups, groupType, &PCMediaOperation::photoAlbumMembers, &PCMediaOperation::eventItems,
                         collection.itemGroups, collection.events);
    finishGroupRemoval(device, collection, userData);
}

void PCMediaOperation::sendMediaGroupToDevice(const std::optional<OlderGroups>& groups, const QString& deviceUUID,
                                              const UserData& userData, const QStringList&)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device) || !groups)
        return;
    GroupCollection collection;
    for (const auto& group : *groups) {
        if (group)
            collectOlderGroup(*group, collection, kSendUnsupported);
    }
    finishGroupSend(device, collection, userData);
}

void PCMediaOperation::removeMediaGroupFromDevice(const std::optional<OlderGroups>& groups,
                                                  const QString& deviceUUID, const UserData& userData,
                                                  const QStringList&)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device) || !groups)
        return;
    GroupCollection collection;
    for (const auto& group : *groups) {
        if (group)
            collectOlderGroup(*group, collection, kRemoveUnsupported);
    }
    finishGroupRemoval(device, collection, userData);
}
