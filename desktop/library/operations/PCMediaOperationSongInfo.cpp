// Song information: the dialog over selected songs or groups, its result
// handed to the queued update task, and the media operations object's share
// of the background album-cover pass (pausing it, storing the covers found,
// recording each song's outcome).
#include "PCMediaOperation.h"

#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLUserDefaults.h"
#include "PCAudioParser.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceTask.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicInfo.h"
#include "PCMusicPlaylistIDs.h"
#include "QVMessageBox.h"
#include "QVSongInfoDialogs.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QFile>
#include <QImage>

namespace {

// Cover outcomes of the musicAlbumThumbnail table.
constexpr int kCoverStored = 1;
constexpr int kCoverNone = 2;
constexpr int kCoverPresent = 3;

QList<PCMediaFilePtr> songInfoFetch(const QList<VLPredicate>& terms, int fetchLimit = 0)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                  terms.size() == 1 ? terms.first() : VLPredicate::andOf(terms), {}, fetchLimit);
}

// The refusal while a task is queued: its waiting text is the message.
// A save waits for nothing but the library's own imports and refreshes: the
// queue cancels those for it and rescans after it. Any other task refuses
// the save, which the box says.
bool songInfoSaveIsRefused()
{
    return MessageBody::sharedMessageBody()->isTaskRunExceptImport();
}

void showSongInfoRefusal()
{
    const QString message = MessageBody::sharedMessageBody()->loadingMessageBodyFromTaskExceptImport();
    const QString title = OBLLocalization::localizedString(QStringLiteral("Unable_Update_Song_Information"), {},
                                                           QStringLiteral("Unable to update song information"));
    QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, message, message);
}

void storeSongInfoOperationName()
{
    OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody),
                               OBLLocalization::localizedString(QStringLiteral("UPDATESONG"), {}, QLatin1String("")));
    OBLUserDefaults::synchronize();
}

void postSongInfoMusicDirty()
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
}

} // namespace

std::shared_ptr<PCMusicInfo> PCMediaOperation::musicInfoWithMediaFile(const PCMediaFile& mediaFile)
{
    auto row = std::make_shared<PCMusicInfo>();
    row->musicUUID = mediaFile.mediaID().value_or(QString());
    row->musicPath = mediaFile.mediaPath().value_or(QString());
    row->musicName = mediaFile.mediaName().value_or(QString());
    row->musicTrackNumber =
        mediaFile.mediaTrackNumber() ? QString::number(*mediaFile.mediaTrackNumber()) : QString();
    row->musicAlbum = mediaFile.mediaAlbum().value_or(QString());
    row->musicArtist = mediaFile.mediaArtist().value_or(QString());
    row->musicGenre = mediaFile.mediaGenre().value_or(QString());
    // The store keeps no year: the song's own tag gives it, so that the
    // dialog shows it and an unchanged year is not written back.
    PCAudioParser parser;
    if (!row->musicPath.isEmpty() && parser.isAdmitted() && parser.open(row->musicPath)) {
        bool isNumber = false;
        const int year = parser.getAudioYear().toInt(&isNumber);
        if (isNumber && year > 0)
            row->musicYear = QString::number(year);
    }
    row->musicOriginalName = row->musicName;
    row->musicOriginalAlbum = row->musicAlbum;
    row->musicOriginalArtist = row->musicArtist;
    row->musicOriginalGenre = row->musicGenre;
    row->musicOriginalTrackNumber = row->musicTrackNumber;
    row->musicOriginalYear = row->musicYear;
    // The update task tells a shown placeholder from a typed value by these.
    row->oldMusicName = row->musicName;
    row->oldMusicAlbum = row->musicAlbum;
    row->oldMusicArtist = row->musicArtist;
    row->oldMusicGenre = row->musicGenre;
    row->oldMusicTrackNumber = row->musicTrackNumber;
    return row;
}

bool PCMediaOperation::getMusicInformation(const QList<SongInfoItem>& musicArray)
{
    PCLogControl::outputLog("enter:songInformation in:PCMediaOperation method:-(BOOL)getMusicInformation:(NSArray*)musicArray");
    MusicInfos rows;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const SongInfoItem& item : musicArray) {
        PCMediaFilePtr record;
        if (const auto* file = std::get_if<PCMediaFilePtr>(&item))
            record = *file;
        else
            record = collection->getMediaFromCollection(
                std::get<QVariantMap>(item).value(QStringLiteral("PC_Media_ID")).toString(), 0);
        if (record)
            rows.append(musicInfoWithMediaFile(*record));
    }
    PCLogControl::outputLog("musicQueryArray.count:%i", int(rows.size()));
    OBLMainThread::async([this, rows] { getMusicInformationInMainThread(rows); });
    return true;
}

