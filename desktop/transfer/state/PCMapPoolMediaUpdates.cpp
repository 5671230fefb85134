// The pool's partial updates of songs, photos and videos.
#include "PCMapPool.h"

#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMapPoolTable.h"
#include "PCMediaResult.h"
#include "PCMusicContent.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kUpdateMusicTrack = QStringLiteral("object.item.audioItem.musicTrack");
const QString kUpdatePhoto = QStringLiteral("object.item.imageItem.photo");
const QString kUpdateMovie = QStringLiteral("object.item.videoItem.movie");

enum ItemKind : std::size_t { LibraryItem = 0, GalleryItem = 1, MusicItem = 2 };

QString idOfItem(const PCMapItem& item)
{
    switch (item.index()) {
    case LibraryItem:
        if (const auto& f = std::get<LibraryItem>(item))
            return f->mediaID().value_or(QString());
        break;
    case GalleryItem:
        if (const auto& g = std::get<GalleryItem>(item))
            return g->gallaryID();
        break;
    case MusicItem:
        if (const auto& m = std::get<MusicItem>(item))
            return m->musicUUID();
        break;
    }
    return {};
}

QString pathOfItem(const PCMapItem& item)
{
    switch (item.index()) {
    case LibraryItem:
        if (const auto& f = std::get<LibraryItem>(item))
            return f->mediaPath().value_or(QString());
        break;
    case GalleryItem:
        if (const auto& g = std::get<GalleryItem>(item))
            return g->galleryPath();
        break;
    case MusicItem:
        if (const auto& m = std::get<MusicItem>(item))
            return m->musicPath();
        break;
    }
    return {};
}

bool isGalleryClass(const QString& mediaClass)
{
    return mediaClass == kUpdatePhoto || mediaClass == kUpdateMovie;
}

// The library's other items of the same kind, byte size and file name (the
// duplicates that share one phone copy).
QList<PCMediaFilePtr> relatedItemsOf(const QString& id, const QString& path, qint64 size, bool song)
{
    const VLPredicate bySize = VLPredicate::equal(QStringLiteral("mediaSize"), size);
    const VLPredicate byClass =
        song ? VLPredicate::equal(QStringLiteral("mediaClass"), kUpdateMusicTrack)
             : (VLPredicate::equal(QStringLiteral("mediaClass"), kUpdateMovie) ||
                VLPredicate::equal(QStringLiteral("mediaClass"), kUpdatePhoto));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QString name = QFileInfo(path).fileName();
    QList<PCMediaFilePtr> related;
    for (const PCMediaFilePtr& candidate :
         store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), bySize && byClass)) {
        if (candidate->mediaID().value_or(QString()).compare(id, Qt::CaseInsensitive) == 0)
            continue;
        if (QFileInfo(candidate->mediaPath().value_or(QString())).fileName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        related.append(candidate);
    }
    return related;
}

int libraryStatus(const PCMediaFilePtr& item, bool song)
{
    return PCDatabaseOperation::getMediaFileStatus(
        item, item->mediaID().value_or(QString()), item->mediaPath().value_or(QString()),
        song ? PCDatabaseOperation::mapTypeMusic : PCDatabaseOperation::mapTypeGallery);
}

// The related entry reported to the pages, in the kind of the items handed in.
PCMapItem relatedEntry(std::size_t kind, const PCMediaFilePtr& related, int status)
{
    if (kind == GalleryItem) {
        auto item = std::make_shared<PCGalleryContent>();
        item->setGallaryID(related->mediaID().value_or(QString()));
        item->setGalleryMapStatus(status);
        return item;
    }
    if (kind == MusicItem) {
        auto item = std::make_shared<PCMusicContent>();
        item->setMusicUUID(related->mediaID().value_or(QString()));
        item->setMusicMapStatus(status);
        return item;
    }
    return related;
}

PCPartialMapChange partialChange(const QList<PCMapItem>& items, const QList<PCMapItem>& related)
{
    PCPartialMapChange change{items, {}};
    QSet<QString> handedIn;
    for (const PCMapItem& item : items)
        handedIn.insert(idOfItem(item).toCaseFolded());
    for (const PCMapItem& item : related) {
        if (!handedIn.contains(idOfItem(item).toCaseFolded()))
            change.relatedUpdateArray.append(item);
    }
    return change;
}

void saveLibrary()
{
    OBLError error;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    if (!store->save(store->getManagedObjectContextForCurrentThread(), &error))
        PCLogControl::outputLogFormat(0, "CoreData save error.");
}

} // namespace

struct PCMapPool::MissingItem
{
    PCMapItem item;
    bool song = false;
};

void PCMapPool::updateMediaMapStatus(const QString& mediaID)
{
    if (mediaID.isEmpty() || !usablePhone(false))
        return;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                               VLPredicate::equal(QStringLiteral("mediaID"), mediaID));
    if (!found.isEmpty())
        updateMediasMapStatus(QList<PCMapItem>{found.first()}, true);
}

