#include "PCOpRemoveFolder.h"

#include "OBLEventManager.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCategory.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaMonitor.h"
#include "PCMediaOperation.h"
#include "PCMediaResult.h"
#include "PCMusicPlaylistIDs.h"
#include "PCUpdateMedia.h"
#include "QVBaseProcBarViewController.h"
#include "QVProgressStrip.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString removalAllCategories = QStringLiteral("MEDIA_CATEGORY_ALL");
constexpr int removalMusicType = 4;
constexpr int removalGalleryType = 2;
constexpr int removalMusicCollection = 0;
constexpr int removalGalleryCollection = 1;

// The clean-up threads, joined at quit and, at the latest, when the
// process's statics go.
struct RemovalThumbnailThreads
{
    ~RemovalThumbnailThreads()
    {
        for (std::thread& thread : threads) {
            if (thread.joinable())
                thread.join();
        }
    }
    std::vector<std::thread> threads;
};
std::mutex removalThumbnailThreadsLock;
RemovalThumbnailThreads removalThumbnailThreads;

QString removalTitle()
{
    return OBLLocalization::localizedString(QStringLiteral("Removing_Media"), {}, QStringLiteral("Removing media..."));
}

QString removalNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

void logRemovalException(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("%s", exception.what());
    } catch (...) {
        PCLogControl::outputLog("%s", "unknown exception");
    }
}

std::shared_ptr<PCMediaMonitorTask> removalMonitorTask()
{
    return PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(PCMediaMonitor::LibraryTask);
}

void saveRemovalBatch(const char* logLine, int collection)
{
    PCLogControl::outputLog("%s", logLine);
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(collection);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->save(store->contextForCurrentThread(), nullptr);
    PCMediaDatabase::sharedPCMediaDatabase()->commit();
}

QList<PCMediaFilePtr> removalCategoryItems(const QString& categoryID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchAllMediaFiles(store->contextForCurrentThread(),
                                     VLPredicate::equal(QStringLiteral("mediaParentID"), categoryID));
}

} // namespace

// --- the common part --------------------------------------------------------------

PCOpRemoveFolder::PCOpRemoveFolder(const QStringList& folders)
    : QVOBLTask(TaskTypeRemoveLibrary), m_directorys(folders)
{
}

PCOpRemoveFolder::~PCOpRemoveFolder() = default;

void PCOpRemoveFolder::removeStarted()
{
    auto bar = procBarVC();
    if (!bar) {
        bar = QVProgressStrip::shared()->showProBarVC(
            QVBaseProcBarViewController::CommonBar, 1, uuid());
        setProcBarVC(bar);
    }
    m_bar = bar;
    if (bar)
        bar->start(removalTitle());
}

void PCOpRemoveFolder::removeFinished()
{
    if (m_bar)
        m_bar->finishProgress();
    m_bar.reset();
    setProcBarVC(nullptr);
}

void PCOpRemoveFolder::notifyImportProgress(quint64 current, quint64 total, const QString&)
{
    if (m_bar && total > 0)
        m_bar->progressing(double(current) / double(total), removalTitle());
}

void PCOpRemoveFolder::preparePercent(qsizetype folderCount)
{
    const qsizetype points = folderCount > 0 ? 75 / (5 * folderCount) : 0;
    m_percent = points > 0 ? unsigned(points) : 1;
    m_notifyCount = 1;
}

qsizetype PCOpRemoveFolder::reportStep(qsizetype itemCount)
{
    return itemCount < 5 ? 1 : itemCount / 5;
}

void PCOpRemoveFolder::countedItem(qsizetype count, qsizetype step, const char* logFormat)
{
    if (count % step != 0)
        return;
    const unsigned value = m_notifyCount * m_percent + 10;
    PCLogControl::outputLog(logFormat, int(value));
    notifyImportProgress(value, 100, removalTitle());
    ++m_notifyCount;
}

QList<QList<PCMediaFilePtr>> PCOpRemoveFolder::splitIntoBatches(const QList<PCMediaFilePtr>& items,
                                                                const std::function<bool()>& cancelled)
{
    QList<QList<PCMediaFilePtr>> batches;
    for (const PCMediaFilePtr& item : items) {
        if (cancelled())
            break;
        if (batches.isEmpty() || batches.last().size() >= batchSize)
            batches.append(QList<PCMediaFilePtr>());
        batches.last().append(item);
    }
    return batches;
}