void PCMediaOperation::getMusicInformationInMainThread(const MusicInfos& rows)
{
    QVSongInfoDialogs* const dialogs = QVSongInfoDialogs::shared();
    if (!dialogs)
        return;
    const auto dialog = dialogs->makeSongInfoDialog(rows);
    {
        const std::scoped_lock lock(m_songInfoLock);
        m_songInfoViewController = dialog;
        m_songInfoRowCount = rows.size();
    }
    dialogs->runModal(dialog);
}

std::shared_ptr<QVSongInfoDialog> PCMediaOperation::songInfoViewController() const
{
    const std::scoped_lock lock(m_songInfoLock);
    return m_songInfoViewController;
}

qint64 PCMediaOperation::songInfoRowCount() const
{
    const std::scoped_lock lock(m_songInfoLock);
    return m_songInfoRowCount;
}

void PCMediaOperation::updateMusicInformation()
{
    std::shared_ptr<QVSongInfoDialog> dialog;
    qint64 rowCount = 0;
    {
        // The slot empties here on every way out.
        const std::scoped_lock lock(m_songInfoLock);
        dialog = std::exchange(m_songInfoViewController, nullptr);
        rowCount = std::exchange(m_songInfoRowCount, 0);
    }
    if (!dialog || !dialog->isSaved())
        return;
    if (songInfoSaveIsRefused()) {
        showSongInfoRefusal();
        return;
    }
    storeSongInfoOperationName();
    const MusicInfos updated = dialog->updatedMusicArray();
    updateStarted(updated, dialog->chagedMusicArray(), rowCount);
    if (!updated.isEmpty())
        postSongInfoMusicDirty();
}

bool PCMediaOperation::getMusicGroupInformation(const QVariantList& musicGroupArray)
{
    PCLogControl::outputLog(
        "enter:songInformation in:PCMediaOperation method:-(BOOL)getMusicGroupInformation:(NSArray*)musicGroupArray");
    const MusicInfos rows = getGroupsContents(musicGroupArray);
    PCLogControl::outputLog("musicQueryArray.count:%i", int(rows.size()));
    if (rows.isEmpty()) {
        PCLogControl::outputLog("error error:musicQueryArray.count:%i", int(rows.size()));
        return true;
    }
    QVSongInfoDialogs* const dialogs = QVSongInfoDialogs::shared();
    const std::optional<MusicInfos> saved = dialogs ? dialogs->runGroupSongInfo(rows) : std::nullopt;
    if (!saved)
        return true;
    if (songInfoSaveIsRefused()) {
        showSongInfoRefusal();
        return false;
    }
    storeSongInfoOperationName();
    // The older window tells only which rows it updated: they are the songs
    // to write and the changed ones alike, and their count is the total.
    const MusicInfos& updated = *saved;
    updateStarted(updated, updated, updated.size());
    if (!updated.isEmpty())
        postSongInfoMusicDirty();
    return true;
}

PCMediaOperation::MusicInfos PCMediaOperation::getGroupsContents(const QVariantList& groups)
{
    MusicInfos rows;
    const auto addRecords = [&rows](const QList<PCMediaFilePtr>& records) {
        for (const PCMediaFilePtr& record : records)
            rows.append(musicInfoWithMediaFile(*record));
    };
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        const QString name = group.value(QStringLiteral("PC_Group_Name")).toString();
        const QString extend = group.value(QStringLiteral("PC_Group_Extend")).toString();
        switch (group.value(QStringLiteral("PC_Group_Type")).toInt()) {
        case 14: {
            const auto collection = PCMediaCollection::sharedPCMediaCollection();
            for (const PCMusicPlaylistIDs& member :
                 PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(extend)) {
                if (const PCMediaFilePtr song = collection->getMediaFromCollection(member.musicID(), 0))
                    rows.append(musicInfoWithMediaFile(*song));
            }
            break;
        }
        case 16:
            addRecords(songInfoFetch({VLPredicate::equal(QStringLiteral("mediaAlbum"), name)}));
            break;
        case 17:
            addRecords(songInfoFetch({VLPredicate::equal(QStringLiteral("mediaGenre"), name)}));
            break;
        case 19:
            addRecords(songInfoFetch({VLPredicate::equal(QStringLiteral("mediaArtist"), name)}));
            break;
        case 20:
            addRecords(songInfoFetch({VLPredicate::equal(QStringLiteral("mediaAlbum"), name),
                                      VLPredicate::equal(QStringLiteral("mediaGenre"), extend)}));
            break;
        default:
            // 13 included: the older pages name no field its songs share.
            break;
        }
    }
    return rows;
}

