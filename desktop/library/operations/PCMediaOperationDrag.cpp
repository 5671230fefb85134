// Drops that involve the phone: library records, group descriptions,
// file-manager paths or phone records turned into one drag task of the
// device task runner. Drops onto the phone are checked here (phone, cancel,
// free space); drops from it are checked by the task when it runs.
#include "PCMediaOperation.h"

#include "DragOp.h"
#include "OBLEvent.h"
#include "OBLOperationQueue.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMedia.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceTask.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCPhotoAlbumIDs.h"
#include "PCPlaylistCollection.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"

#include <QFileInfo>

namespace {

const QString dropGroupType = QStringLiteral("PC_Group_Type");
const QString dropGroupName = QStringLiteral("PC_Group_Name");
const QString dropGroupID = QStringLiteral("PC_Group_ID");
const QString dropGroupRootID = QStringLiteral("PC_Group_ROOTID");
const QString dropGroupExtend = QStringLiteral("PC_Group_Extend");
// The library-side detail drop's album-within-genre groups.
constexpr int dropGroupTypeAlbumInGenre = 20;
constexpr int dropGroupTypePlaylist = 3;

QList<PCMediaFilePtr> dropFetch(const VLPredicate& predicate)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate);
}

QList<PCMediaFilePtr> dropPlaylistSongs(const QString& playlistID)
{
    QList<PCMediaFilePtr> songs;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QString& mediaID : PCPlaylistCollection::sharedPCPlaylistCollection()->fetchMusicsFromPlaylistCollection(playlistID)) {
        if (const PCMediaFilePtr song = collection->getMediaFromCollection(mediaID, 0))
            songs.append(song);
    }
    return songs;
}

PCDeviceMediaPtr dropRecordOfLibraryFile(const PCMediaFile& file, int mediaType)
{
    const QString path = file.mediaPath().value_or(QString());
    auto record = std::make_shared<PCDeviceMedia>();
    record->setMediaID(file.mediaID().value_or(QString()));
    record->setHostMediaPath(path);
    record->setType(mediaType);
    record->setHostMediaModifiedDate(file.mediaDate().value_or(QDateTime()));
    record->setDeviceMediaPath(QStringLiteral("@%1").arg(QFileInfo(path).path()));
    return record;
}

PCDeviceMediaPtr dropRecordOfPath(const QString& path, int mediaType)
{
    const QFileInfo info(path);
    auto record = std::make_shared<PCDeviceMedia>();
    record->setHostMediaPath(path);
    record->setType(mediaType);
    record->setHostMediaModifiedDate(info.lastModified().toUTC());
    record->setDeviceMediaPath(QStringLiteral("@%1").arg(info.path()));
    return record;
}

quint64 dropSizeOfPath(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? quint64(info.size()) : 0;
}

} // namespace

void PCMediaOperation::dropFitsOnPhone(const PhonePtr& device, quint64 total, bool refreshStorage,
                                       const char* cancelLog, std::function<void()> send)
{
    if (isCancel()) {
        PCLogControl::outputLog("%s", cancelLog);
        return;
    }
    auto decide = [device, total, send = std::move(send)] {
        if (device->deviceFreeSize() < total) {
            showTransferBox("Unabletosendtophone", "DEVICE_NO_SPACE");
            return;
        }
        send();
    };
    if (!refreshStorage) {
        decide();
        return;
    }
    afterStorageRefresh(device, std::move(decide));
}

void PCMediaOperation::afterStorageRefresh(const PhonePtr& device, std::function<void()> then)
{
    ++m_dropsDeciding;
    m_dropWorker->addOperation([this, device, then = std::move(then)] {
        device->updateDeviceStorage();
        m_dropHops.later([this, then] {
            --m_dropsDeciding;
            then();
        });
    });
}

void PCMediaOperation::dragMusicToDevicePlaylist(const std::optional<MediaFileList>& musics,
                                                 const QString& playlistName)
{
    if (!musics) {
        PCLogControl::outputLog("dragMusicToDevicePlaylist: no music should send to device");
        return;
    }
    const PhonePtr device = chooseDevice(QString());
    if (!canSendMediaToDevice(device))
        return;
    DeviceMediaList records;
    quint64 total = 0;
    for (const PCMediaFilePtr& file : *musics) {
        if (!file)
            continue;
        records.append(dropRecordOfLibraryFile(*file, MediaTypeMusic));
        total += quint64(std::max<qint64>(0, file->mediaSize().value_or(0)));
    }
    dropFitsOnPhone(device, total, true, "dragMusicToDevicePlaylist: user canceled!", [device, records, playlistName] {
        PCDeviceTask::sharedPCDeviceTask()->dragMusicToDevicePlaylist(device, records, playlistName);
    });
}

