#include "PCOpUpdateSongInfomation.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "PCAudioParser.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCMediaResult.h"
#include "PCMesssageTransition.h"
#include "PCMusicInfo.h"
#include "PCMusicPlaylistIDs.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>

#include <atomic>

namespace {

std::atomic<qint64> songUpdateTotal{0};
constexpr int songMusicCollection = 0;
constexpr qint64 songMediaKind = 0;

using UpdateList = QList<std::shared_ptr<PCUpdateMedia>>;

// The texts the tag reader shows for a missing tag: never written back
// unless the user typed them in place of something else.
bool isSongPlaceholder(const QString& text)
{
    for (const char* key : {"UnknownAlbum", "UnknownArtist", "UnknownGenres", "Unknown"}) {
        if (text == QLatin1String(key) || text == OBLLocalization::localizedString(QLatin1String(key)))
            return true;
    }
    return false;
}

// The value to write, or nothing to leave the tag as it is.
std::optional<QString> songTagValue(const QString& value, const QString& before)
{
    if (value.isEmpty())
        return std::nullopt;
    if (value == before && isSongPlaceholder(value))
        return std::nullopt;
    return value;
}

QImage coverScaled(const QImage& cover, int side)
{
    return cover.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

void forEachPhone(const std::function<void(PCDeviceSyncDatabase&)>& work)
{
    for (const PCDeviceSyncDatabasePtr& phone : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        if (phone && phone->isOpen())
            phone->executeSqlIngBlock(work);
    }
}

void resumeSongMonitors()
{
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (int index : {PCMediaMonitor::LibraryTask, PCMediaMonitor::ImportingTask}) {
        if (const auto task = monitor->mediaMonitorTask(index))
            task->resumeMonitor();
    }
}

} // namespace

qint64 PCOpUpdateSongInfomation::totalNumber()
{
    return songUpdateTotal.load();
}

void PCOpUpdateSongInfomation::main()
{
    PCLogControl::outputLog("PCOpUpdateSongInfomation main enter");
    // Whatever ends the run, whoever waits for the library's processing
    // mark must not wait for ever.
    struct ProcessingMark
    {
        ~ProcessingMark() { PCMediaOperation::sharedPCMediaOperation()->breakProcessingThread(); }
    } processingMark;
    try {
        updateSongInfo(musicArray());
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("PCOpUpdateSongInfomation %s", exception.what());
    }
    PCLogControl::outputLog("PCOpUpdateSongInfomation main exit");
}

bool PCOpUpdateSongInfomation::writeTags(const PCMusicInfo& song)
{
    PCAudioParser parser;
    if (!parser.isAdmitted() || !parser.open(song.musicPath))
        return false;
    if (const auto title = songTagValue(song.musicName, song.oldMusicName))
        parser.setAudioTitle(*title);
    if (const auto album = songTagValue(song.musicAlbum, song.oldMusicAlbum))
        parser.setAudioAlbum(*album);
    if (const auto artist = songTagValue(song.musicArtist, song.oldMusicArtist))
        parser.setAudioArtist(*artist);
    if (const auto genre = songTagValue(song.musicGenre, song.oldMusicGenre))
        parser.setAudioGenre(*genre);
    bool isNumber = false;
    const int track = song.musicTrackNumber.toInt(&isNumber);
    // A total typed with the number ("2/3") is written with it; without
    // one the file keeps the total it has.
    const int total = song.musicTrackCount.toInt();
    if (isNumber && track > 0 && total > 0)
        parser.setAudioTrackNumber(unsigned(track), unsigned(total));
    else if (isNumber && track >= 0)
        parser.setAudioTrackNumber(unsigned(track));
    // The year the catalogue gave; a song without one keeps its own.
    const int year = song.musicYear.toInt(&isNumber);
    if (isNumber && year > 0 && song.musicYear != song.musicOriginalYear)
        parser.setAudioYear(unsigned(year));
    const bool saved = parser.save();
    PCLogControl::outputLog(saved ? "update success!" : "update failed!");
    return saved;
}

void PCOpUpdateSongInfomation::updateSongInfo(const Songs& songs)
{
    songUpdateTotal = songs.size();
    UpdateList updated;
    UpdateList failed;
    QList<PCMapItem> refreshed;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();

    if (!songs.isEmpty()) {
        QHash<QString, QStringList> playlistsOfSong;
        for (const PCMusicPlaylistIDs& membership : database->fetchMusicPlaylistIDs()) {
            QStringList& playlists = playlistsOfSong[membership.musicID()];
            if (!playlists.contains(membership.playlistID()))
                playlists.append(membership.playlistID());
        }
        QSet<QString> changedIDs;
        for (const auto& song : updateArray()) {
            if (song)
                changedIDs.insert(song->musicUUID);
        }
        const PCContextPtr context = store->contextForCurrentThread();
        if (!procBarVC())
            startProgressBar();
        QStringList touchedPlaylists;
        const QString progressText =
            OBLLocalization::localizedString(QStringLiteral("UPDATING_CONTENT"), {}, QStringLiteral("Updating song information"));
        qint64 position = 0;
        for (const auto& songPtr : songs) {
            if (isCancelled())
                break;
            ++position;
            notifyImportProgress(position, songs.size(), progressText);
            if (!songPtr)
                continue;
            const PCMusicInfo& song = *songPtr;
            const auto record = std::make_shared<PCUpdateMedia>(song.musicUUID, songMediaKind);
            if (!writeTags(song)) {
                failed.append(record);
                continue;
            }
            PCMediaData::sharedPCMediaData()->readMediaData(song.musicUUID, song.musicPath);
            const PCMediaFilePtr mediaFile = store->updateMediaFile(context, song.musicPath, true);
            if (!mediaFile)
                continue;
            if (changedIDs.contains(song.musicUUID)) {
                updated.append(record);
                refreshed.append(mediaFile);
            }
            if (!QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(song.musicUUID, 1))) {
                const QImage cover = QImage::fromData(song.musicAlbumThumbNail);
                const auto thumbnails = QVThumbnailCache::sharedQVThumbnailCache();
                bool accepted = false;
                if (!cover.isNull()) {
                    thumbnails->addThumbnail(coverScaled(cover, 160), song.musicUUID, 1);
                    accepted = thumbnails->addThumbnail(coverScaled(cover, 80), song.musicUUID, 0);
                }
                const auto found =
                    store->fetchMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaID"), song.musicUUID), {}, 1);
                if (!found.isEmpty()) {
                    const PCMediaFilePtr item = found.first();
                    item->setMediaThumbnail(accepted ? 1 : 0);
                    // The record keeps what the file now says where the
                    // song record has no value.
                    if (!song.musicName.isEmpty())
                        item->setMediaName(song.musicName);
                    if (!song.musicAlbum.isEmpty())
                        item->setMediaAlbum(song.musicAlbum);
                    if (!song.musicArtist.isEmpty())
                        item->setMediaArtist(song.musicArtist);
                    bool isNumber = false;
                    const int track = song.musicTrackNumber.toInt(&isNumber);
                    if (isNumber)
                        item->setMediaTrackNumber(track);
                    store->updateMediaFile(item);
                    collection->clearMediaCollection(songMusicCollection);
                    store->save(context, nullptr);
                }
            }
            for (const QString& playlistID : playlistsOfSong.value(song.musicUUID)) {
                if (!touchedPlaylists.contains(playlistID))
                    touchedPlaylists.append(playlistID);
            }
            const double mediaDate =
                mediaFile->mediaDate() ? mediaFile->mediaDate()->toMSecsSinceEpoch() / 1000.0 : 0.0;
            forEachPhone([&](PCDeviceSyncDatabase& db) {
                QString phonePlaylist;
                {
                    auto rows = db.executeQuery(QStringLiteral("SELECT playlistID FROM devicePlaylistIDs WHERE musicID = ?"),
                                                {song.musicUUID});
                    if (rows && rows->next())
                        phonePlaylist = rows->stringForColumnIndex(0);
                }
                if (!phonePlaylist.isEmpty())
                    db.updatePlaylistModifyDate(phonePlaylist);
                bool mapped = false;
                {
                    auto rows = db.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE localFileID = ?"),
                                                {song.musicUUID});
                    mapped = rows && rows->next();
                }
                if (mapped)
                    db.updateLocalDevice(mediaDate, song.musicUUID);
            });
        }
        for (const QString& playlistID : std::as_const(touchedPlaylists)) {
            database->updatePlaylistModifyDate(playlistID, false);
            forEachPhone([&playlistID](PCDeviceSyncDatabase& db) { db.updatePlaylistModifyDate(playlistID); });
        }
        collection->clearMediaCollection(songMusicCollection);
        store->save(context, nullptr);
    }
    if (!refreshed.isEmpty())
        PCMapPool::sharedPCMapPool()->updateMediasMapStatus(refreshed, true);

    QVariantMap result{{QStringLiteral("UpdatedMusic"), QVariant::fromValue(updated)},
                       {QStringLiteral("FailedMusic"), QVariant::fromValue(failed)}};
    finishProgressBar();
    OBLMainThread::async([result] { updateFinished(result); });
    if (!updated.isEmpty())
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 1));
}