void PCMediaOperation::getMp3GraceNoteArray(const QList<PCMusiceNode>& items)
{
    std::shared_ptr<PCGracnoteTaskMgr> manager;
    {
        const std::scoped_lock lock(m_gracenoteLock);
        if (!m_gracenoteTaskMgr) {
            m_gracenoteTaskMgr = PCGracnoteTaskMgr::make();
            if (m_gracenoteTaskMgr)
                m_gracenoteTaskMgr->setDelegate(this);
        }
        manager = m_gracenoteTaskMgr;
    }
    if (!manager) {
        PCLogControl::outputLog("OBL:BackgroundThumbnail:%s", "no recognizer");
        return;
    }
    manager->setGracenoteMgrFrom(2);
    manager->startQuery(items);
}

void PCMediaOperation::stopGetMp3GraceNote()
{
    std::shared_ptr<PCGracnoteTaskMgr> manager;
    {
        const std::scoped_lock lock(m_gracenoteLock);
        manager = m_gracenoteTaskMgr;
    }
    // Outside the lock: the workers' callbacks may be asking for it.
    if (manager)
        manager->stopQuery();
}

void PCMediaOperation::removeGracenoteCacheFile()
{
    std::shared_ptr<PCGracnoteTaskMgr> manager;
    {
        const std::scoped_lock lock(m_gracenoteLock);
        manager = m_gracenoteTaskMgr;
    }
    // Without a manager of its own the object borrows one for the clearing.
    if (!manager)
        manager = PCGracnoteTaskMgr::make();
    if (manager)
        manager->clearCache();
}

void PCMediaOperation::setDelegate(std::weak_ptr<PCMediaOperationDelegate> delegate)
{
    const std::scoped_lock lock(m_gracenoteLock);
    m_delegate = std::move(delegate);
}

bool PCMediaOperation::gracenoteTaskNeedPause()
{
    const auto fileManager = PCMTPFileManager::sharedPCMTPFileManager();
    if (PCDeviceTask::sharedPCDeviceTask()->isTaskRunning() || (fileManager && fileManager->isRunning())) {
        PCLogControl::outputLog("OBL:BackgroundThumbnail:%s", "SendToPhone or MtpFile is running,needPause.");
        std::shared_ptr<PCMediaOperationDelegate> delegate;
        {
            const std::scoped_lock lock(m_gracenoteLock);
            delegate = m_delegate.lock();
        }
        if (delegate)
            delegate->setStopGN();
        return true;
    }
    return m_isSongInfoRunning.load();
}

void PCMediaOperation::gracenoteTaskReceived(bool, const GracenoteItem& track)
{
    PCMusicInfo row;
    row.musicUUID = track.musicIdentify;
    row.musicAlbumThumbNail = track.albumThumbnail;
    updateMp3Thumbnail(row);
}

void PCMediaOperation::gracenoteTaskFinished(const QList<PCMusiceNode>& items)
{
    // A song whose cover was stored keeps that outcome: the table refuses a
    // second one.
    if (!items.isEmpty())
        PCMediaDatabase::sharedPCMediaDatabase()->insertThumbnail(items.first().musicID, kCoverNone);
}

void PCMediaOperation::gracenoteFailed(const QString& failure)
{
    if (failure.contains(QLatin1String("timeout")))
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
            QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED), QStringLiteral("Fail")));
}

void PCMediaOperation::updateMp3Thumbnail(const PCMusicInfo& musicInfo)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString& mediaID = musicInfo.musicUUID;
    if (musicInfo.musicAlbumThumbNail.isEmpty()) {
        media->insertThumbnail(mediaID, kCoverNone);
        return;
    }
    const QString bigPath = QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 1);
    if (bigPath.isEmpty())
        return;
    if (QFile::exists(bigPath)) {
        media->insertThumbnail(mediaID, kCoverPresent);
        return;
    }
    const QImage cover = QImage::fromData(musicInfo.musicAlbumThumbNail);
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    cache->addThumbnail(scaledImageToCoverSize(cover, QSizeF(160, 160)), mediaID, 1);
    cache->addThumbnail(scaledImageToCoverSize(cover, QSizeF(80, 80)), mediaID, 0);

    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto context = store->getManagedObjectContextForCurrentThread();
    const QList<PCMediaFilePtr> found = songInfoFetch({VLPredicate::equal(QStringLiteral("mediaID"), mediaID)}, 1);
    if (found.isEmpty()) {
        // The song left the library meanwhile: its cover goes with it.
        cache->removeThumbnailByMediaUUIDs({mediaID});
        return;
    }
    const PCMediaFilePtr record = found.first();
    record->setMediaThumbnail(1);
    store->updateMediaFile(record);
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
    store->save(context, nullptr);
    media->insertThumbnail(mediaID, kCoverStored);
}
