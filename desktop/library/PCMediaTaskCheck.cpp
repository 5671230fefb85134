// The check pass of the library scan: the index of every stored record, and
// the records of each folder checked against the disk.
#include "PCMediaTask.h"
#include "NSString_FileType.h"
#include "OBLEventManager.h"
#include "OBLEventMapPool.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCImportResult.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMusicPlaylistIDs.h"
#include "QVThumbnailCache.h"
#include "VLResultSet.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace {

constexpr qint64 checkFolderTypeiTunesLibrary = 256;
constexpr qint64 checkFolderTypeiTunesPlaylists = 512;
constexpr int checkPageSize = 100;

// The file's modification time in milliseconds, the precision the store
// keeps; nothing when the file's attributes cannot be read.
std::optional<qint64> modificationMSecs(const QString& path, QString& failure)
{
    struct stat attributes = {};
    if (::stat(QFile::encodeName(path).constData(), &attributes) != 0) {
        failure = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    return qint64(attributes.st_mtim.tv_sec) * 1000 + attributes.st_mtim.tv_nsec / 1000000;
}

bool isFolderExamined(const PCLibraryFolder& folder)
{
    const qint64 type = folder.folderType();
    return type != checkFolderTypeiTunesPlaylists &&
           (type == checkFolderTypeiTunesLibrary || folder.isRefresh() || !folder.addSoftDelete()) &&
           !folder.shouldSkip();
}

} // namespace

QList<PCMediaFilePtr> PCMediaTask::fetchAllMediaFiles(const std::optional<VLPredicate>& predicate)
{
    PCLogControl::outputLog("%s fetchAllMediaFiles", qPrintable(m_taskName));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const PCContextPtr context = store->contextForCurrentThread();
    // Paged by key: the keys first, then each page by its keys, so that a
    // page costs the same at the end of a large store as at its start.
    QList<qint64> keys = store->internalFetchAllDBFiles(context, predicate.value_or(VLPredicate()), {}, 0, 0);
    std::sort(keys.begin(), keys.end());
    QList<PCMediaFilePtr> records;
    for (qsizetype start = 0; start < keys.size(); start += checkPageSize) {
        if (isCancelled())
            break;
        records.append(store->transferDBFileUUIDArrayToMediaFileArray(keys.mid(start, checkPageSize), context));
    }
    PCLogControl::outputLog("%s fetchAllMediaFiles exit", qPrintable(m_taskName));
    return records;
}

void PCMediaTask::prepareMediaFiles(const PCLibraryFolderList&, qint64)
{
    PCLogControl::outputLog("fetch media files for all");
    prepareMediaFiles(std::nullopt);
}

bool PCMediaTask::forEachStoredPage(const VLPredicate& predicate, qint64 upToKey,
                                    const std::function<void(const QList<PCMediaFilePtr>&)>& page)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    qint64 afterKey = 0;
    while (!isCancelled()) {
        // The page is read whole before it is handed on: what is done with
        // its records (a removal, an update) takes the store's lock again.
        QList<PCMediaFilePtr> records;
        const int read = store->readMediaFieldsInKeyRange(
            predicate, afterKey, upToKey, checkPageSize, afterKey, {}, [&records](PCMediaFields& fields) {
                PCMediaFile::nameStoredFields(fields);
                records.append(PCMediaFile::initByFields(fields));
            });
        if (!records.isEmpty())
            page(records);
        if (read < checkPageSize)
            return true;
    }
    return false;
}

std::function<bool(QList<PCMediaFilePtr>&)> PCMediaTask::storedPages(const VLPredicate& predicate)
{
    // Only the records the index took: those whose file was there when the
    // scan began.
    return [this, predicate, afterKey = qint64(0), done = false](QList<PCMediaFilePtr>& page) mutable {
        page.clear();
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        while (page.isEmpty() && !done && !isCancelled()) {
            const int read = store->readMediaFieldsInKeyRange(
                predicate, afterKey, m_indexUpToKey, checkPageSize, afterKey, {}, [&](PCMediaFields& fields) {
                    if (fields.mediaPath && m_mediaFilesDict.contains(indexKey(*fields.mediaPath))) {
                        PCMediaFile::nameStoredFields(fields);
                        page.append(PCMediaFile::initByFields(fields));
                    }
                });
            done = read < checkPageSize;
        }
        return !page.isEmpty();
    };
}

