// Taking pictures and videos out of the library: single items, albums and
// timeline events, with or without their files; the clean-up of albums and
// album folders left empty; a burst's best shot and its cover mark.
#include "PCMediaOperation.h"

#include "DelectFileToTrash.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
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
#include "PCPhotoAlbumIDs.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kGalleryBurstMark = QStringLiteral("PC_Media_ID_For_Burst_Files");
const QString kGalleryQuovaMark = QStringLiteral("PC_Media_ID_For_Quova_Files");
const QString kGalleryCoverMark = QStringLiteral("_COVER");
constexpr qint64 kGalleryChangeType = 3;
constexpr int kGalleryLogWarning = 1;
// Answers of the removal question.
constexpr int kGalleryAnswerDelete = 1;
constexpr int kGalleryAnswerKeep = 16;
// Delete, keep files, cancel.
constexpr int kGalleryDeleteStyle = QVMessageBox::StyleOK | QVMessageBox::StyleCancel | QVMessageBox::StyleKeep;

// Pauses the library-folder and phone-import-folder monitors while it
// lives, so that the moves and deletions made meanwhile are not taken for
// outside changes.
class GalleryMonitorPause
{
public:
    GalleryMonitorPause() { each(&PCMediaMonitorTask::stopMonitor); }
    ~GalleryMonitorPause() { each(&PCMediaMonitorTask::resumeMonitor); }
    GalleryMonitorPause(const GalleryMonitorPause&) = delete;
    GalleryMonitorPause& operator=(const GalleryMonitorPause&) = delete;

private:
    static void each(void (PCMediaMonitorTask::*step)())
    {
        const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
        for (const int index : {int(PCMediaMonitor::LibraryTask), int(PCMediaMonitor::ImportingTask)}) {
            if (const auto task = monitor->mediaMonitorTask(index))
                (task.get()->*step)();
        }
    }
};

QString galleryText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

// The removal question; the keep flag, or nothing when cancelled.
std::optional<bool> askGalleryRemoval(qsizetype count)
{
    const QString title = galleryText(count == 1 ? "DIALOGTITLE_DELETEITEM" : "DIALOGTITLE_DELETEITEMS");
    const QString message = galleryText(count == 1 ? "DELETE_FILE_WARN" : "DELETE_FILES_WARN");
    const int answer =
        QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(title, kGalleryDeleteStyle, message, message, true);
    if (answer == kGalleryAnswerDelete)
        return false;
    if (answer == kGalleryAnswerKeep)
        return true;
    return std::nullopt;
}

const char* galleryKeepWord(bool keep)
{
    return keep ? "keep" : "delete";
}

void postGalleryResult(const char* name, const std::shared_ptr<PCMediaResult>& result)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), result));
}

std::shared_ptr<PCMediaResult> galleryRemovalResult(PCMediaOperation::ChangeRecords removed,
                                             PCMediaOperation::ChangeRecords updated = {})
{
    auto result = std::make_shared<PCMediaResult>();
    result->setRemovedArray(std::move(removed));
    result->setUpdatedArray(std::move(updated));
    return result;
}

void saveGalleryChanges()
{
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->save(store->getManagedObjectContextForCurrentThread(), nullptr);
}

// The media IDs of item descriptions, burst and highlight-video groups
// walked down to their members.
void collectGalleryIDs(const QVariantList& items, QStringList& ids)
{
    for (const QVariant& entry : items) {
        const QVariantMap item = entry.toMap();
        const QString mediaID = item.value(QStringLiteral("PC_Media_ID")).toString();
        if (mediaID == kGalleryBurstMark)
            collectGalleryIDs(item.value(QStringLiteral("PC_Media_Burst_Files")).toList(), ids);
        else if (mediaID == kGalleryQuovaMark)
            collectGalleryIDs(item.value(QStringLiteral("PC_Media_Quova_Files")).toList(), ids);
        else if (!mediaID.isEmpty())
            ids.append(mediaID);
    }
}

// Where the mark starts in the file name of the path, or -1.
qsizetype coverMarkInFileName(const QString& path, qsizetype& nameStart)
{
    nameStart = path.lastIndexOf(u'/') + 1;
    return path.indexOf(kGalleryCoverMark, nameStart, Qt::CaseInsensitive);
}

// Files that leave the library leave every event with them; while the
// event maker works the events are left to its next run.
void forgetInEvents(const QStringList& mediaIDs)
{
    if (const auto pass = OBLEventEditGate::tryEdit())
        OBLEventDBManager::sharedOBLEventDBManager()->removeItemsFromAllEvents(mediaIDs);
}

} // namespace

