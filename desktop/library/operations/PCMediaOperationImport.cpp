// The library's entry points for adding, rescanning and removing folders:
// each builds the list of library folders and hands it to a scan, a
// document refresh or a removal task; none scans anything itself.
#include "PCMediaOperation.h"

#include "HubrixConstants.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCIPhotoLibraryHelper.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMediaCategory.h"
#include "PCMediaCollection.h"
#include "PCMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaResult.h"
#include "PCMediaTask.h"
#include "PCMediaTaskQueue.h"
#include "PCOpRemoveFolder.h"
#include "PCRefreshDocumentsTask.h"
#include "PCUpdateMedia.h"
#include "PCVolumeInfo.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <exception>

namespace {

const QString opImportiTunesKey = QStringLiteral("ImportiTunes");
const QString opImportiPhotoKey = QStringLiteral("kImoprtiPhoto");
const QString opAllCategorySources = QStringLiteral("MEDIA_CATEGORY_ALL");
constexpr int opGalleryType = 2;
constexpr int opMusicType = 4;
constexpr int opImportTask = PCLibraryFolder::taskTypeImport;
constexpr int opRefreshTask = PCLibraryFolder::taskTypeRefresh;

QString opFolderListText(const PCMediaOperation::LibraryFolders& folders)
{
    QStringList paths;
    for (const auto& folder : folders)
        paths.append(folder->folderPath());
    return paths.join(QLatin1Char(','));
}

QString opSettingsText(const QVariantList& settings)
{
    QStringList entries;
    for (const QVariant& entry : settings)
        entries.append(entry.toMap().value(QStringLiteral("folder")).toString());
    return entries.join(QLatin1Char(','));
}

bool opSamePath(const QString& a, const QString& b)
{
    return PCMediaFile::pathKey(QDir::cleanPath(a)) == PCMediaFile::pathKey(QDir::cleanPath(b));
}

// Blocks until the task has ended. On the main thread a local event loop
// keeps turning meanwhile, so that the progress bar still draws and the
// task's own hops to the main thread are served.
void waitForLibraryTask(const std::shared_ptr<OBLOperation>& task)
{
    if (!OBLMainThread::isMainThread() || !QCoreApplication::instance()) {
        task->waitUntilFinished();
        return;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        OBLMainThread::runPending();
        if (task->isFinished() || OBLClock::current()->isInterrupted())
            loop.quit();
    });
    poll.start();
    if (!task->isFinished())
        loop.exec();
}

} // namespace

bool PCMediaOperation::refreshLibrary()
{
    return refreshLibraryWithAdditionalFolders({}, false, true);
}

PCMediaQuery::Predicate PCMediaOperation::getFolderSearchPredicate(const LibraryFolders& folders)
{
    const qint64 types = PCLibraryFolder::folderTypes(folders);
    const bool gallery = types & PCLibraryFolder::folderTypeGallery;
    const bool music = types & PCLibraryFolder::folderTypeMusic;
    if (gallery && music)
        return PCMediaQuery::createAudioPredicate() | PCMediaQuery::createImagePredicate() |
               PCMediaQuery::createVideoPredicate();
    if (music)
        return PCMediaQuery::createAudioPredicate();
    if (gallery)
        return PCMediaQuery::createImagePredicate() | PCMediaQuery::createVideoPredicate();
    if (types & PCLibraryFolder::folderTypeDocuments)
        return PCMediaQuery::createDocumentPredicate();
    return {};
}

bool PCMediaOperation::checkIfSupportedDisc(const QStringList& paths)
{
    for (const QString& path : paths) {
        const PCVolumeInfo::Facts facts = PCVolumeInfo::factsForPath(path);
        const char* messageKey = nullptr;
        if (facts.removable || facts.unmountable) {
            messageKey = "Mac_MessageBox_Removable";
            PCLogControl::outputLog("checkIfSupportedDisc failed:%s isRemovable:%d isUnmountable:%d", qPrintable(path),
                                    int(facts.removable), int(facts.unmountable));
        } else if (facts.ntfs) {
            messageKey = "MessageBox_NTFS";
            PCLogControl::outputLog("checkIfSupportedDisc failed:%s ntfs", qPrintable(path));
        }
        if (messageKey) {
            const QString message = OBLLocalization::localizedString(QLatin1String(messageKey));
            QVMessageBox::sharedQVMessageBox()->messageBox(
                OBLLocalization::localizedString(QStringLiteral("IDS_Add_Folder_Tolibrary")), QVMessageBox::StyleOK,
                message, message);
            return false;
        }
    }
    return true;
}

