// The bodies of the album tasks: pictures, or whole album groups, moved into
// an album's folder through the album mover, albums and folders left empty
// cleaned up, and the report handed to the task.
#include "PCMediaOperation.h"

#include "HubrixConstants.h"
#include "MediaOp.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "PCAlbumOperatiion.h"
#include "PCContentsArray.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumIDs.h"
#include "PCUpdateMedia.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The library-folder and phone-import-folder monitors, paused while files
// move inside the watched folders.
class AlbumMovePause
{
public:
    AlbumMovePause()
    {
        const auto monitor = PCMediaMonitor::sharedPCMediaMonitor();
        for (int index : {0, 1}) {
            if (const auto task = monitor->mediaMonitorTask(index)) {
                task->stopMonitor();
                m_tasks.append(task);
            }
        }
    }
    ~AlbumMovePause()
    {
        for (const auto& task : std::as_const(m_tasks))
            task->resumeMonitor();
    }
    AlbumMovePause(const AlbumMovePause&) = delete;
    AlbumMovePause& operator=(const AlbumMovePause&) = delete;

private:
    QList<std::shared_ptr<PCMediaMonitorTask>> m_tasks;
};

class QueuedAlbumTask : public PCMediaOpProgress
{
public:
    explicit QueuedAlbumTask(MediaOp& task) : m_task(task) {}
    bool isCancel() const override { return m_task.isCancel(); }
    void setProcess(double percent) override { m_task.setProcess(percent); }
    void finish(std::function<void()> result, bool isBreak) override { m_task.finish(result, isBreak); }

private:
    MediaOp& m_task;
};

QString folderKeyOf(const QString& path)
{
    return PCMediaFile::pathKey(QDir::cleanPath(path));
}

void saveAlbumMoves()
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->save(store->getManagedObjectContextForCurrentThread(), nullptr);
}

} // namespace

void PCMediaOperation::addGalleryToAlbumOp(const QVariantList& galleryArray, const QString& albumID,
                                           const QString& albumName, const std::shared_ptr<MediaOp>& mediaOp)
{
    if (!mediaOp)
        return;
    QueuedAlbumTask task(*mediaOp);
    addGalleryToAlbumOp(galleryArray, albumID, albumName, static_cast<PCMediaOpProgress&>(task));
}

void PCMediaOperation::addGalleryGroupToAlbumOp(const QVariantList& groups, const QString& albumID,
                                                const QString& albumName, const std::shared_ptr<MediaOp>& mediaOp)
{
    if (!mediaOp)
        return;
    QueuedAlbumTask task(*mediaOp);
    addGalleryGroupToAlbumOp(groups, albumID, albumName, static_cast<PCMediaOpProgress&>(task));
}

void PCMediaOperation::addGalleryToAlbumOp(const QVariantList& galleryArray, const QString& albumID,
                                           const QString& albumName, PCMediaOpProgress& mediaOp)
{
    PCLogControl::outputLog("MediaOperation addGalleryToAlbum albumID:%s albumName:%s", qPrintable(albumID),
                            qPrintable(albumName));
    if (albumID.isEmpty()) {
        PCLogControl::outputLog("MediaOperation addGalleryToAlbum albumID nil");
        return;
    }
    if (galleryArray.isEmpty()) {
        PCLogControl::outputLog("MediaOperation addGalleryToAlbum galleryArray count 0");
        return;
    }
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto album = media->fetchPhotoAlbumWithAlbumID(albumID);
    if (!album || album->albumName().isEmpty() || album->albumPath().isEmpty()) {
        PCLogControl::outputLog("MediaOperation addGalleryToAlbum albumID:%s not existed", qPrintable(albumID));
        return;
    }
    const QString albumPath = album->albumPath();
    const bool allThere = std::all_of(galleryArray.cbegin(), galleryArray.cend(), [&albumPath](const QVariant& item) {
        const QString path = item.toMap().value(QStringLiteral("PC_Media_Path")).toString();
        return folderKeyOf(QFileInfo(path).path()) == folderKeyOf(albumPath);
    });
    if (allThere)
        return;

    const QString categoryID = media->queryCategoryIDWithFolderPath(albumPath, PCMediaDatabase::categoryTypeGallery);
    PCLogControl::outputLog("MediaOperation addGalleryToAlbum albumName:%s albumPath:%s", qPrintable(albumName),
                            qPrintable(albumPath));
    PCAlbumOperatiion mover;
    mover.setMediaOpSelf(&mediaOp);
    QStringList removedAlbums;
    {
        const AlbumMovePause paused;
        // The question is asked before the media database is locked: the
        // main thread that shows it may read the database meanwhile.
        mover.prepareFileConflict(galleryArray, albumPath);
        media->beginTransaction();
        mover.addGalleryToAlbum(galleryArray, QString(), albumID, albumName, albumPath, categoryID);
        media->removePhotoAlbumIDsWithPhotoIDs(mover.removedMediaIDArray());
        if (mover.insertedItem() > 0)
            media->updateAlbumDate(albumID);
        saveAlbumMoves();
        media->commit();
        // Albums left empty go after the commit: their clean-up looks the
        // shared database up, which must not happen under its lock.
        removedAlbums = removeEmptyAlbums();
        removeEmptyFolders(removedAlbums);
    }
    const qint64 inserted = mover.insertedItem();
    const qint64 existed = mover.existedItem();
    const QList<std::shared_ptr<PCUpdateMedia>> removed = mover.removedMediaArray();
    mediaOp.finish([=] { postAddToAlbum(albumID, albumName, inserted, existed, removed, removedAlbums); },
                   mediaOp.isCancel());
}