PCMediaOperation::MediaFileList PCMediaOperation::dragGroupSongs(const QVariantList& groups, bool detail)
{
    MediaFileList songs;
    for (const QVariant& value : groups) {
        const QVariantMap group = value.toMap();
        const int type = group.value(dropGroupType).toInt();
        const QString name = group.value(dropGroupName).toString();
        const QString field = groupKey(type);
        if (type == dropGroupTypePlaylist) {
            songs += dropPlaylistSongs(group.value(dropGroupID).toString());
        } else if (detail && type == 1) {
            songs += dropFetch(VLPredicate::equal(QStringLiteral("mediaAlbum"), name));
        } else if (detail && (type == 0 || type == 4)) {
            songs += dropFetch(VLPredicate::andOf({VLPredicate::equal(field, group.value(dropGroupRootID).toString()),
                                                   VLPredicate::equal(QStringLiteral("mediaAlbum"), name)}));
        } else if (detail && type == dropGroupTypeAlbumInGenre) {
            songs += dropFetch(VLPredicate::andOf({VLPredicate::equal(QStringLiteral("mediaAlbum"), name),
                                                   VLPredicate::equal(QStringLiteral("mediaGenre"),
                                                                      group.value(dropGroupExtend).toString())}));
        } else if (!detail && (type == 0 || type == 1 || type == 4)) {
            songs += dropFetch(VLPredicate::equal(field, name));
        } else {
            // A group with no rule of its own selects nothing, never the
            // whole library.
            PCLogControl::outputLog("dragMusicGroup: group type[%d] selects no songs", type);
        }
    }
    return songs;
}

void PCMediaOperation::dragMusicDetailGroupToDevicePlaylist(const QVariantList& groups, const QString& playlistName)
{
    dragMusicToDevicePlaylist(dragGroupSongs(groups, true), playlistName);
}

void PCMediaOperation::dragMusicGroupToDevicePlaylist(const QVariantList& groups, const QString& playlistName)
{
    dragMusicToDevicePlaylist(dragGroupSongs(groups, false), playlistName);
}

bool PCMediaOperation::dragGalleryFileToDeviceAlbum(const std::optional<MediaFileList>& files,
                                                    const QString& albumPath, const QString& albumName)
{
    if (!files || files->isEmpty()) {
        PCLogControl::outputLog("dragGalleryFileToDeviceAlbum: no gallery should send to device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (!canSendMediaToDevice(device))
        return false;
    DeviceMediaList records;
    quint64 total = 0;
    for (const PCMediaFilePtr& file : *files) {
        if (!file)
            continue;
        records.append(dropRecordOfLibraryFile(*file, MediaTypeGallery));
        total += quint64(std::max<qint64>(0, file->mediaSize().value_or(0)));
    }
    dropFitsOnPhone(device, total, true, "dragGalleryFileToDeviceAlbum: user canceled!",
                    [device, albumPath, records, albumName] {
                        PCDeviceTask::sharedPCDeviceTask()->dragMediaToDeviceAlbum(device, albumPath, records,
                                                                                   albumName);
                    });
    return false;
}

bool PCMediaOperation::dragGalleryAlbumToDeviceAlbum(const QVariantList& groups, const QString& albumPath,
                                                     const QString& albumName)
{
    MediaFileList files;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QVariant& value : groups) {
        const QString albumID = value.toMap().value(dropGroupID).toString();
        for (const PCPhotoAlbumIDs& row : media->fetchPhotoAlbumIDsWithAlbumID(albumID)) {
            // Records marked removed still go while the album lists them.
            const QList<PCMediaFilePtr> found =
                store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                          VLPredicate::equal(QStringLiteral("mediaID"), row.photoID()), {}, 1);
            if (!found.isEmpty())
                files.append(found.first());
        }
    }
    return dragGalleryFileToDeviceAlbum(files, albumPath, albumName);
}

bool PCMediaOperation::dragGalleryTimelineToDeviceAlbum(const EventList& groups, const QString& albumPath,
                                                        const QString& albumName)
{
    MediaFileList files;
    for (const std::shared_ptr<OBLEvent>& event : groups)
        files += eventItems(event);
    return dragGalleryFileToDeviceAlbum(files, albumPath, albumName);
}

