// Sends from the pages' selection dictionaries: items, bursts and Quova
// groups, music groups, photo albums and time groups. No on-phone
// judgement: every item found is sent and counted.
#include "PCMediaOperation.h"

#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceTask.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicPlaylistIDs.h"
#include "PCPhotoAlbumIDs.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"

#include <QFileInfo>

namespace {

const QString kSelectionSongClass = QStringLiteral("object.item.audioItem.musicTrack");
const char* const kSendToPhoneLog = "OBL:SendToPhone:FreeSize:%llu TotalSize:%llu items:%lld";

QList<PCMediaFilePtr> selectionSongs(const QList<VLPredicate>& terms)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                  terms.size() == 1 ? terms.first() : VLPredicate::andOf(terms));
}

} // namespace

quint64 PCMediaOperation::sendToDeviceWithMediaFile(const PCMediaFilePtr& mediaFile, int mediaType,
                                                    DeviceMediaList& mediaArray, DeviceMediaList* allMediaArray,
                                                    UserData& updateArray)
{
    if (!mediaFile)
        return 0;
    const QString mediaPath = mediaFile->mediaPath().value_or(QString());
    auto record = std::make_shared<PCDeviceMedia>();
    record->setMediaID(mediaFile->mediaID().value_or(QString()));
    record->setHostMediaPath(mediaPath);
    record->setType(mediaType);
    record->setHostMediaModifiedDate(mediaFile->mediaDate().value_or(QDateTime()));
    record->setDeviceMediaPath(QStringLiteral("@%1").arg(QFileInfo(mediaPath).path()));
    mediaArray.append(record);
    if (allMediaArray)
        allMediaArray->append(record);
    updateArray.append(mediaFile);
    return quint64(std::max<qint64>(0, mediaFile->mediaSize().value_or(0)));
}

quint64 PCMediaOperation::sendToDeviceWithMediaFileArray(const MediaFileList& mediaFiles, int mediaType,
                                                         DeviceMediaList& mediaArray, UserData& updateArray)
{
    quint64 total = 0;
    for (const PCMediaFilePtr& file : mediaFiles)
        total += sendToDeviceWithMediaFile(file, mediaType, mediaArray, nullptr, updateArray);
    return total;
}

PCMediaOperation::PhonePtr PCMediaOperation::selectionDevice(const QString& deviceUUID, bool needsAvailableDevice)
{
    // A named phone is that phone; without a name the current one.
    const PhonePtr device = deviceUUID.isEmpty() ? PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()
                                                 : chooseDevice(deviceUUID);
    if (!device)
        return nullptr;
    // The runner would drop a phone without a usable device object or
    // storage anyway; these senders leave at once without a word.
    if (needsAvailableDevice && !PCDeviceTask::deviceAvailable(device))
        return nullptr;
    return isDeviceAvaliable(device) ? device : nullptr;
}

void PCMediaOperation::selectionFits(const PhonePtr& device, quint64 total, qsizetype items, const char* logFormat,
                                     std::function<void()> send)
{
    afterStorageRefresh(device, [device, total, items, logFormat, send = std::move(send)] {
        const quint64 freeSize = device->deviceFreeSize();
        PCLogControl::outputLog(logFormat, static_cast<unsigned long long>(freeSize),
                                static_cast<unsigned long long>(total), static_cast<long long>(items));
        if (total > freeSize) {
            showTransferBox("Unabletosendtophone", "DEVICE_NO_SPACE");
            return;
        }
        send();
    });
}

void PCMediaOperation::sendGroupToDevice(const QVariantList& selection, const QString& deviceUUID,
                                         DeviceMediaList& mediaArray, DeviceMediaList& allMediaArray,
                                         UserData& updateArray, quint64& totalSize)
{
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QVariant& entry : selection) {
        const QVariantMap item = entry.toMap();
        const QString mediaID = item.value(QStringLiteral("PC_Media_ID")).toString();
        if (mediaID == u"PC_Media_ID_For_Burst_Files") {
            sendGroupToDevice(item.value(QStringLiteral("PC_Media_Burst_Files")).toList(), deviceUUID, mediaArray,
                              allMediaArray, updateArray, totalSize);
        } else if (mediaID == u"PC_Media_ID_For_Quova_Files") {
            sendGroupToDevice(item.value(QStringLiteral("PC_Media_Quova_Files")).toList(), deviceUUID, mediaArray,
                              allMediaArray, updateArray, totalSize);
        } else {
            totalSize += sendToDeviceWithMediaFile(collection->getMediaFromCollection(mediaID, 1), MediaTypeGallery,
                                                   mediaArray, &allMediaArray, updateArray);
        }
    }
}

void PCMediaOperation::sendMusicToDevice(const QVariantList& selection, const QString& deviceUUID)
{
    const PhonePtr device = selectionDevice(deviceUUID, true);
    if (!device)
        return;
    DeviceMediaList sendArray;
    UserData updateArray;
    quint64 total = 0;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QVariant& entry : selection) {
        const QString mediaID = entry.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        total += sendToDeviceWithMediaFile(collection->getMediaFromCollection(mediaID, 0), MediaTypeMusic, sendArray,
                                           nullptr, updateArray);
    }
    selectionFits(device, total, sendArray.size(), "OBL:SendToPhone:FreeSize:%llu TotalSize:%llu, items:%lld",
                  [device, sendArray, updateArray] {
                      PCDeviceTask::sharedPCDeviceTask()->runSendMediaTask(device, sendArray, updateArray);
                  });
}