void PCMediaOperation::appendFoldersWithSetting(const QVariantList& settings, LibraryFolders& folders)
{
    for (const QVariant& entry : settings) {
        const QVariantMap setting = entry.toMap();
        const auto folder = PCLibraryFolder::createLibraryFolder(setting.value(QStringLiteral("folder")).toString(),
                                                                 setting.value(QStringLiteral("type")).toLongLong(),
                                                                 opImportTask);
        if (!folder)
            continue;
        folder->setParentID(setting.value(QStringLiteral("source")).toString());
        folders.append(folder);
    }
}

PCMediaOperation::LibraryFolders PCMediaOperation::getiTunesFolder(int taskType)
{
    LibraryFolders folders;
    if (!OBLUserDefaults::objectForKey(opImportiTunesKey).toBool())
        return folders;
    const QString library = getiTunesMusicLibraryPath();
    folders.append(std::make_shared<PCiTunesFolder>(library, taskType));
    folders.append(std::make_shared<PCiTunesPlaylistFolder>(library, taskType));
    return folders;
}

bool PCMediaOperation::importUserMedia(const QVariantList& settings, bool reAdd)
{
    return importUserMediaEx(settings, reAdd);
}

bool PCMediaOperation::importUserMediaEx(const QVariantList& settings, bool)
{
    PCLogControl::outputLog("importUserMedia enter withAdditionalFolders:%s", qPrintable(opSettingsText(settings)));
    OBLUserDefaults::setObject(opImportiPhotoKey, true);
    if (!OBLUserDefaults::contains(opImportiTunesKey))
        OBLUserDefaults::setObject(opImportiTunesKey, true);
    OBLUserDefaults::synchronize();
    PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();

    LibraryFolders folders;
    auto append = [&folders](const PCLibraryFolderPtr& folder) {
        if (folder)
            folders.append(folder);
    };
    append(std::make_shared<PCMusicFolder>(HubrixConstants::deviceMusicPath(), opImportTask));
    append(PCLibraryFolder::createLibraryFolder(HubrixConstants::deviceGalleryPath(), opGalleryType, opImportTask));
    if (auto album = PCLibraryFolder::createLibraryFolder(HubrixConstants::galleryAlbumPath(), opGalleryType, opRefreshTask)) {
        album->setParentID(QStringLiteral("MEDIA_CATEGORY_OBL"));
        folders.append(album);
    }
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty())
        append(std::make_shared<PCMusicFolder>(music, opImportTask));
    folders.append(getiTunesFolder(opImportTask));
    if (OBLUserDefaults::objectForKey(opImportiPhotoKey).toBool()) {
        for (const QString& path : PCIPhotoLibraryHelper::getiPhotoPathArray())
            append(PCLibraryFolder::createLibraryFolder(path, opGalleryType, opImportTask));
    }
    // The videos folder goes in only where there is one.
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!movies.isEmpty() && QFileInfo(movies).isDir())
        append(PCLibraryFolder::createLibraryFolder(movies, opGalleryType, opImportTask));
    appendFoldersWithSetting(settings, folders);

    PCLibraryFolder::printArray(folders);
    addImportMediaOperation(folders);
    PCLogControl::outputLog("importUserMedia exit");
    return true;
}

bool PCMediaOperation::importGalleryDirectory(const QStringList& paths, const QString& categorySource)
{
    PCLogControl::outputLog("importGalleryDirectory categorySource:%s enter", qPrintable(categorySource));
    if (!checkIfSupportedDisc(paths)) {
        PCLogControl::outputLog("importGalleryDirectory exit unsported disc");
        return false;
    }
    const QString thumbnails = PCMediaFile::pathKey(PCIPhotoLibraryHelper::getiPhotoThumbPath());
    LibraryFolders folders;
    for (const QString& path : paths) {
        if (!thumbnails.isEmpty() && PCMediaFile::pathKey(path).startsWith(thumbnails))
            continue;
        auto folder = std::make_shared<PCGalleryFolderFolderAlbum>(path, opImportTask);
        folder->setAddSoftDelete(true);
        folder->setParentID(categorySource);
        folders.append(folder);
    }
    PCLibraryFolder::printArray(folders);
    addImportMediaOperation(folders);
    PCLogControl::outputLog("importGalleryDirectory exit");
    return true;
}

bool PCMediaOperation::importMusicDirectory(const QStringList& paths, const QString& categorySource)
{
    PCLogControl::outputLog("importMusicDirectory categorySource:%s enter", qPrintable(categorySource));
    if (!checkIfSupportedDisc(paths)) {
        PCLogControl::outputLog("importMusicDirectory exit");
        return false;
    }
    LibraryFolders folders;
    for (const QString& path : paths) {
        auto folder = std::make_shared<PCMusicFolder>(path, opImportTask);
        folder->setAddSoftDelete(true);
        folder->setParentID(categorySource);
        folders.append(folder);
    }
    PCLibraryFolder::printArray(folders);
    addImportMediaOperation(folders);
    PCLogControl::outputLog("importMusicDirectory exit");
    return true;
}