void PCOpRemoveFolder::removeMediaThumbnails(const QStringList& mediaIDs)
{
    // The thread gets IDs of its own, sharing no text with the operation's
    // lists, which go on changing and are cleared while it runs.
    QStringList ownIDs;
    ownIDs.reserve(mediaIDs.size());
    for (const QString& mediaID : mediaIDs)
        ownIDs.append(QString(mediaID.constData(), mediaID.size()));
    const std::scoped_lock lock(removalThumbnailThreadsLock);
    removalThumbnailThreads.threads.emplace_back([mediaIDs = std::move(ownIDs)] {
        QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs(mediaIDs);
        PCMediaDatabase::sharedPCMediaDatabase()->deleteThumbnails(mediaIDs);
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(removalMusicCollection);
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(removalGalleryCollection);
    });
}

void PCOpRemoveFolder::joinThumbnailThreads()
{
    std::vector<std::thread> threads;
    {
        const std::scoped_lock lock(removalThumbnailThreadsLock);
        threads.swap(removalThumbnailThreads.threads);
    }
    for (std::thread& thread : threads)
        thread.join();
}

// --- music ----------------------------------------------------------------------

void PCOpRemoveMusicFolder::main()
{
    m_removedMediaArray.clear();
    m_removedMediaIDArray.clear();
    m_musicPlaylistsDict.clear();
    m_musicPlaylistsArray.clear();
    removeMusicDirectoryAry(m_directorys);
    m_removedMediaArray.clear();
    m_removedMediaIDArray.clear();
    m_musicPlaylistsDict.clear();
    m_musicPlaylistsArray.clear();
}

bool PCOpRemoveMusicFolder::removeMusicDirectoryAry(const QStringList& folders)
{
    QElapsedTimer cost;
    cost.start();
    const bool any = !folders.isEmpty();
    if (any) {
        PCLogControl::outputLog("removeMusicDirectory enter directorys:%s", qPrintable(folders.join(QLatin1Char(','))));
        removeStarted();
        PCLogControl::outputLog("removeMusicDirectory update 5%%");
        notifyImportProgress(5, 100, removalTitle());
        PCLogControl::outputLog("removeMusicDirectory begin %s", qPrintable(removalNow()));
        const auto monitor = removalMonitorTask();
        if (monitor)
            monitor->stopMonitor();
        PCLogControl::outputLog("removeMusicDirectory update 10%%");
        notifyImportProgress(10, 100, removalTitle());
        preparePercent(folders.size());
        try {
            for (const PCMusicPlaylistIDs& membership : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDs()) {
                if (membership.musicID().isEmpty())
                    continue;
                QStringList& playlists = m_musicPlaylistsDict[membership.musicID()];
                if (!playlists.contains(membership.playlistID()))
                    playlists.append(membership.playlistID());
            }
            for (const QString& folder : folders) {
                if (isCancelled())
                    break;
                try {
                    removeMusicDirectory(folder);
                } catch (...) {
                    logRemovalException(std::current_exception());
                }
            }
            PCLogControl::outputLog("removeMusicDirectory updatePlaylistStatus");
            for (const QString& playlistID : std::as_const(m_musicPlaylistsArray))
                PCMapPool::sharedPCMapPool()->updatePlaylistStatusWithID(playlistID);
            removeMediaThumbnails(m_removedMediaIDArray);
            PCLogControl::outputLog(isCancelled() ? "removeMusicDirectory user canceled" : "removeMusicDirectory succeeded");
        } catch (...) {
            logRemovalException(std::current_exception());
        }
        PCLogControl::outputLog("removeMusicDirectory update playlist");
        const auto database = PCMediaDatabase::sharedPCMediaDatabase();
        const QList<PCDeviceSyncDatabasePtr> phones = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray();
        for (const QString& playlistID : std::as_const(m_musicPlaylistsArray)) {
            database->updatePlaylistModifyDate(playlistID, false);
            for (const PCDeviceSyncDatabasePtr& phone : phones) {
                if (phone && phone->isOpen())
                    phone->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) { db.updatePlaylistModifyDate(playlistID); });
            }
        }
        PCLogControl::outputLog("removeMusicDirectory multipleRemovePlaylistIDs");
        PCDatabaseOperation::multipleRemovePlaylistIDs(m_removedMediaIDArray, true);
        PCLogControl::outputLog("removeMusicDirectory end %s", qPrintable(removalNow()));
        if (!isCancelled()) {
            PCLogControl::outputLog("removeMusicDirectory update 95%%");
            notifyImportProgress(95, 100, removalTitle());
        }
        if (monitor) {
            monitor->restartMonitor();
            monitor->resumeMonitor();
        }
        OBLMainThread::async([removed = m_removedMediaArray] { removeMusicFromLibrary(removed); });
        PCLogControl::outputLog("removeMusicDirectory stop");
        removeFinished();
    }
    PCLogControl::outputLog("removeMusicDirectoryAry Cost:%f", cost.nsecsElapsed() / 1e9);
    return any;
}

