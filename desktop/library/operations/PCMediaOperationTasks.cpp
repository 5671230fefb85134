// The library edits that run as queued tasks: the song update and the
// album and playlist requests.
#include "PCMediaOperation.h"

#include "MediaOp.h"
#include "OBLTaskQueue.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaMonitor.h"
#include "PCOpUpdateSongInfomation.h"

namespace {

std::shared_ptr<MediaOp> queueMediaOp(qint32 type, const QVariantMap& parameters, bool importHeld = false)
{
    auto task = std::make_shared<MediaOp>();
    task->set_MediaOpType(type);
    task->set_dicParam(parameters);
    task->setIsTaskImportRun(importHeld);
    task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
    return task;
}

QVariantMap playlistParameters(const char* listKey, const QVariantList& list, const QString& playlistID)
{
    return {{QLatin1String(listKey), list}, {QStringLiteral("PlaylistID"), playlistID}};
}

QVariantMap albumParameters(const char* listKey, const QVariantList& list, const QString& albumID,
                            const QString& albumName)
{
    return {{QLatin1String(listKey), list}, {QStringLiteral("albumID"), albumID}, {QStringLiteral("albumName"), albumName}};
}

} // namespace

void PCMediaOperation::updateStarted(const MusicInfos& musicArray, const MusicInfos& updateArray, qint64 totalNum)
{
    const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
    for (int index : {PCMediaMonitor::LibraryTask, PCMediaMonitor::ImportingTask}) {
        if (const auto task = monitor->mediaMonitorTask(index))
            task->stopMonitor();
    }
    startProcessingThread();
    if (totalNum <= 0) {
        // Nothing is queued, so nothing else would end the pause or the mark.
        for (int index : {PCMediaMonitor::LibraryTask, PCMediaMonitor::ImportingTask}) {
            if (const auto task = monitor->mediaMonitorTask(index))
                task->resumeMonitor();
        }
        breakProcessingThread();
        return;
    }
    auto task = std::make_shared<PCOpUpdateSongInfomation>(musicArray, updateArray, QString());
    task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
}

void PCMediaOperation::addMusicToNewPlaylist(const QVariantList& musicArray, const QString& playlistID)
{
    queueMediaOp(MediaOp::MusicToNewPlaylist, playlistParameters("MusicArray", musicArray, playlistID));
}

void PCMediaOperation::addMusicToPlaylist(const QVariantList& musicArray, const QString& playlistID)
{
    queueMediaOp(MediaOp::MusicToPlaylist, playlistParameters("MusicArray", musicArray, playlistID));
}

void PCMediaOperation::addMusicGroupToNewPlaylist(const QVariantList& groups, const QString& playlistID)
{
    queueMediaOp(MediaOp::MusicGroupToNewPlaylist, playlistParameters("MusicGroupArray", groups, playlistID));
}

void PCMediaOperation::addMusicGroupToPlaylist(const QVariantList& groups, const QString& playlistID)
{
    queueMediaOp(MediaOp::MusicGroupToPlaylist, playlistParameters("MusicGroupArray", groups, playlistID));
}

void PCMediaOperation::addGalleryToAlbum(const QVariantList& galleryArray, const QString& albumID,
                                         const QString& albumName)
{
    queueMediaOp(MediaOp::GalleryToAlbum, albumParameters("galleryArray", galleryArray, albumID, albumName));
}

void PCMediaOperation::addGalleryToNewAlbum(const QVariantList& galleryArray, const QString& albumID,
                                            const QString& albumName)
{
    queueMediaOp(MediaOp::GalleryToNewAlbum, albumParameters("galleryArray", galleryArray, albumID, albumName));
}

void PCMediaOperation::addGalleryGroupToAlbum(const QVariantList& groups, const QString& albumID,
                                              const QString& albumName)
{
    queueMediaOp(MediaOp::GalleryGroupToAlbum, albumParameters("galleryGroupArray", groups, albumID, albumName));
}

namespace {

QString albumNameOf(const QString& albumID)
{
    if (albumID.isEmpty())
        return {};
    const std::optional<PCPhotoAlbum> album = PCMediaDatabase::sharedPCMediaDatabase()->fetchPhotoAlbumWithAlbumID(albumID);
    return album ? album->albumName() : QString();
}

} // namespace

void PCMediaOperation::addGalleryToAlbum(const QVariantList& galleryArray, const QString& albumID)
{
    addGalleryToAlbum(galleryArray, albumID, albumNameOf(albumID));
}

void PCMediaOperation::addGalleryGroupToAlbum(const QVariantList& groups, const QString& albumID)
{
    addGalleryGroupToAlbum(groups, albumID, albumNameOf(albumID));
}

void PCMediaOperation::addGalleryGroupToNewAlbum(const QVariantList& groups, const QString& albumID,
                                                 const QString& albumName)
{
    queueMediaOp(MediaOp::GalleryGroupToNewAlbum, albumParameters("galleryGroupArray", groups, albumID, albumName),
                 m_isTaskImportRun.load());
}