bool PCMediaOperation::dragSystemMusicToDevice(const std::optional<QStringList>& paths, const QString& playlistName)
{
    if (!paths || paths->isEmpty()) {
        PCLogControl::outputLog("dragSystemMediaToDevice: no media should send to device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (!canSendMediaToDevice(device))
        return false;
    DeviceMediaList records;
    quint64 total = 0;
    for (const QString& path : *paths) {
        records.append(dropRecordOfPath(path, MediaTypeMusic));
        total += dropSizeOfPath(path);
    }
    dropFitsOnPhone(device, total, true, "dragSystemMusicToDevice: user canceled!", [device, records, playlistName] {
        PCDeviceTask::sharedPCDeviceTask()->dragMusicToDevicePlaylist(
            device, records, playlistName.isNull() ? QLatin1String("") : playlistName);
    });
    return false;
}

bool PCMediaOperation::dragSystemGalleryToDevice(const std::optional<QStringList>& paths, const QString& albumPath,
                                                 const QString& albumName)
{
    if (!paths || paths->isEmpty()) {
        PCLogControl::outputLog("dragSystemMediaToDevice: no media should send to device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (!canSendMediaToDevice(device))
        return false;
    DeviceMediaList records;
    quint64 total = 0;
    for (const QString& path : *paths) {
        records.append(dropRecordOfPath(path, MediaTypeGallery));
        total += dropSizeOfPath(path);
    }
    // The last known free size: the phone's figures are not refreshed here.
    dropFitsOnPhone(device, total, false, "dragSystemGalleryToDevice: user canceled!",
                    [device, records, albumPath, albumName] {
                        // The gallery folder is the device object's, spelt as it spells it.
                        const QString folder = albumPath.isEmpty() ? DragOp::deviceGalleryFolder(device) : albumPath;
                        const auto runner = PCDeviceTask::sharedPCDeviceTask();
                        if (!albumName.isEmpty())
                            runner->dragMediaToDeviceAlbum(device, folder, records, albumName);
                        else
                            runner->dragSystemFileToDeviceRootAlbum(device, folder, records, device->deviceName());
                    });
    return false;
}

bool PCMediaOperation::dragMediaFromDevice(const std::optional<QStringList>& paths, bool dragToOblOrNot,
                                           const QString& targetPath, const QString& targetID,
                                           const QString& albumName)
{
    if (!paths || paths->isEmpty()) {
        PCLogControl::outputLog("dragMediaFromDevice: no media should send from device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (isCancel()) {
        PCLogControl::outputLog("dragMediaFromDevice: user canceled!");
        return false;
    }
    PCDeviceTask::sharedPCDeviceTask()->dragMediaFromDevice(device, dragToOblOrNot, targetID, targetPath, *paths,
                                                            albumName);
    return false;
}

bool PCMediaOperation::dragMusicFromDevice(const std::optional<DeviceAudioList>& musics, const QString& playlistID,
                                           const QString& playlistName)
{
    if (!musics || musics->isEmpty()) {
        PCLogControl::outputLog("dragMediaFromDevice: no media should send from device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (isCancel()) {
        PCLogControl::outputLog("dragMediaFromDevice: user canceled!");
        return false;
    }
    PCDeviceTask::sharedPCDeviceTask()->dragMediaToPlaylist(device, playlistID, *musics, playlistName);
    return false;
}

bool PCMediaOperation::dragMusicFromDeviceToDevice(const std::optional<DeviceAudioList>& musics,
                                                   const QString& playlistName, const QString& formPlaylist)
{
    if (!musics || musics->isEmpty()) {
        PCLogControl::outputLog("dragMediaFromDevice: no media should send from device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (isCancel()) {
        PCLogControl::outputLog("dragMediaFromDevice: user canceled!");
        return false;
    }
    PCDeviceTask::sharedPCDeviceTask()->dragPlaylistFromDutToDut(
        device, playlistName, formPlaylist.isEmpty() ? QLatin1String("") : formPlaylist, false, *musics);
    return false;
}

bool PCMediaOperation::newMusicFromDeviceToDevice(const std::optional<DeviceAudioList>& musics,
                                                  const QString& playlistName, const QString& formPlaylist)
{
    // No songs still make the new playlist, empty.
    if (!musics || musics->isEmpty())
        PCLogControl::outputLog("newMusicFromDeviceToDevice: no media should send from device");
    const PhonePtr device = chooseDevice(QString());
    if (isCancel()) {
        PCLogControl::outputLog("newMusicFromDeviceToDevice: user canceled!");
        return false;
    }
    PCDeviceTask::sharedPCDeviceTask()->newPlaylistFromDutToDut(
        device, playlistName, formPlaylist.isEmpty() ? QLatin1String("") : formPlaylist, false,
        musics.value_or(DeviceAudioList()));
    return false;
}

bool PCMediaOperation::dragGalleryFromDeviceToDevice(const std::optional<QStringList>& paths,
                                                     const QString& albumPath, const QString& albumName)
{
    if (!paths || paths->isEmpty()) {
        PCLogControl::outputLog("dragMediaFromDevice: no media should send from device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (isCancel()) {
        PCLogControl::outputLog("dragMediaFromDevice: user canceled!");
        return false;
    }
    PCDeviceTask::sharedPCDeviceTask()->dragAlbumFromDutToDut(device, albumPath, *paths, albumName);
    return false;
}

bool PCMediaOperation::newGalleryFromDeviceToDevice(const std::optional<QStringList>& paths,
                                                    const QString& albumPath, const QString& albumName)
{
    if (!paths || paths->isEmpty()) {
        PCLogControl::outputLog("newGalleryFromDeviceToDevice: no media should send from device");
        return false;
    }
    const PhonePtr device = chooseDevice(QString());
    if (isCancel()) {
        PCLogControl::outputLog("newGalleryFromDeviceToDevice: user canceled!");
        return false;
    }
    PCDeviceTask::sharedPCDeviceTask()->newAlbumFromDutToDut(device, albumPath, *paths, albumName);
    return false;
}