void PCMapPool::updateGalleryMapStatus(const QString& mediaID)
{
    if (mediaID.isEmpty() || !usablePhone(false))
        return;
    if (const PCMediaFilePtr item = PCMapPool::mediaFromCollection(mediaID, 1))
        updateMediasMapStatus(QList<PCMapItem>{item}, false);
}

void PCMapPool::updateMediasMapStatus(const QList<PCMapItem>& items, bool updateRelationMedia)
{
    updateItems(items, updateRelationMedia, false);
}

void PCMapPool::updateMusicStatusInPlaylist(const QList<PCMapItem>& items, bool updateRelationMedia)
{
    updateItems(items, updateRelationMedia, true);
}

// Both walks: inPlaylist stores every song's status and always announces
// (after a playlist was sent), the other stores and announces changes only.
void PCMapPool::updateItems(const QList<PCMapItem>& items, bool updateRelationMedia, bool inPlaylist)
{
    const PCSyncDevicePtr phone = usablePhone(false);
    if (!phone)
        return;
    const QString uuid = phone->deviceUUID();
    PCLogControl::outputLog("updateMediasMapStatus:updateCount[%ld]", long(items.size()));
    if (items.isEmpty()) {
        PCLogControl::outputLog("updateMediasMapStatus end");
        return;
    }
    const std::size_t kind = items.first().index();
    if (inPlaylist && kind == GalleryItem) {
        PCLogControl::outputLog("updateMediasMapStatus end");
        return;
    }

    QList<PCMapItem> related;
    QList<MissingItem> missing;
    bool changed = false;
    bool songSeen = false;
    bool gallerySeen = false;
    for (const PCMapItem& item : items) {
        if (item.index() != kind || !idOfItem(item).size())
            continue;
        const QString id = idOfItem(item);
        const QString path = pathOfItem(item);
        bool song = kind == MusicItem;
        int status = 0;
        qint64 size = -1;
        if (kind == LibraryItem) {
            const PCMediaFilePtr& file = std::get<LibraryItem>(item);
            const QString mediaClass = file->mediaClass().value_or(QString());
            song = mediaClass == kUpdateMusicTrack;
            if (!song && (inPlaylist || !isGalleryClass(mediaClass)))
                continue;
            status = libraryStatus(file, song);
            size = file->mediaSize().value_or(0);
        } else if (kind == GalleryItem) {
            status = std::get<GalleryItem>(item)->getMediaFileStatus(id, path);
        } else {
            status = std::get<MusicItem>(item)->currentMusicMapStatus(id, path);
            size = std::get<MusicItem>(item)->musicSize();
        }
        (song ? songSeen : gallerySeen) = true;
        Table<int>& table = song ? *m_musicTable : *m_galleryTable;

        if (status == -2) {
            missing.append({item, song});
            continue;
        }
        if (inPlaylist) {
            table.store(uuid, id, status);
            changed = true;
        } else if (!table.storeIfChanged(uuid, id, status)) {
            continue;
        } else {
            changed = true;
        }
        if (!updateRelationMedia)
            continue;
        if (size < 0) {
            const QFileInfo file(path);
            if (!file.isFile())
                continue;
            size = file.size();
        }
        for (const PCMediaFilePtr& duplicate : relatedItemsOf(id, path, size, song)) {
            const int relatedStatus = libraryStatus(duplicate, song);
            const QString relatedID = duplicate->mediaID().value_or(QString());
            if (inPlaylist)
                table.store(uuid, relatedID, relatedStatus);
            else if (!table.storeIfChanged(uuid, relatedID, relatedStatus))
                continue;
            related.append(relatedEntry(kind, duplicate, relatedStatus));
        }
    }

    // One question for all the missing files of this call.
    const QList<MissingItem> asked = missing.isEmpty() ? missing : [&] {
        QList<MissingItem> folderPresent;
        for (const MissingItem& m : std::as_const(missing)) {
            // A file whose folder is gone (a disk not mounted) is not asked
            // about and keeps its status.
            if (QFileInfo(pathOfItem(m.item)).absoluteDir().exists())
                folderPresent.append(m);
        }
        askAndRemoveMissing(folderPresent);
        return folderPresent;
    }();
    if (inPlaylist) {
        // Stored after the question, whatever the answer.
        for (const MissingItem& m : asked)
            (m.song ? *m_musicTable : *m_galleryTable).store(uuid, idOfItem(m.item), -2);
    } else {
        saveLibrary();
    }

    if (inPlaylist) {
        if (kind == MusicItem || songSeen)
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 3));
    } else {
        if (!changed)
            return;
        const auto center = OBLNotificationCenter::defaultCenter();
        if (gallerySeen)
            center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 3));
        if (songSeen)
            center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 3));
    }
    const PCPartialMapChange change = partialChange(items, related);
    PCLogControl::outputLog("+++++++++++++++ relatedUpdateArray count=%d", int(change.relatedUpdateArray.size()));
    postOnMainThread(QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY"), change);
    PCLogControl::outputLog("updateMediasMapStatus end");
}