void PCMediaTask::prepareMediaFiles(const std::optional<VLPredicate>& predicate)
{
    const QByteArray nameText = m_taskName.toUtf8();
    const char* name = nameText.constData();
    PCLogControl::outputLog("%s prepareMediaFiles predicate enter", name);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    m_mediaFilesDict = {};
    m_hasMediaIndex = true;
    m_indexUpToKey = store->largestMediaFileKey();
    // Beside the index, sharing its texts.
    QSet<QByteArray> knownMediaIDs;
    bool removedAny = false;
    qint64 count = 0;
    const bool complete = forEachStoredPage(predicate.value_or(VLPredicate()), m_indexUpToKey,
                                            [&](const QList<PCMediaFilePtr>& records) {
        for (const PCMediaFilePtr& record : records) {
            ++count;
            const QString path = record->mediaPath().value_or(QString());
            const QString mediaID = record->mediaID().value_or(QString());
            if (!path.isEmpty() && QFileInfo::exists(path)) {
                if (record->mediaParentID().value_or(QString()).isEmpty())
                    knownMediaIDs.insert(keptText(mediaID));
                else
                    knownMediaIDs.insert(indexMediaFile(record, path));
                continue;
            }
            removedAny = true;
            switch (record->mediaType().value_or(-1)) {
            case 1:
                m_tempImportResult->removeMedia(mediaID, 0);
                store->deleteMediaFile(nullptr, record, false);
                if (itemIsOftype(path, 1))
                    database->removeMusicPlaylistIDsWithMusicID(mediaID);
                break;
            case 2:
                m_tempImportResult->removeMedia(mediaID, 3);
                store->deleteMediaFile(nullptr, record, false, true);
                if (itemIsOftype(path, 2))
                    database->removePhotoAlbumIDsWithPhotoID(mediaID);
                break;
            case 0:
                m_tempImportResult->removeMedia(mediaID, 2);
                store->deleteMediaFile(nullptr, record, false);
                database->removePhotoAlbumIDsWithPhotoID(mediaID);
                break;
            default:
                break;
            }
            QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({mediaID});
        }
    });
    // The removals are the store's to keep: nothing later in a scan that
    // imports nothing would save them.
    if (removedAny)
        saveStore(true);
    if (complete)
        removeDanglingMemberships(knownMediaIDs);
    PCLogControl::outputLog("%s prepareMediaFiles predicate exit %d", name, int(count));
}

void PCMediaTask::removeDanglingMemberships(const QSet<QByteArray>& knownMediaIDs)
{
    // A run that ended between the database commit and the store save
    // leaves memberships whose record was never saved; every record was
    // just fetched, so those that name none can go.
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    QSet<QString> danglingPhotos;
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT DISTINCT photoID FROM photoAlbumIDs"));
        while (rows && rows->next()) {
            const QString photoID = rows->stringForColumn(QStringLiteral("photoID"));
            if (!knownMediaIDs.contains(photoID.toUtf8()))
                danglingPhotos.insert(photoID);
        }
    }
    QSet<QString> danglingSongs;
    for (const PCMusicPlaylistIDs& member : database->fetchMusicPlaylistIDs()) {
        if (!knownMediaIDs.contains(member.musicID().toUtf8()))
            danglingSongs.insert(member.musicID());
    }
    if (danglingPhotos.isEmpty() && danglingSongs.isEmpty())
        return;
    PCLogControl::outputLog("%s remove memberships without record photos:%d songs:%d", qPrintable(m_taskName),
                            int(danglingPhotos.size()), int(danglingSongs.size()));
    database->beginTransaction();
    for (const QString& photoID : std::as_const(danglingPhotos))
        database->removePhotoAlbumIDsWithPhotoID(photoID);
    for (const QString& musicID : std::as_const(danglingSongs))
        database->removeMusicPlaylistIDsWithMusicID(musicID);
    database->commit();
}