bool PCOpRemoveMusicFolder::removeMusicDirectory(const QString& folder)
{
    if (folder.isNull())
        return false;
    PCLogControl::outputLog("removeMusicDirectory directory:%s", qPrintable(folder));
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const PCMediaCategory& category :
         database->fetchMediaCategorysWithCategoryPath(removalAllCategories, removalMusicType, folder)) {
        const QList<PCMediaFilePtr> items = removalCategoryItems(category.categoryID());
        const qsizetype step = reportStep(items.size());
        qsizetype count = 0;
        for (const QList<PCMediaFilePtr>& batch : splitIntoBatches(items, [this] { return isCancelled(); })) {
            if (isCancelled())
                break;
            database->beginTransaction();
            try {
                removeBatch(batch, step, count);
            } catch (...) {
                logRemovalException(std::current_exception());
            }
            saveRemovalBatch("removeMusicDirectory save database", removalMusicCollection);
        }
        PCLogControl::outputLog("removeMusicDirectory isCancel %s", isCancelled() ? "YES" : "NO");
        if (!isCancelled()) {
            PCLogControl::outputLog("removeMusicDirectory delete mediaCategory");
            database->removeMediaCategory(category.categoryID());
        }
    }
    return true;
}

void PCOpRemoveMusicFolder::removeBatch(const QList<PCMediaFilePtr>& batch, qsizetype step, qsizetype& count)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->contextForCurrentThread();
    for (const PCMediaFilePtr& item : batch) {
        if (isCancelled())
            break;
        if (PCCoreDataMgr::isMediaFileSoftDeleted(item)) {
            store->deleteMediaFile(context, item, false);
            ++count;
            continue;
        }
        const QString mediaID = item->mediaID().value_or(QString());
        for (const QString& playlistID : m_musicPlaylistsDict.value(mediaID)) {
            if (!m_musicPlaylistsArray.contains(playlistID))
                m_musicPlaylistsArray.append(playlistID);
        }
        store->deleteMediaFile(context, item, false);
        m_removedMediaIDArray.append(mediaID);
        m_removedMediaArray.append(std::make_shared<PCUpdateMedia>(mediaID, 0));
        ++count;
        countedItem(count, step, "removeMusicDirectory update %d%%");
    }
}

void PCOpRemoveMusicFolder::removeMusicFromLibrary(const QList<std::shared_ptr<PCUpdateMedia>>& removed)
{
    auto result = std::make_shared<PCMediaResult>();
    result->setRemovedArray(removed);
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"), result));
    center->post(OBLNotification(QStringLiteral("QV_NOTIFICATION_WATCHFOLDER_UPDATED")));
}

// --- gallery --------------------------------------------------------------------

void PCOpRemoveGalleryFolder::main()
{
    PCLogControl::outputLog("PCOpRemoveGalleryFolder main enter");
    m_removedMediaArray.clear();
    m_removedMediaIDsForThumbnails.clear();
    const auto eventPool = OBLEventMapPool::sharedOBLEventMapPool();
    eventPool->startBatchUpdate();
    removeGalleryDirectoryAry(m_directorys);
    eventPool->endBatchUpdate();
    m_removedMediaArray.clear();
    m_removedMediaIDsForThumbnails.clear();
    PCLogControl::outputLog("PCOpRemoveGalleryFolder main exit");
}