bool PCMediaOperation::removeGallery(const PCMediaFilePtr& mediaFile, QStringList* removedMediaIDArray,
                                     ChangeRecords& removedMediaArray, bool keep, bool removeFromEvent)
{
    if (!mediaFile)
        return false;
    const QString mediaID = mediaFile->mediaID().value_or(QString());
    const QString path = mediaFile->mediaPath().value_or(QString());
    // A file that is still there but did not reach the Trash stays in the
    // library, so that the user still sees it.
    if (!keep && QFileInfo::exists(path) && !DelectFileToTrash::delectFileOperation(path)) {
        PCLogControl::outputLogFormat(kGalleryLogWarning,
                                         "PCMediaOperation removeGallery not trashed:%s mediaID:%s", qPrintable(path),
                                         qPrintable(mediaID));
        return false;
    }
    if (removeFromEvent)
        forgetInEvents({mediaID});
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->deleteMediaFile(store->getManagedObjectContextForCurrentThread(), mediaFile, keep, false);
    if (removedMediaIDArray)
        removedMediaIDArray->append(mediaID);
    if (!keep)
        QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({mediaID});
    removedMediaArray.append(std::make_shared<PCUpdateMedia>(mediaID, kGalleryChangeType));
    return true;
}

void PCMediaOperation::removeGroup(const QVariantList& items, ChangeRecords& removedMediaArray, bool keep)
{
    QStringList ids;
    collectGalleryIDs(items, ids);
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    QStringList leaving;
    for (const QString& mediaID : std::as_const(ids)) {
        const PCMediaFilePtr record = collection->getMediaFromCollection(mediaID, 1);
        // An item whose file stayed keeps its events and albums too.
        if (!record || removeGallery(record, nullptr, removedMediaArray, keep, false))
            leaving.append(mediaID);
    }
    if (!leaving.isEmpty()) {
        forgetInEvents(leaving);
        PCMediaDatabase::sharedPCMediaDatabase()->removePhotoAlbumIDsWithPhotoIDs(leaving);
    }
    saveGalleryChanges();
}

void PCMediaOperation::removingGallery(const QVariantList& items, bool keep)
{
    PCLogControl::outputLog("PCMediaOperation removeGallery:%s count:%d", galleryKeepWord(keep), int(items.size()));
    const GalleryMonitorPause pause;
    ChangeRecords removed;
    removeGroup(items, removed, keep);
    const QStringList removedAlbums = removeEmptyAlbums();
    const auto result = galleryRemovalResult(removed);
    postGalleryResult(PC_NOTIFICATION_GALLERYREFRESHED, result);
    if (!removedAlbums.isEmpty())
        postGalleryResult(PC_NOTIFICATION_REMOVEALBUM, result);
}

bool PCMediaOperation::removeGallery(const QVariantList& items)
{
    const auto keep = askGalleryRemoval(items.size());
    if (!keep)
        return false;
    removingGallery(items, *keep);
    return true;
}

bool PCMediaOperation::removeGalleryGroup(const QVariantList& groups)
{
    const auto keep = askGalleryRemoval(groups.size());
    if (!keep)
        return false;
    removingGalleryGroup(groups, *keep);
    return true;
}

bool PCMediaOperation::removeEvent(const QVariantList& items, const QStringList& eventFiles, const QString& eventId)
{
    const auto keep = askGalleryRemoval(items.size());
    if (!keep)
        return false;
    if (!removeFromEventFirst(eventFiles, eventId))
        return false;
    removingGallery(items, *keep);
    return true;
}

bool PCMediaOperation::removeEvent_inFinderOperation(const QVariantList& items, const QStringList& eventFiles,
                                                     const QString& eventId)
{
    if (items.isEmpty() || eventId.isEmpty())
        return false;
    if (!removeFromEventFirst(eventFiles, eventId))
        return false;
    removingGallery(items, true);
    return true;
}

bool PCMediaOperation::removeFromEventFirst(const QStringList& eventFiles, const QString& eventId)
{
    // The event store is written before the library lets the files go: a
    // store that refuses the change leaves the files both in the event and
    // in the library, never gone from the library while the event holds them.
    const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventId);
    if (!event || event->removeFiles(eventFiles))
        return true;
    PCLogControl::outputLogFormat(kGalleryLogWarning,
                                  "PCMediaOperation removeEvent: the event %s kept its files; nothing removed",
                                  qPrintable(eventId));
    return false;
}