void PCMediaTask::checkMediaCategory(const PCLibraryFolderList& folders, const PCContextPtr& threadContext)
{
    m_theCheckCount = 0;
    for (const auto& folder : folders) {
        if (isCancelled())
            break;
        advanceProgress(folder->folderPath());
        if (!isFolderExamined(*folder))
            continue;
        m_needRemoveEvent.clear();
        checkLibraryFolder(folder, threadContext);

        const auto mapPool = OBLEventMapPool::sharedOBLEventMapPool();
        mapPool->startBatchUpdate();
        OBLEventManager::sharedOBLEventManager()->removeItems(m_needRemoveEvent);
        mapPool->endBatchUpdate();

        for (const PCMediaFilePtr& record : std::as_const(m_needRemoveUUID)) {
            const QString mediaID = record->mediaID().value_or(QString());
            PCDatabaseOperation::removeMediaFileAndRelated(QVariant(), record, int(folder->folderType()), mediaID);
            m_tempImportResult->removeMedia(mediaID, folder->getMediaType());
            m_mediaFilesDict.remove(indexKey(record->mediaPath().value_or(QString())));
        }
        if (!m_needRemoveUUID.isEmpty())
            saveStore(true);
        m_needRemoveUUID.clear();
    }
}

void PCMediaTask::checkLibraryFolder(const PCLibraryFolderPtr& folder, const PCContextPtr&)
{
    const QByteArray nameText = m_taskName.toUtf8();
    const char* name = nameText.constData();
    PCLogControl::outputLog("%s checkMediaCategory:%s", name, qPrintable(folder->folderPath()));
    if (const auto& categoryID = folder->categoryID()) {
        PCLogControl::outputLog("%s checkMediaCategory:%d in db", name,
                                int(countOfCheckLibraryFolder(folder)));
        checkMediaFiles(storedPages(VLPredicate::equal(QStringLiteral("mediaParentID"), *categoryID)), folder);
        checkiTunesForFolder(folder);
    }
    PCLogControl::outputLog("%s checkMediaCategory exit", name);
}

void PCMediaTask::checkMediaFiles(const std::function<bool(QList<PCMediaFilePtr>&)>& nextPage,
                                  const PCLibraryFolderPtr& libraryFolder)
{
    const QByteArray nameText = m_taskName.toUtf8();
    const char* name = nameText.constData();
    const int mediaType = libraryFolder->getMediaType();
    int removed = 0;
    int updated = 0;
    beginTransaction();
    try {
        // The folder's files that match an unchanged record are marked in
        // the index under this check's number.
        const quint32 check = ++m_lastCheck;
        const QStringList& subPaths = libraryFolder->subPaths();

        QList<PCMediaFilePtr> page;
        while (!isCancelled() && nextPage(page)) {
        for (const PCMediaFilePtr& record : std::as_const(page)) {
            if (isCancelled())
                break;
            saveData(nullptr);
            const QString path = record->mediaPath().value_or(QString());
            if (libraryFolder->isFileValid(path)) {
                QString failure;
                if (const auto modified = modificationMSecs(path, failure)) {
                    const std::optional<QDateTime> stored = record->mediaDate();
                    if (stored && std::abs(stored->toMSecsSinceEpoch() - *modified) <= 1) {
                        const auto indexed = m_mediaFilesDict.find(indexKey(path));
                        if (indexed != m_mediaFilesDict.end())
                            indexed->unchangedInCheck = check;
                    } else {
                        const QString mediaID = record->mediaID().value_or(QString());
                        PCLogControl::outputLog("%s update media file:%s", name, qPrintable(path));
                        PCDatabaseOperation::updateMediaFileAndPlaylists(QVariant(), path,
                                                                         int(libraryFolder->folderType()), mediaID);
                        m_tempImportResult->updateMedia(mediaID, mediaType);
                        ++updated;
                    }
                } else {
                    removeMediaFromDatabase(nullptr, record, libraryFolder, mediaType);
                    PCLogControl::outputLog("%s attributesOfItemAtPath failed, remove from database:%s error:%s", name,
                                            qPrintable(path), qPrintable(failure));
                    ++removed;
                }
            } else {
                removeMediaFromDatabase(nullptr, record, libraryFolder, mediaType);
                PCLogControl::outputLog("%s file not valid anymore, remove from database:%s", name, qPrintable(path));
                ++removed;
            }
            ++m_theCurrentCount;
            notifyImportProgress(m_theCurrentCount, path);
        }
        }
        // What is left: the media files on disk that match no unchanged
        // record, kept in the walk's order.
        QStringList remaining;
        for (const QString& path : subPaths) {
            const auto indexed = m_mediaFilesDict.constFind(indexKey(path));
            if (indexed == m_mediaFilesDict.cend() || indexed->unchangedInCheck != check)
                remaining.append(path);
        }
        libraryFolder->setSubPaths(remaining);
    } catch (const std::exception& e) {
        PCLogControl::outputLog("%s checkMediaCategory Exception:%s folder:%s", name, e.what(),
                                qPrintable(libraryFolder->folderPath()));
    }
    commitTransaction();
    clearCollections();
    saveStore(false);
    PCLogControl::outputLog("%s checkMediaCategory removed:%d updated:%d", name, removed, updated);
}