void PCMediaOperation::addGalleryGroupToAlbumOp(const QVariantList& groups, const QString& albumID,
                                                const QString& albumName, PCMediaOpProgress& mediaOp)
{
    PCLogControl::outputLog("PCMediaOperation addGalleryGroupToAlbum albumID:%s", qPrintable(albumID));
    if (albumID.isEmpty()) {
        PCLogControl::outputLog("MediaOperation addGalleryGroupToAlbum no albumID");
        return;
    }
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString albumPath = media->queryAlbumPathWithID(albumID);
    if (albumPath.isEmpty() || albumName.isEmpty()) {
        PCLogControl::outputLog("MediaOperation addGalleryGroupToAlbum albumID:%s not existed", qPrintable(albumID));
        return;
    }
    const QString categoryID = media->queryCategoryIDWithFolderPath(albumPath, PCMediaDatabase::categoryTypeGallery);
    PCLogControl::outputLog("MediaOperation addGalleryGroupToAlbum albumName:%s albumPath:%s", qPrintable(albumName),
                            qPrintable(albumPath));
    PCAlbumOperatiion mover;
    mover.setMediaOpSelf(&mediaOp);
    qint64 inserted = 0;
    qint64 existed = 0;
    QList<std::shared_ptr<PCUpdateMedia>> lastRemoved;
    QStringList removedAlbums;
    {
        const AlbumMovePause paused;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        int opCount = 0;
        int clashes = 0;
        QString clashName;
        for (const QVariant& group : groups) {
            const QString groupID = group.toMap().value(QStringLiteral("PC_Group_ID")).toString();
            for (const PCPhotoAlbumIDs& row : media->fetchPhotoAlbumIDsWithAlbumID(groupID)) {
                const auto found = store->fetchAllMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                             VLPredicate::equal(QStringLiteral("mediaID"), row.photoID()),
                                                             {}, 1);
                if (found.isEmpty())
                    continue;
                ++opCount;
                const QString name = QFileInfo(found.first()->mediaPath().value_or(QString())).fileName();
                if (QFileInfo::exists(QDir(albumPath).filePath(name))) {
                    ++clashes;
                    clashName = name;
                }
            }
        }
        mover.setOpCount(opCount);
        mover.setFileConflictOperation(PCAlbumOperatiion::askFileConflict(clashes, clashName));

        qsizetype handled = 0;
        for (const QVariant& entry : groups) {
            const QVariantMap group = entry.toMap();
            const QString groupID = group.value(QStringLiteral("PC_Group_ID")).toString();
            PCLogControl::outputLog("MediaOperation addGalleryGroupToAlbum groupName:%s groupID:%s groupType:%s",
                                    qPrintable(group.value(QStringLiteral("PC_Group_Name")).toString()),
                                    qPrintable(groupID),
                                    qPrintable(group.value(QStringLiteral("PC_Group_Type")).toString()));
            media->beginTransaction();
            const bool handle = groupID != albumID;
            if (handle) {
                const QString groupPath = media->queryAlbumPathWithID(groupID);
                PCLogControl::outputLog("MediaOperation addGalleryGroupToAlbum groupPath:%s", qPrintable(groupPath));
                mover.addGalleryToAlbum(media->fetchPhotoAlbumIDsWithAlbumID(groupID), groupID, albumID, albumPath,
                                        categoryID);
                lastRemoved = mover.removedMediaArray();
                removeEmptyFolder(groupPath);
                PCContentsArray::getPhotoCount(mover.totalInsertedPaths(), mover.totalExistedPaths(), inserted, existed);
                media->removePhotoAlbumIDsWithPhotoIDs(mover.removedMediaIDArray());
                if (!mover.totalInsertedPaths().isEmpty())
                    media->updateAlbumDate(albumID);
                ++handled;
            }
            const auto collection = PCMediaCollection::sharedPCMediaCollection();
            collection->clearMediaCollection(0);
            collection->clearMediaCollection(1);
            saveAlbumMoves();
            media->commit();
            if (handle) {
                const QStringList emptied = removeEmptyAlbums();
                removeEmptyFolders(emptied);
                removedAlbums += emptied;
                mediaOp.setProcess(double(handled) * 100.0 / double(groups.size()));
            }
            if (handle)
                PCLogControl::outputLog("MediaOperation addGalleryGroupToAlbum groupName:%s finished",
                                        qPrintable(group.value(QStringLiteral("PC_Group_Name")).toString()));
        }
    }
    mediaOp.finish([=] { postAddToAlbum(albumID, albumName, inserted, existed, lastRemoved, removedAlbums); },
                   mediaOp.isCancel());
}