void PCMediaOperation::removingGalleryGroup(const QVariantList& groups, bool keep)
{
    PCLogControl::outputLog("PCMediaOperation removeGalleryGroup:%s count:%d", galleryKeepWord(keep),
                            int(groups.size()));
    const GalleryMonitorPause pause;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto events = OBLEventManager::sharedOBLEventManager();
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    ChangeRecords removed;
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        const QString groupID = group.value(QStringLiteral("PC_Group_ID")).toString();
        switch (group.value(QStringLiteral("PC_Group_Type")).toInt()) {
        case 0: {
            const QStringList albumIDs = group.value(QStringLiteral("contentType")).toInt() == 1
                                             ? group.value(QStringLiteral("allUUIDS")).toStringList()
                                             : QStringList{groupID};
            media->beginTransaction();
            QStringList photoIDs;
            for (const QString& albumID : albumIDs) {
                for (const PCPhotoAlbumIDs& member : media->fetchPhotoAlbumIDsWithAlbumID(albumID))
                    photoIDs.append(member.photoID());
            }
            QStringList leaving;
            for (const QString& photoID : std::as_const(photoIDs)) {
                const PCMediaFilePtr record = collection->getMediaFromCollection(photoID, 1);
                if (!record || removeGallery(record, nullptr, removed, keep, false))
                    leaving.append(photoID);
            }
            if (!leaving.isEmpty())
                forgetInEvents(leaving);
            QStringList folders;
            for (const QString& albumID : albumIDs) {
                folders.append(media->queryAlbumPathWithID(albumID));
                media->removePhotoAlbumIDsWithAlbumID(albumID);
                media->removePhotoAlbum(albumID);
            }
            media->commit();
            // The folders go after the commit: nothing on disk waits for the
            // database's lock.
            removeEmptyFolders(folders);
            saveGalleryChanges();
            break;
        }
        case 1: {
            media->beginTransaction();
            QStringList removedIDs;
            if (const auto event = events->queryEventByUUID(groupID)) {
                QList<PCMediaFilePtr> items;
                event->enumerateItemsWithOrder(2, [&items](const PCMediaFilePtr& item, bool&) { items.append(item); });
                for (const PCMediaFilePtr& item : std::as_const(items))
                    removeGallery(item, &removedIDs, removed, keep, false);
                if (!removedIDs.isEmpty()) {
                    forgetInEvents(removedIDs);
                    media->removePhotoAlbumIDsWithPhotoIDs(removedIDs);
                }
            }
            media->commit();
            saveGalleryChanges();
            removeEmptyAlbums();
            break;
        }
        default:
            break;
        }
    }
    postGalleryResult(PC_NOTIFICATION_GALLERYREFRESHED, galleryRemovalResult(removed));
}

bool PCMediaOperation::removeGalleryAlbum(const QVariantList& groups)
{
    const bool one = groups.size() == 1;
    const QString title = galleryText(one ? "Mac_DELETE_ALBUM_TITLE" : "Mac_DELETE_ALBUMS_TITLE");
    const QString message = galleryText(one ? "DELETE_FILE_WARN" : "DELETE_FILES_WARN");
    if (QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
            title, QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, message)
        != 1)
        return false;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QVariant& entry : groups) {
        const QString albumID = entry.toMap().value(QStringLiteral("PC_Group_ID")).toString();
        media->removePhotoAlbumIDsWithAlbumID(albumID);
        media->removePhotoAlbum(albumID);
    }
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY), 1));
    center->post(QString::fromLatin1(PC_NOTIFICATION_REMOVEALBUM));
    return true;
}

void PCMediaOperation::removeEmptyFolders(const QStringList& paths)
{
    for (const QString& path : paths)
        removeEmptyFolder(path);
}

void PCMediaOperation::removeEmptyFolder(const QString& path)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir() || folder.isSymLink())
        return;
    const QString albumRoot = QDir::cleanPath(HubrixConstants::galleryAlbumPath());
    if (PCMediaFile::pathKey(QDir::cleanPath(folder.absolutePath())) != PCMediaFile::pathKey(albumRoot))
        return;
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileName() != QLatin1String(".DS_Store"))
            return;
    }
    if (QDir(path).removeRecursively())
        PCLogControl::outputLog("PCMediaOperation remove empty folder:%s", qPrintable(path));
}