void PCMapPool::askAndRemoveMissing(const QList<MissingItem>& missing)
{
    if (missing.isEmpty())
        return;
    const QString title = OBLLocalization::localizedString(QStringLiteral("INVALID_PATH_TITLE"), {}, QStringLiteral(""));
    const QString message = OBLLocalization::localizedString(QStringLiteral("IDS_Unexist_File"), {}, QStringLiteral(""));
    if (QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                                                       message, message) != 1)
        return;

    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    QList<PCUpdateMediaPtr> songsOnMain;
    QList<PCUpdateMediaPtr> songsDirect;
    QList<PCUpdateMediaPtr> gallery;
    for (const MissingItem& m : missing) {
        const QString id = idOfItem(m.item);
        PCMediaFilePtr record;
        if (m.item.index() == LibraryItem)
            record = std::get<LibraryItem>(m.item);
        else
            record = PCMapPool::mediaFromCollection(id, m.song ? 0 : 1);
        if (!record)
            continue;
        store->deleteMediaFile(store->getManagedObjectContextForCurrentThread(), record, true);
        const auto change = std::make_shared<PCUpdateMedia>(id, m.song ? 0 : 3);
        if (!m.song) {
            gallery.append(change);
            continue;
        }
        PCDatabaseOperation::updatePlaylistsWithMediaID(id);
        QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({id});
        (m.item.index() == LibraryItem ? songsOnMain : songsDirect).append(change);
    }
    if (!songsOnMain.isEmpty() || !songsDirect.isEmpty())
        PCMapPool::clearMediaCollection(0);
    OBLError error;
    if (store->save(store->getManagedObjectContextForCurrentThread(), &error))
        PCMapPool::clearMediaCollection(0);
    else
        PCLogControl::outputLogFormat(0, "CoreData save error.");

    const auto resultOf = [](const QList<PCUpdateMediaPtr>& removed) {
        auto result = std::make_shared<PCMediaResult>();
        result->setRemovedArray(removed);
        return result;
    };
    const auto center = OBLNotificationCenter::defaultCenter();
    if (!songsOnMain.isEmpty())
        postOnMainThread(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"), resultOf(songsOnMain));
    if (!songsDirect.isEmpty())
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"), resultOf(songsDirect)));
    if (!gallery.isEmpty())
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED"), resultOf(gallery)));
}

void PCMapPool::updateMediasMapStatus(const QList<PCUpdateMediaPtr>& updated, const QList<PCUpdateMediaPtr>& added,
                                      const QList<PCUpdateMediaPtr>& removed)
{
    const PCSyncDevicePtr phone = usablePhone(false);
    if (!phone || (updated.isEmpty() && added.isEmpty() && removed.isEmpty()))
        return;
    const QString uuid = phone->deviceUUID();
    PCLogControl::outputLog("PCMapPool:updateMediasMapStatus:updateCount[%ld]:addCount:[%ld]:removeArray:[%ld]",
                            long(updated.size()), long(added.size()), long(removed.size()));
    bool songsTouched = false;
    bool galleryTouched = false;
    for (const QList<PCUpdateMediaPtr>* list : {&updated, &added}) {
        for (const PCUpdateMediaPtr& change : *list) {
            if (!change || (change->mediaType() != 0 && change->mediaType() != 3))
                continue;
            const bool song = change->mediaType() == 0;
            if (song)
                PCLogControl::outputLog("mappool music lock:updateMediasMapStatus:Add:Remove:1");
            (song ? songsTouched : galleryTouched) = true;
            const PCMediaFilePtr item = PCMapPool::mediaFromCollection(change->mediaID(), song ? 0 : 1);
            if (item)
                (song ? *m_musicTable : *m_galleryTable).store(uuid, change->mediaID(), libraryStatus(item, song));
        }
    }
    for (const PCUpdateMediaPtr& change : removed) {
        if (!change || (change->mediaType() != 0 && change->mediaType() != 3))
            continue;
        const bool song = change->mediaType() == 0;
        (song ? songsTouched : galleryTouched) = true;
        (song ? *m_musicTable : *m_galleryTable).remove(uuid, change->mediaID());
    }
    const auto center = OBLNotificationCenter::defaultCenter();
    if (galleryTouched)
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 3));
    if (songsTouched)
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 3));
    PCLogControl::outputLog("PCMapPool:updateMediasMapStatus:end");
}

bool PCMapPool::fetchGalleryRemoveInDevice()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDeviceSyncDatabasePtr database = phone ? phone->deviceOperation()->deviceSyncDatabase() : nullptr;
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!database || !device)
        return false;
    const QString uuid = phone->deviceUUID();
    bool changed = false;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("select * from localdevice"));
        while (rows && rows->next()) {
            const QString id = rows->stringForColumn(QStringLiteral("localFileID"));
            const QString path = rows->stringForColumn(QStringLiteral("deviceFilePath"));
            if (id.isEmpty() || path.isNull())
                continue;
            const QString suffix = QFileInfo(path).suffix().toLower();
            if (suffix == u"mp3" || suffix == u"wav" || suffix == u"wma")
                continue;
            if (!device->isMediaExistInDevice(path)) {
                m_galleryTable->store(uuid, id, 0);
                changed = true;
            }
        }
    });
    if (changed)
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 3));
    return changed;
}