bool PCMediaOperation::importiTunesMusicLibrary(bool rescan)
{
    PCLogControl::outputLog("importiTunesMusicLibrary enter");
    const int taskType = rescan ? opRefreshTask : opImportTask;
    const QString library = getiTunesMusicLibraryPath();
    LibraryFolders folders{std::make_shared<PCiTunesFolder>(library, taskType),
                           std::make_shared<PCiTunesPlaylistFolder>(library, taskType)};
    PCLibraryFolder::printArray(folders);
    addImportMediaOperation(folders);
    PCLogControl::outputLog("importiTunesMusicLibrary exit");
    return true;
}

PCMediaOperation::LibraryFolders PCMediaOperation::categoryFolders(int taskType)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    LibraryFolders folders;
    for (const PCMediaCategory& category : database->fetchMediaCategorys(opAllCategorySources, opGalleryType, true)) {
        if (auto folder = PCLibraryFolder::createLibraryFolder(category.categoryPath(), opGalleryType, opRefreshTask)) {
            folder->setTaskType(taskType);
            folders.append(folder);
        }
    }
    for (const PCMediaCategory& category : database->fetchMediaCategorys(opAllCategorySources, opMusicType, true))
        folders.append(std::make_shared<PCMusicFolder>(category.categoryPath(), taskType));
    return folders;
}

bool PCMediaOperation::refreshLibraryWithAdditionalFolders(const QVariantList& settings, bool fromMonitor,
                                                           bool isRsLbry)
{
    PCLogControl::outputLog("refreshLibrary enter withAdditionalFolders:%s", qPrintable(opSettingsText(settings)));
    LibraryFolders folders = categoryFolders(isRsLbry ? opRefreshTask : opImportTask);
    if (isRsLbry) {
        const QString library = getiTunesMusicLibraryPath();
        folders.append(std::make_shared<PCiTunesFolder>(library, opRefreshTask));
        folders.append(std::make_shared<PCiTunesPlaylistFolder>(library, opRefreshTask));
    }
    folders.append(getiTunesFolder(isRsLbry ? opRefreshTask : opImportTask));
    PCLibraryFolder::printArray(folders);
    addRefreshMediaOperation(folders, fromMonitor, isRsLbry);
    PCLogControl::outputLog("refreshLibrary exit");
    return true;
}

bool PCMediaOperation::refreshLibraryFromFileMonitor(const QHash<QString, QStringList>& changes)
{
    QStringList described;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        described.append(it.key() + QStringLiteral(": ") + it.value().join(QLatin1Char(',')));
    PCLogControl::outputLog("refreshLibraryFromFileMonitor enter:%s", qPrintable(described.join(QLatin1Char(';'))));
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    LibraryFolders folders;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const QString& path = it.key();
        const QStringList& changed = it.value();
        const QList<PCMediaCategory> galleries =
            database->fetchMediaCategorysWithCategoryPath(opAllCategorySources, opGalleryType, path);
        if (!galleries.isEmpty()) {
            if (auto folder =
                    PCLibraryFolder::createLibraryFolder(galleries.first().categoryPath(), opGalleryType, opRefreshTask)) {
                folder->setUpdatedFolders(changed);
                folders.append(folder);
            }
        }
        const QList<PCMediaCategory> musics =
            database->fetchMediaCategorysWithCategoryPath(opAllCategorySources, opMusicType, path);
        if (!musics.isEmpty()) {
            auto folder = std::make_shared<PCMusicFolder>(musics.first().categoryPath(), opRefreshTask);
            folder->setUpdatedFolders(changed);
            folders.append(folder);
        }
        if (opSamePath(path, HubrixConstants::deviceGalleryPath())) {
            if (auto folder = PCLibraryFolder::createLibraryFolder(path, opGalleryType, opRefreshTask)) {
                folder->setUpdatedFolders(changed);
                folders.append(folder);
            }
        }
        if (opSamePath(path, HubrixConstants::deviceMusicPath())) {
            auto folder = std::make_shared<PCMusicFolder>(path, opRefreshTask);
            folder->setUpdatedFolders(changed);
            folders.append(folder);
        }
    }
    PCLibraryFolder::printArray(folders);
    addRefreshMediaOperation(folders, true, false);
    PCLogControl::outputLog("refreshLibraryFromFileMonitor exit");
    return true;
}

void PCMediaOperation::addImportMediaOperation(const LibraryFolders& folders)
{
    if (folders.isEmpty())
        return;
    PCLogControl::outputLog("PCMediaOperation start import task:%s", qPrintable(opFolderListText(folders)));
    auto task = std::make_shared<PCImportMediaTask>(folders);
    task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
}