QString PCMediaOperation::renameGalleryAlbum(const QVariantList& groups, const QString& newAlbumName)
{
    // The name becomes a folder directly inside the gallery album folder; a
    // bare name as a path would resolve against the working folder.
    if (!isPlainFolderName(newAlbumName))
        return {};
    const QString folder = QDir(HubrixConstants::galleryAlbumPath()).filePath(newAlbumName);
    QDir().mkpath(folder);
    const QString albumID = createPhotoAlbum(folder);
    if (PCMediaDatabase::sharedPCMediaDatabase()->queryAlbumPathWithID(albumID).isEmpty())
        return {};
    addGalleryGroupToAlbum(groups, albumID, newAlbumName);
    return albumID;
}

void PCMediaOperation::addGalleryTimelineGroupToAlbum(const QVariantList& galleryGroupArray, const QString& albumID,
                                                      const QString& albumName, bool isNewAdd)
{
    if (albumID.isEmpty()) {
        PCLogControl::outputLog("MediaOperation addGalleryTimelineGroupToAlbum albumID nil");
        return;
    }
    if (galleryGroupArray.isEmpty()) {
        PCLogControl::outputLog("MediaOperation addGalleryTimelineGroupToAlbum galleryGroupArray count 0");
        return;
    }
    const auto events = OBLEventManager::sharedOBLEventManager();
    const QMetaType eventType = QMetaType::fromType<std::shared_ptr<OBLEvent>>();
    PCGalleryGroupForArray::MediaFiles files;
    for (const QVariant& element : galleryGroupArray) {
        const std::shared_ptr<OBLEvent> event =
            element.metaType() == eventType
                ? element.value<std::shared_ptr<OBLEvent>>()
                : events->queryEventByUUID(element.toMap().value(QStringLiteral("PC_Group_ID")).toString());
        if (!event)
            continue;
        event->enumerateItemsWithOrder(0, [&files](const std::shared_ptr<PCMediaFile>& file, bool&) {
            if (file)
                files.append(file);
        });
    }
    QVariantList galleryArray;
    for (const PCGalleryContentPtr& item : PCGalleryGroupForArray::galleryGroupWithMediaFiles(files))
        galleryArray.append(item->infoForGallery());
    if (isNewAdd)
        addGalleryToNewAlbum(galleryArray, albumID, albumName);
    else
        addGalleryToAlbum(galleryArray, albumID, albumName);
}
