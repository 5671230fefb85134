// Removing songs from the library: selected songs, whole music groups, and
// the shared removal of a list of records. The files go to the Trash or
// stay on disk; either way the songs leave every playlist, here and in every
// phone's copy.
#include "PCMediaOperation.h"

#include "DelectFileToTrash.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaResult.h"
#include "PCMusicPlaylistIDs.h"
#include "PCPlaylistPhoneCopies.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QFileInfo>
#include <QHash>

namespace {

constexpr int kRemoveLogWarning = 1;
constexpr int kRemoveAnswerOK = 1;
constexpr int kRemoveAnswerKeep = 16;
const QString kRemoveSongClass = QStringLiteral("object.item.audioItem.musicTrack");

QString removeText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

// The question of both entry points: OK deletes the files, Keep keeps them;
// anything else is no.
std::optional<bool> askKeep(qsizetype count)
{
    const bool plural = count >= 2;
    const QString message = removeText(plural ? "DELETE_FILES_WARN" : "DELETE_FILE_WARN");
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(
        removeText(plural ? "DIALOGTITLE_DELETEITEMS" : "DIALOGTITLE_DELETEITEM"),
        QVMessageBox::StyleOK | QVMessageBox::StyleCancel | QVMessageBox::StyleKeep, true, message, message);
    if (answer == kRemoveAnswerOK)
        return false;
    if (answer == kRemoveAnswerKeep)
        return true;
    return std::nullopt;
}

// The library-folder and phone-import-folder monitors, paused for the life
// of the object.
class PausedLibraryMonitors
{
public:
    PausedLibraryMonitors()
    {
        const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
        for (int index : {0, 1}) {
            if (const auto task = monitor->mediaMonitorTask(index)) {
                task->stopMonitor();
                m_tasks.append(task);
            }
        }
    }
    ~PausedLibraryMonitors()
    {
        for (const auto& task : std::as_const(m_tasks))
            task->resumeMonitor();
    }
    PausedLibraryMonitors(const PausedLibraryMonitors&) = delete;
    PausedLibraryMonitors& operator=(const PausedLibraryMonitors&) = delete;

private:
    QList<std::shared_ptr<PCMediaMonitorTask>> m_tasks;
};

// Song ID -> the distinct playlists holding it.
QHash<QString, QStringList> songPlaylists()
{
    QHash<QString, QStringList> map;
    for (const PCMusicPlaylistIDs& row : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDs()) {
        if (row.musicID().isEmpty())
            continue;
        QStringList& playlists = map[row.musicID()];
        if (!playlists.contains(row.playlistID()))
            playlists.append(row.playlistID());
    }
    return map;
}

// What one removal has done so far.
struct MusicRemoval
{
    QHash<QString, QStringList> playlistsOfSong = songPlaylists();
    QStringList removedIDs;
    QStringList affectedPlaylists;

    // Takes one record out of the library; NO when its file could not be
    // trashed, in which case the record and its memberships stay.
    bool remove(const PCMediaFilePtr& record, bool keep, QList<PCUpdateMediaPtr>& removedMediaArray)
    {
        const QString mediaID = record->mediaID().value_or(QString());
        const QString mediaPath = record->mediaPath().value_or(QString());
        // A file already gone from disk has nothing to keep.
        if (!keep && QFileInfo::exists(mediaPath) && !DelectFileToTrash::delectFileOperation(mediaPath)) {
            PCLogControl::outputLogFormat(kRemoveLogWarning, "MediaOperation could not move %s to the Trash, kept",
                                          qPrintable(mediaPath));
            return false;
        }
        for (const QString& playlistID : playlistsOfSong.value(mediaID)) {
            if (!affectedPlaylists.contains(playlistID))
                affectedPlaylists.append(playlistID);
        }
        if (!keep)
            QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({mediaID});
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        store->deleteMediaFile(store->getManagedObjectContextForCurrentThread(), record, keep);
        removedIDs.append(mediaID);
        removedMediaArray.append(std::make_shared<PCUpdateMedia>(mediaID, 0));
        return true;
    }

    // Memberships out of the media database (its own transaction), then out
    // of every phone's copy with the playlists' dates stamped there, then the
    // library's dates, whose notification finds the phones already in step.
    void finish() const
    {
        PCPlaylistPhoneCopies::deleteLibraryMemberships(removedIDs, QString());
        if (!removedIDs.isEmpty() || !affectedPlaylists.isEmpty()) {
            PCPlaylistPhoneCopies::forEachPhoneInTransaction([this](PCDeviceSyncDatabase& db) {
                PCPlaylistPhoneCopies::deleteMemberships(db, removedIDs, QString());
                for (const QString& playlistID : affectedPlaylists)
                    db.updatePlaylistModifyDate(playlistID);
            });
        }
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        for (const QString& playlistID : affectedPlaylists)
            media->updatePlaylistModifyDate(playlistID, false);
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        store->save(store->getManagedObjectContextForCurrentThread(), nullptr);
    }
};

void postMusicRemoved(const QList<PCUpdateMediaPtr>& removedMediaArray)
{
    auto result = std::make_shared<PCMediaResult>();
    result->setRemovedArray(removedMediaArray);
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
    PCMapPool::sharedPCMapPool()->updateMediasMapStatus({}, {}, removedMediaArray);
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICREFRESHED), result));
}