void PCMediaTask::checkiTunesForFolder(const PCLibraryFolderPtr& folder)
{
    if (folder->categoryID().value_or(QString()) == iTunesCategoryID ||
        folder->folderType() != PCLibraryFolder::folderTypeMusic)
        return;
    const QByteArray nameText = m_taskName.toUtf8();
    const char* name = nameText.constData();
    PCLogControl::outputLog("%s checkiTunesForFolder:%s", name, qPrintable(folder->folderPath()));
    QString folderKey = PCMediaFile::pathKey(folder->folderPath());
    if (!folderKey.endsWith(QLatin1Char('/')))
        folderKey.append(QLatin1Char('/'));
    // The iTunes records below the folder, a page at a time.
    qint64 inside = 0;
    const auto iTunesPages = storedPages(VLPredicate::equal(QStringLiteral("mediaParentID"), iTunesCategoryID));
    checkMediaFiles(
        [&](QList<PCMediaFilePtr>& page) {
            while (iTunesPages(page)) {
                page.removeIf([&folderKey](const PCMediaFilePtr& record) {
                    return !PCMediaFile::pathKey(record->mediaPath().value_or(QString())).startsWith(folderKey);
                });
                inside += page.size();
                if (!page.isEmpty())
                    return true;
            }
            return false;
        },
        folder);
    PCLogControl::outputLog("%s checkiTunesForFolder:%d in db", name, int(inside));
    PCLogControl::outputLog("%s checkiTunesForFolder exit", name);
}

void PCMediaTask::removeMediaFromDatabase(const PCContextPtr&, const PCMediaFilePtr& mediaFile,
                                          const PCLibraryFolderPtr&, qint64)
{
    m_needRemoveUUID.append(mediaFile);
    const QString mediaClass = mediaFile->mediaClass().value_or(QString());
    if (mediaClass == QLatin1String("object.item.videoItem.movie") ||
        mediaClass == QLatin1String("object.item.imageItem.photo"))
        m_needRemoveEvent.append(mediaFile->mediaID().value_or(QString()));
}

quint64 PCMediaTask::countOfCheckMediaCategory(const PCLibraryFolderList& folders)
{
    quint64 count = 0;
    for (const auto& folder : folders) {
        if (isCancelled())
            break;
        const qint64 type = folder->folderType();
        if (type == checkFolderTypeiTunesPlaylists)
            continue;
        if ((type == checkFolderTypeiTunesLibrary || folder->isRefresh()) && !folder->shouldSkip())
            count += countOfCheckLibraryFolder(folder);
    }
    return count;
}

quint64 PCMediaTask::countOfCheckLibraryFolder(const PCLibraryFolderPtr& folder)
{
    const auto& categoryID = folder->categoryID();
    if (!categoryID)
        return 0;
    return quint64(std::max<qint64>(PCCoreDataMgr::sharedPCCoreDataMgr()->countForPredicate(
                                        VLPredicate::equal(QStringLiteral("mediaParentID"), *categoryID)),
                                    0));
}