void PCMediaOperation::sendGalleryToDevice(const QVariantList& selection, const QString& deviceUUID)
{
    const PhonePtr device = selectionDevice(deviceUUID, true);
    if (!device)
        return;
    DeviceMediaList sendArray;
    DeviceMediaList allArray;
    UserData updateArray;
    quint64 total = 0;
    sendGroupToDevice(selection, deviceUUID, sendArray, allArray, updateArray, total);
    selectionFits(device, total, sendArray.size(), kSendToPhoneLog, [device, sendArray, updateArray] {
        PCDeviceTask::sharedPCDeviceTask()->runSendMediaTask(device, sendArray, updateArray);
    });
}

void PCMediaOperation::sendMusicGroupToDevice(const QVariantList& selection, const QString& deviceUUID)
{
    const PhonePtr device = selectionDevice(deviceUUID, false);
    if (!device)
        return;
    DeviceMediaList sendArray;
    UserData updateArray;
    QStringList playlists;
    quint64 total = 0;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QVariant& entry : selection) {
        const QVariantMap group = entry.toMap();
        const QString groupID = group.value(QStringLiteral("PC_Group_ID")).toString();
        const QString name = group.value(QStringLiteral("PC_Group_Name")).toString();
        for (const PCMusicPlaylistIDs& member : media->fetchMusicPlaylistIDsWithPlaylistID(groupID)) {
            if (const PCMediaFilePtr song = collection->getMediaFromCollection(member.musicID(), 0))
                updateArray.append(song);
        }
        QList<PCMediaFilePtr> songs;
        switch (group.value(QStringLiteral("PC_Group_Type")).toInt()) {
        case 14:
            playlists.append(name);
            break;
        case 16:
            songs = selectionSongs({VLPredicate::equal(QStringLiteral("mediaAlbum"), name)});
            break;
        case 17:
            songs = selectionSongs({VLPredicate::equal(QStringLiteral("mediaGenre"), name)});
            break;
        case 19:
            songs = selectionSongs({VLPredicate::equal(QStringLiteral("mediaArtist"), name)});
            break;
        case 20:
            songs = selectionSongs({VLPredicate::equal(QStringLiteral("mediaAlbum"), name),
                                    VLPredicate::equal(QStringLiteral("mediaGenre"),
                                                       group.value(QStringLiteral("PC_Group_Extend")).toString())});
            break;
        default:
            break;
        }
        total += sendToDeviceWithMediaFileArray(songs, MediaTypeMusic, sendArray, updateArray);
    }
    if (sendArray.isEmpty()) {
        afterStorageRefresh(device, [device, total, playlists, updateArray] {
            PCLogControl::outputLog(kSendToPhoneLog, static_cast<unsigned long long>(device->deviceFreeSize()),
                                    static_cast<unsigned long long>(total), 0LL);
            if (!playlists.isEmpty())
                PCDeviceTask::sharedPCDeviceTask()->runSyncPlaylistTask(device, playlists,
                                                                        QVariant::fromValue(updateArray));
        });
        return;
    }
    // Playlists chosen beside other groups go on too, measured together
    // with the songs.
    const quint64 playlistTotal = playlists.isEmpty() ? 0 : calculatePlaylistFileSize(playlists, device);
    selectionFits(device, total + playlistTotal, sendArray.size(), kSendToPhoneLog,
                  [device, sendArray, updateArray, playlists] {
                      const auto runner = PCDeviceTask::sharedPCDeviceTask();
                      runner->runSendMediaTask(device, sendArray, updateArray);
                      if (!playlists.isEmpty())
                          runner->runSyncPlaylistTask(device, playlists, QVariant::fromValue(updateArray));
                  });
}

void PCMediaOperation::sendGalleryAlbumGroupToDevice(const QVariantList& selection, const QString& deviceUUID)
{
    const PhonePtr device = selectionDevice(deviceUUID, false);
    if (!device)
        return;
    DeviceMediaList sendArray;
    DeviceMediaList allArray;
    UserData updateArray;
    quint64 total = 0;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QVariant& entry : selection) {
        const QVariantMap group = entry.toMap();
        if (group.value(QStringLiteral("PC_Group_Type")).toInt() != 5)
            continue;
        const QString albumID = group.value(QStringLiteral("PC_Group_ID")).toString();
        for (const PCPhotoAlbumIDs& member : media->fetchPhotoAlbumIDsWithAlbumID(albumID))
            total += sendToDeviceWithMediaFile(collection->getMediaFromCollection(member.photoID(), 1),
                                               MediaTypeGallery, sendArray, &allArray, updateArray);
    }
    selectionFits(device, total, sendArray.size(), kSendToPhoneLog, [device, sendArray, updateArray] {
        PCDeviceTask::sharedPCDeviceTask()->runSendMediaTask(device, sendArray, updateArray);
    });
}

void PCMediaOperation::sendGalleryTimeGroupToDevice(const QVariantMap& selection, const QString& deviceUUID)
{
    const PhonePtr device = selectionDevice(deviceUUID, false);
    if (!device)
        return;
    DeviceMediaList sendArray;
    DeviceMediaList allArray;
    UserData updateArray;
    EventList events;
    quint64 total = 0;
    const auto manager = OBLEventManager::sharedOBLEventManager();
    for (const QString& eventID : selection.value(QStringLiteral("eventUUIDSArray")).toStringList()) {
        const auto event = manager->queryEventByUUID(eventID);
        if (!event)
            continue;
        event->enumerateItemsWithOrder(0, [&](const PCMediaFilePtr& item, bool&) {
            total += sendToDeviceWithMediaFile(item, MediaTypeGallery, sendArray, &allArray, updateArray);
        });
        events.append(event);
    }
    selectionFits(device, total, sendArray.size(), kSendToPhoneLog, [device, events, sendArray, updateArray] {
        PCDeviceTask::sharedPCDeviceTask()->runSendMediaTask(device, events, sendArray, updateArray);
    });
}