void PCOpUpdateSongInfomation::updateFinished(const QVariantMap& result)
{
    const UpdateList updated = result.value(QStringLiteral("UpdatedMusic")).value<UpdateList>();
    const UpdateList failed = result.value(QStringLiteral("FailedMusic")).value<UpdateList>();
    const QString success = QString::asprintf("%ld", long(updated.size()));
    const QString total = QString::asprintf("%ld", long(totalNumber()));
    QString message;
    if (!failed.isEmpty()) {
        message = PCMesssageTransition::messageTransition(
            OBLLocalization::localizedString(QStringLiteral("Songinformationupdated_Text1")),
            {{QStringLiteral("[SUCCESSNUMBER]"), success},
             {QStringLiteral("[TOTALNUMBER]"), total},
             {QStringLiteral("[FAILEDNUMBER]"), QString::asprintf("%ld", long(failed.size()))}});
    } else {
        message = PCMesssageTransition::messageTransition(
            OBLLocalization::localizedString(QStringLiteral("Songinformationupdated_Text2")),
            {{QStringLiteral("[SUCCESSNUMBER]"), success}, {QStringLiteral("[TOTALNUMBER]"), total}});
    }
    QVMessageBox::sharedQVMessageBox()->messageBox(
        OBLLocalization::localizedString(QStringLiteral("Songinformationupdated_Title")), QVMessageBox::StyleOK,
        message, message);
    auto refreshedResult = std::make_shared<PCMediaResult>();
    refreshedResult->setUpdatedArray(updated);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"), refreshedResult));
    resumeSongMonitors();
}