bool PCMediaOperation::bestShot(QVariantList& items, int index)
{
    PCLogControl::outputLog("PCMediaOperation bestShot index:%d", index);
    if (index < 0 || index >= items.size())
        return false;
    const GalleryMonitorPause pause;
    ChangeRecords removed;
    ChangeRecords updated;
    QStringList removedAlbums;
    const QVariantMap kept = items.at(index).toMap();
    if (QFileInfo(kept.value(QStringLiteral("PC_Media_Path")).toString()).isFile()) {
        items.removeAt(index);
        removeGroup(items, removed, false);
        removedAlbums = removeEmptyAlbums();
        renameGalleryFile(&PCMediaOperation::removeCoverSuffix, kept, updated);
    }
    const auto result = galleryRemovalResult(removed, updated);
    postGalleryResult(PC_NOTIFICATION_GALLERYREFRESHED, result);
    if (!removedAlbums.isEmpty())
        postGalleryResult(PC_NOTIFICATION_REMOVEALBUM, result);
    return true;
}

bool PCMediaOperation::changeCover(const QVariantMap& oldCover, const QVariantMap& newCover)
{
    const QString pathKey = QStringLiteral("PC_Media_Path");
    PCLogControl::outputLog("PCMediaOperation changeCover oldCover:%s newCover:%s",
                            qPrintable(oldCover.value(pathKey).toString()), qPrintable(newCover.value(pathKey).toString()));
    const GalleryMonitorPause pause;
    ChangeRecords updated;
    if (!oldCover.isEmpty())
        renameGalleryFile(&PCMediaOperation::removeCoverSuffix, oldCover, updated);
    renameGalleryFile(&PCMediaOperation::addCoverSuffix, newCover, updated);
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const auto& change : std::as_const(updated))
        pool->updateGalleryMapStatus(change->mediaID());
    // Called from worker threads too; the pages hear of it on the main thread.
    OBLNotification notification =
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED), galleryRemovalResult({}, updated));
    if (OBLMainThread::isMainThread())
        OBLNotificationCenter::defaultCenter()->post(notification);
    else
        OBLNotificationCenter::defaultCenter()->postOnMainThread(std::move(notification), false);
    return true;
}

void PCMediaOperation::renameGalleryFile(RenameOperation operation, const QVariantMap& galleryDict,
                                         ChangeRecords& updatedArray)
{
    const QString mediaID = galleryDict.value(QStringLiteral("PC_Media_ID")).toString();
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto context = store->getManagedObjectContextForCurrentThread();
    const QList<PCMediaFilePtr> found =
        store->fetchAllMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {}, 1);
    if (found.isEmpty() || !operation)
        return;
    const PCMediaFilePtr record = found.first();
    const QString oldPath = record->mediaPath().value_or(QString());
    const QString newPath = operation(mediaPathWithDisplayName(*record));
    if (!newPath.isNull()) {
        // The record follows the file only when the file moved.
        if (QFile::rename(oldPath, newPath)) {
            QVariantMap update{{QStringLiteral("mediaPath"), newPath}};
            const QString newName = operation(record->mediaName().value_or(QString()));
            if (!newName.isNull())
                update.insert(QStringLiteral("mediaName"), newName);
            store->updateMediaFileWithMediaID(mediaID, update);
            PCLogControl::outputLog("PCMediaOperation renameGalleryFile old:%s new:%s", qPrintable(oldPath),
                                    qPrintable(newPath));
        } else {
            PCLogControl::outputLogFormat(kGalleryLogWarning,
                                             "PCMediaOperation renameGalleryFile failed old:%s new:%s",
                                             qPrintable(oldPath), qPrintable(newPath));
        }
    }
    updatedArray.append(std::make_shared<PCUpdateMedia>(mediaID, kGalleryChangeType));
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
    store->save(context, nullptr);
}

QString PCMediaOperation::addCoverSuffix(const QString& path)
{
    qsizetype nameStart = 0;
    if (coverMarkInFileName(path, nameStart) >= 0)
        return QString();
    const QString name = path.mid(nameStart);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name without an extension (a display name) gets the mark at its end.
    if (dot <= 0)
        return path + kGalleryCoverMark;
    return path.left(nameStart) + name.left(dot) + kGalleryCoverMark + name.mid(dot);
}

QString PCMediaOperation::removeCoverSuffix(const QString& path)
{
    qsizetype nameStart = 0;
    const qsizetype mark = coverMarkInFileName(path, nameStart);
    if (mark < 0)
        return QString();
    return QString(path).remove(mark, kGalleryCoverMark.size());
}

QString PCMediaOperation::mediaPathWithDisplayName(const PCMediaFile& mediaFile)
{
    const QString path = mediaFile.mediaPath().value_or(QString());
    const QString name = mediaFile.mediaName().value_or(QString());
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    if (name.isEmpty() || PCMediaFile::pathKey(path.mid(nameStart)) != PCMediaFile::pathKey(name))
        return path;
    return path.left(nameStart) + name;
}