// The group's key in the index of its type; empty for a type without one.
QString removalGroupKey(const QVariantMap& group, int groupType)
{
    const QString name = group.value(QStringLiteral("PC_Group_Name")).toString();
    if (groupType == 20)
        return group.value(QStringLiteral("PC_Group_Extend")).toString() + QChar(0) + name;
    return name;
}

QString removalSongKey(const PCMediaFile& song, int groupType)
{
    switch (groupType) {
    case 0:
        return song.mediaArtist().value_or(QString());
    case 1:
        return song.mediaAlbum().value_or(QString());
    case 4:
        return song.mediaGenre().value_or(QString());
    case 20: {
        const QString genre = song.mediaGenre().value_or(QString());
        const QString album = song.mediaAlbum().value_or(QString());
        // Both members must match: a song without either is not indexed.
        if (genre.isEmpty() || album.isEmpty())
            return {};
        return genre + QChar(0) + album;
    }
    default:
        return {};
    }
}

const char* removalGroupLog(int groupType)
{
    switch (groupType) {
    case 0:
        return "MediaOperation PC_MUSIC_GROUP_ARTIST";
    case 1:
        return "MediaOperation PC_MUSIC_GROUP_ALBUM";
    case 4:
        return "MediaOperation PC_MUSIC_GROUP_GENRE";
    case 20:
        return "MediaOperation PC_MUSIC_GROUP_GENRE_ALBUM";
    default:
        return nullptr;
    }
}

} // namespace

void PCMediaOperation::removeMusicMediaFiles(const MediaFileList& mediaFiles,
                                             QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray, bool keep)
{
    MusicRemoval removal;
    for (const PCMediaFilePtr& record : mediaFiles) {
        if (record)
            removal.remove(record, keep, removedMediaArray);
    }
    removal.finish();
}

bool PCMediaOperation::removeMusic(const QVariantList& musics)
{
    const std::optional<bool> keep = askKeep(musics.size());
    if (!keep)
        return false;
    PCLogControl::outputLog("MediaOperation removeMusic enter count:%d", int(musics.size()));
    const PausedLibraryMonitors paused;
    if (musics.isEmpty())
        return false;
    MusicRemoval removal;
    QList<PCUpdateMediaPtr> removedMediaArray;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QVariant& item : musics) {
        const QString mediaID = item.toMap().value(QStringLiteral("PC_Media_ID")).toString();
        const PCMediaFilePtr song = collection->getMediaFromCollection(mediaID, 0);
        if (!song)
            continue;
        if (removal.remove(song, *keep, removedMediaArray))
            media->deleteThumbnail(mediaID);
    }
    removal.finish();
    PCLogControl::outputLog("MediaOperation removeMusic start refresh UI");
    postMusicRemoved(removedMediaArray);
    PCLogControl::outputLog("MediaOperation:removeMusic:end");
    return true;
}

bool PCMediaOperation::removeMusicGroup(const QVariantList& groups, int groupType)
{
    const std::optional<bool> keep = askKeep(groups.size());
    if (!keep)
        return false;
    const PausedLibraryMonitors paused;
    PCLogControl::outputLog("MediaOperation getAllMediaFiles");
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const MediaFileList songs = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                       VLPredicate::equal(QStringLiteral("mediaClass"), kRemoveSongClass));
    PCLogControl::outputLog("MediaOperation getAllMediaFiles");

    QList<PCUpdateMediaPtr> removedMediaArray;
    if (const char* typeLog = removalGroupLog(groupType)) {
        PCLogControl::outputLog("MediaOperation removeMusicGroup GroupCount:%d, GroupType:%d", int(groups.size()),
                                groupType);
        PCLogControl::outputLog("%s", typeLog);
        QHash<QString, MediaFileList> index;
        for (const PCMediaFilePtr& song : songs) {
            const QString key = removalSongKey(*song, groupType);
            if (!key.isEmpty())
                index[key].append(song);
        }
        PCLogControl::outputLog("%s", typeLog);
        MediaFileList collected;
        for (const QVariant& group : groups)
            collected.append(index.value(removalGroupKey(group.toMap(), groupType)));
        removeMusicMediaFiles(collected, removedMediaArray, *keep);
        PCLogControl::outputLog("MediaOperation:removeMusicGroup:end");
    }
    postMusicRemoved(removedMediaArray);
    return true;
}