bool PCOpRemoveGalleryFolder::removeGalleryDirectoryAry(const QStringList& folders)
{
    QElapsedTimer cost;
    cost.start();
    const bool any = !folders.isEmpty();
    if (any) {
        PCLogControl::outputLog("removeGalleryDirectory enter directorys:%s", qPrintable(folders.join(QLatin1Char(','))));
        removeStarted();
        PCLogControl::outputLog("removeGalleryDirectory update 5%%");
        notifyImportProgress(5, 100, removalTitle());
        PCLogControl::outputLog("removeGalleryDirectory begin %s", qPrintable(removalNow()));
        const auto monitor = removalMonitorTask();
        if (monitor)
            monitor->stopMonitor();
        PCLogControl::outputLog("removeGalleryDirectory update 10%%");
        notifyImportProgress(10, 100, removalTitle());
        preparePercent(folders.size());
        try {
            for (const QString& folder : folders) {
                if (isCancelled())
                    break;
                PCLogControl::outputLog("removeGalleryDirectory dir:%s start", qPrintable(folder));
                try {
                    removeGalleryDirectory(folder);
                } catch (...) {
                    logRemovalException(std::current_exception());
                }
                PCLogControl::outputLog("removeGalleryDirectory dir:%s end", qPrintable(folder));
            }
            PCLogControl::outputLog("removeGalleryDirectory removeEmptyAlbums");
            PCMediaOperation::removeEmptyAlbums();
            removeMediaThumbnails(m_removedMediaIDsForThumbnails);
            PCLogControl::outputLog(isCancelled() ? "removeGalleryDirectory user canceled"
                                                  : "removeGalleryDirectory succeeded");
        } catch (...) {
            logRemovalException(std::current_exception());
        }
        PCLogControl::outputLog("removeGalleryDirectory end %s", qPrintable(removalNow()));
        if (!isCancelled()) {
            PCLogControl::outputLog("removeGalleryDirectory update 95%%");
            notifyImportProgress(95, 100, removalTitle());
        }
        if (monitor) {
            monitor->restartMonitor();
            monitor->resumeMonitor();
        }
        OBLMainThread::async([removed = m_removedMediaArray] { removeGalleryFromLibrary(removed); });
        PCLogControl::outputLog("removeGalleryDirectory stop");
        removeFinished();
    }
    PCLogControl::outputLog("removeGalleryDirectoryAry Cost:%f", cost.nsecsElapsed() / 1e9);
    return any;
}

bool PCOpRemoveGalleryFolder::removeGalleryDirectory(const QString& folder)
{
    if (folder.isNull())
        return false;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const PCMediaCategory& category :
         database->fetchMediaCategorysWithCategoryPath(removalAllCategories, removalGalleryType, folder)) {
        const QList<PCMediaFilePtr> items = removalCategoryItems(category.categoryID());
        const qsizetype step = reportStep(items.size());
        qsizetype count = 0;
        for (const QList<PCMediaFilePtr>& batch : splitIntoBatches(items, [this] { return isCancelled(); })) {
            if (isCancelled())
                break;
            database->beginTransaction();
            try {
                removeBatch(batch, step, count);
            } catch (...) {
                logRemovalException(std::current_exception());
            }
            saveRemovalBatch("removeGalleryDirectory save database", removalGalleryCollection);
        }
        if (isCancelled())
            return true;
        PCLogControl::outputLog("removeGalleryDirectory deleted mediaCategory");
        database->removeMediaCategory(category.categoryID());
    }
    return true;
}

void PCOpRemoveGalleryFolder::removeBatch(const QList<PCMediaFilePtr>& batch, qsizetype step, qsizetype& count)
{
    QStringList batchIDs;
    for (const PCMediaFilePtr& item : batch) {
        if (isCancelled())
            break;
        batchIDs.append(item->mediaID().value_or(QString()));
    }
    if (!isCancelled()) {
        const auto eventPool = OBLEventMapPool::sharedOBLEventMapPool();
        eventPool->startBatchUpdate();
        OBLEventManager::sharedOBLEventManager()->removeItems(batchIDs);
        eventPool->endBatchUpdate();
    }
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->contextForCurrentThread();
    QStringList albumMembers;
    for (const PCMediaFilePtr& item : batch) {
        if (isCancelled())
            break;
        const QString mediaID = item->mediaID().value_or(QString());
        if (PCCoreDataMgr::isMediaFileSoftDeleted(item)) {
            store->deleteMediaFile(context, item, false, false);
            ++count;
            albumMembers.append(mediaID);
            m_removedMediaIDsForThumbnails.append(mediaID);
            continue;
        }
        m_removedMediaArray.append(std::make_shared<PCUpdateMedia>(mediaID, 3));
        ++count;
        countedItem(count, step, "removeGalleryDirectory update %d%%");
        store->deleteMediaFile(context, item, false, false);
        albumMembers.append(mediaID);
        m_removedMediaIDsForThumbnails.append(mediaID);
    }
    if (!isCancelled())
        PCMediaDatabase::sharedPCMediaDatabase()->removePhotoAlbumIDsWithPhotoIDs(albumMembers);
}

void PCOpRemoveGalleryFolder::removeGalleryFromLibrary(const QList<std::shared_ptr<PCUpdateMedia>>& removed)
{
    auto result = std::make_shared<PCMediaResult>();
    result->setRemovedArray(removed);
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED"), result));
    center->post(OBLNotification(QStringLiteral("QV_NOTIFICATION_WATCHFOLDER_UPDATED")));
}