void PCMediaOperation::addRefreshMediaOperation(const LibraryFolders& folders, bool fromFileMonitor, bool isRsLbry)
{
    if (folders.isEmpty())
        return;
    PCLogControl::outputLog("PCMediaOperation start refresh task:%s fromFileMonitor:%s",
                            qPrintable(opFolderListText(folders)), fromFileMonitor ? "YES" : "NO");
    std::shared_ptr<PCMediaTask> task;
    if (isRsLbry)
        task = std::make_shared<PCRefreshMediaTask>(folders);
    else
        task = std::make_shared<PCImportMediaTask>(folders);
    task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
    if (fromFileMonitor)
        waitForLibraryTask(task);
    PCLogControl::outputLog("PCMediaOperation exit refresh task:%s", qPrintable(opFolderListText(folders)));
}

bool PCMediaOperation::refreshImportedDocumentInBackground()
{
    LibraryFolders folders;
    for (const PCDeviceSyncDatabasePtr& phone : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        if (!phone || !phone->isOpen())
            continue;
        for (const PCDeviceSyncDatabase::DocumentFolder& folder : phone->documentFolders())
            folders.append(std::make_shared<PCLibraryFolder>(folder.path, PCLibraryFolder::folderTypeDocuments));
    }
    if (!folders.isEmpty())
        PCMediaTaskQueue::sharedPCMediaTaskQueue()->startRefreshDocumentTask(folders);
    return true;
}

bool PCMediaOperation::removeGalleryDirectory(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    auto task = std::make_shared<PCOpRemoveGalleryFolder>(paths);
    task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
    waitForLibraryTask(task);
    return false;
}

bool PCMediaOperation::removeMusicDirectory(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    auto task = std::make_shared<PCOpRemoveMusicFolder>(paths);
    task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
    waitForLibraryTask(task);
    return false;
}

bool PCMediaOperation::removeDirectoryWithSource(const QString& categorySource, int type)
{
    PCLogControl::outputLog("removeDirectoryWithSource categorySource:%s type:%d", qPrintable(categorySource), type);
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const QString path = database->queryCategoryPathWithSource(categorySource, type);
    if (path.isEmpty()) {
        PCLogControl::outputLog("removeDirectoryWithSource categorySource:%s not existed", qPrintable(categorySource));
        return false;
    }
    if (type == opMusicType)
        removeMusicDirectory({path});
    else if (type == opGalleryType)
        removeGalleryDirectory({path});
    const QString categoryID = database->queryCategoryIDWithSource(categorySource, type);
    if (!categoryID.isEmpty())
        database->removeMediaCategory(categoryID);
    return false;
}

void PCMediaOperation::taskFinished(const std::shared_ptr<PCMediaResult>& result)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    try {
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 1));
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYIMPORTED"), 0));
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MEDIAREFRESHED"), result));
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("taskFinished notify UI caused exception:%s", exception.what());
    } catch (...) {
        PCLogControl::outputLog("taskFinished notify UI caused exception:%s", "unknown");
    }
}

void PCMediaOperation::importSoftDeletedGallery(const QStringList& paths)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->contextForCurrentThread();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    QList<PCUpdateMediaPtr> restored;
    database->beginTransaction();
    try {
        for (const QString& path : paths) {
            const QList<PCMediaFilePtr> found =
                store->fetchAllMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaPath"), path), {}, 1);
            if (found.isEmpty() || !PCCoreDataMgr::isMediaFileSoftDeleted(found.first()))
                continue;
            const PCMediaFilePtr& item = found.first();
            const QString mediaID = item->mediaID().value_or(QString());
            const QString mediaPath = item->mediaPath().value_or(path);
            PCMediaData::sharedPCMediaData()->readMediaData(mediaID, mediaPath);
            const PCMediaFilePtr updated = store->updateMediaFile(context, mediaPath, true);
            if (!updated)
                continue;
            PCCoreDataMgr::resetMediaRootID(updated);
            const QString albumID = createPhotoAlbumIfNotExisted(QFileInfo(mediaPath).path(), opGalleryType);
            database->insertPhotoAlbumIDs(mediaID, updated->mediaName().value_or(QString()), albumID);
            restored.append(std::make_shared<PCUpdateMedia>(mediaID, PCLibraryFolder::mediaTypeGallery));
        }
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("importSoftDeletedGallery %s", exception.what());
    } catch (...) {
        PCLogControl::outputLog("importSoftDeletedGallery %s", "unknown exception");
    }
    database->commit();
    if (restored.isEmpty())
        return;
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
    store->save(context, nullptr);
    auto result = std::make_shared<PCMediaResult>();
    result->setAddedArray(restored);
    auto self = sharedPCMediaOperation();
    OBLMainThread::async([self, result] { self->taskFinished(result); });
}
