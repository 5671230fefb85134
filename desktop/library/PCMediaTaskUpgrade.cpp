// The library's one-time upgrade, run by a refresh while the media database
// is older than 2.3.0: the phone photos' large thumbnails are redrawn, then
// every photo album goes (scans rebuild the albums of what they import).
#include "PCMediaTask.h"
#include "NSImage_QuickLook.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"
#include "QVThumbnailCache.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

bool PCMediaTask::checkDatabaseUpgrade()
{
    if (m_taskType != TaskRefresh)
        return false;
    const int version = PCMediaDatabase::sharedPCMediaDatabase()->getDBVersion();
    if (version >= albumsRebuiltVersion)
        return false;
    if (version < thumbnailFixedVersion)
        PCLogControl::outputLog("%s checkDatabaseUpgrade dbVersion %d < 2.0.60.0", qPrintable(m_taskName), version);
    PCLogControl::outputLog("%s checkDatabaseUpgrade dbVersion %d < 2.3.0", qPrintable(m_taskName), version);
    return true;
}

void PCMediaTask::databaseUpgrade(const PCContextPtr& threadContext)
{
    PCLogControl::outputLog("%s databaseUpgrade", qPrintable(m_taskName));
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const int version = database->getDBVersion();
    if (version >= albumsRebuiltVersion)
        return;
    if (version < thumbnailFixedVersion && fixThumbnail(threadContext))
        database->updateDBVersion20006000();
    // A cancelled repair still lets the albums go: they are rebuilt by the
    // scans whatever the thumbnails' state.
    if (removeAllPhotoAlbums())
        database->updateDBVersion20300000();
}

bool PCMediaTask::fixThumbnail(const PCContextPtr&)
{
    PCLogControl::outputLog("fixThumbnail enter");
    bool succeeded = true;
    int handled = 0;
    try {
        for (const PCMediaFilePtr& record : std::as_const(m_tmpMediaFiles)) {
            if (isCancelled()) {
                PCLogControl::outputLog("fixThumbnail canceled");
                succeeded = false;
                break;
            }
            const QString path = record->mediaPath().value_or(QString());
            advanceProgress(path);
            updateMediaThumbnail(record->mediaID().value_or(QString()), path);
            ++handled;
        }
    } catch (const std::exception& e) {
        PCLogControl::outputLog("fixThumbnail Exception:%s", e.what());
        succeeded = false;
    }
    PCLogControl::outputLog("fixThumbnail exit:%s count:%d", succeeded ? "succeed" : "failed", handled);
    return succeeded;
}

void PCMediaTask::updateMediaThumbnail(const QString& mediaID, const QString& mediaPath)
{
    const QByteArray data = imageData(mediaPath, QSizeF(240, 240));
    if (data.isEmpty() || mediaID.isEmpty())
        return;
    const QString thumbnailPath = QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 1);
    QDir().mkpath(QFileInfo(thumbnailPath).path());
    QSaveFile file(thumbnailPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(data);
    file.commit();
}

bool PCMediaTask::removeAllPhotoAlbums()
{
    PCLogControl::outputLog("removeAllPhotoAlbums enter");
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    bool succeeded = true;
    try {
        database->beginTransaction();
        const bool removed = database->removeAllPhotoAlbums();
        // A failed write must not be recorded as done: the next refresh
        // tries again.
        succeeded = database->commit() && removed;
    } catch (const std::exception& e) {
        PCLogControl::outputLog("removeAllPhotoAlbums Exception:%s", e.what());
        succeeded = false;
    }
    PCLogControl::outputLog("removeAllPhotoAlbums exit:%s ", succeeded ? "succeed" : "failed");
    return succeeded;
}

bool PCMediaTask::fillAlbumIDforPhotoAlbumIDs()
{
    PCLogControl::outputLog("fillAlbumIDforPhotoAlbumIDs enter");
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const QList<PCPhotoAlbum> albums = database->fetchAllPhotoAlbums();
    for (const PCPhotoAlbum& album : albums) {
        if (!database->updatePhotoAlbumIDs(album.albumID(), album.albumName()))
            PCLogControl::outputLog("fillAlbumIDforPhotoAlbumIDs UPDATE photoAlbumIDs for %s:%s failed",
                                    qPrintable(album.albumID()), qPrintable(album.albumName()));
    }
    PCLogControl::outputLog("fillAlbumIDforPhotoAlbumIDs exit:%s count:%d", "succeed", int(albums.size()));
    return true;
}
