#include "PCRefreshDocumentsTask.h"

#include "DCCommonUtility.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMediaQuery.h"
#include "PCMime.h"
#include "VLResultSet.h"

#include <QFileInfo>

#include <exception>

namespace {

// The one media class the table gives every document type.
const QString refreshDocumentMediaClass = QStringLiteral("object.item.");

double refreshFileSeconds(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch() / 1000.0;
}

// A folder holds a file when the file's key continues the folder's key at a
// "/": "Docs" never holds "Docs2/x.txt", nor "/a/Docs" "/b/a/Docs/x.txt".
bool documentFolderHolds(const QString& folderPath, const QString& fileKey)
{
    QString folderKey = PCMediaFile::pathKey(folderPath);
    while (folderKey.size() > 1 && folderKey.endsWith(QLatin1Char('/')))
        folderKey.chop(1);
    return fileKey.startsWith(folderKey + QLatin1Char('/'));
}

} // namespace

PCRefreshDocumentsTask::PCRefreshDocumentsTask(const PCLibraryFolderList& folders) : PCMediaTask(folders)
{
    setTaskName(QStringLiteral("MediaTask:DocumentsTask"));
}

PCRefreshDocumentsTask::~PCRefreshDocumentsTask() = default;

std::shared_ptr<PCMediaQuery> PCRefreshDocumentsTask::searchQuery() const
{
    const std::scoped_lock lock(m_queryLock);
    return m_searchQuery;
}

void PCRefreshDocumentsTask::main()
{
    PCLogControl::outputLog("MediaTask main enter");
    if (!foldersArray().isEmpty()) {
        auto released = [this] {
            std::shared_ptr<PCMediaQuery> old;
            {
                const std::scoped_lock lock(m_queryLock);
                old.swap(m_searchQuery);
            }
            if (old)
                old->stopQuery();
            // The search's thread is joined here, outside the lock.
        };
        released();
        {
            const std::scoped_lock lock(m_queryLock);
            m_searchQuery = std::make_shared<PCMediaQuery>();
        }
        runMediaTask(foldersArray());
        released();
    }
    PCLogControl::outputLog("MediaTask main exit");
}

void PCRefreshDocumentsTask::queryMedia(const PCLibraryFolderList& folders)
{
    PCLogControl::outputLog("%s queryMedia enter", qPrintable(taskName()));
    PCLibraryFolderList kept;
    for (const PCLibraryFolderPtr& folder : folders) {
        if (folder && folder->folderType() != PCLibraryFolder::folderTypeiTunesLibrary &&
            folder->folderType() != PCLibraryFolder::folderTypeiTunesPlaylists)
            kept.append(folder);
    }
    const std::shared_ptr<PCMediaQuery> query = searchQuery();
    if (kept.isEmpty() || !query) {
        PCLogControl::outputLog("%s queryMedia exit", qPrintable(taskName()));
        return;
    }
    QStringList scopes;
    for (const PCLibraryFolderPtr& folder : kept) {
        PCLogControl::outputLog("queryMedia searchScopes:%s", qPrintable(folder->folderPath()));
        scopes.append(folder->folderPath());
    }
    query->setSearchScopes(scopes);
    query->setPredicate(PCMediaOperation::getFolderSearchPredicate(kept));
    query->setGatheringFinished([this](PCMediaQuery& finished) { processQuery(finished); });
    query->startQuery();
    PCLogControl::outputLog("queryMedia wait search enter");
    while (!query->isStopped()) {
        if (isCancelled()) {
            query->stopQuery();
            break;
        }
        query->waitForStop(std::chrono::microseconds(100));
    }
    // A cancelled search still ends its walk before its results are read.
    while (!query->isStopped())
        query->waitForStop(std::chrono::milliseconds(10));
    query->setGatheringFinished({});
    PCLogControl::outputLog("queryMedia wait search exit");
    PCLogControl::outputLog("%s queryMedia exit", qPrintable(taskName()));
}

void PCRefreshDocumentsTask::processQuery(PCMediaQuery& query)
{
    query.stopQuery();
    PCLogControl::outputLog("mediaTask processQuery searchQuery:%p note:%s", static_cast<void*>(&query),
                            "gathering finished");
}

void PCRefreshDocumentsTask::runMediaTask(const PCLibraryFolderList& folders)
{
    PCLogControl::outputLog("%s runMediaTask enter", qPrintable(taskName()));
    try {
        if (!folders.isEmpty()) {
            queryMedia(folders);
            checkDeviceDatabases();
            processResults();
            PCLogControl::outputLog("%s succeed", qPrintable(taskName()));
        }
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("%s", exception.what());
    } catch (...) {
        PCLogControl::outputLog("%s", "unknown exception");
    }
    PCLogControl::outputLog("%s runMediaTask exit", qPrintable(taskName()));
}

void PCRefreshDocumentsTask::checkDeviceDatabases()
{
    PCLogControl::outputLog("%s check devicedb", qPrintable(taskName()));
    for (const PCDeviceSyncDatabasePtr& database :
         PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        if (!database || !database->isOpen())
            continue;
        database->beginTransaction();
        struct Row
        {
            QString id;
            QString path;
            double date;
        };
        QList<Row> rows;
        {
            auto found =
                database->executeQuery(QStringLiteral("SELECT id,localFilePath,localModificationDate FROM deviceDocumentFile"));
            while (found && found->next())
                rows.append({found->stringForColumnIndex(0), found->stringForColumnIndex(1),
                             found->doubleForColumnIndex(2)});
        }
        for (const Row& row : std::as_const(rows)) {
            const QFileInfo info(row.path);
            if (info.exists()) {
                const double date = refreshFileSeconds(info);
                if (date != row.date) {
                    PCLogControl::outputLog("OBLDocMonitor:UpdateFile:%s", qPrintable(row.path));
                    database->executeUpdate(
                        QStringLiteral("UPDATE deviceDocumentFile SET localModificationDate = ?,localFileState = ? WHERE id = ?"),
                        {date, 1, row.id});
                }
            } else {
                PCLogControl::outputLog("OBLDocMonitor:RemoveFile:%s", qPrintable(row.path));
                database->executeUpdate(QStringLiteral("UPDATE deviceDocumentFile SET localFileState = ? WHERE id = ?"),
                                        {0, row.id});
            }
        }
        database->commit();
    }
}

void PCRefreshDocumentsTask::processResults()
{
    const std::shared_ptr<PCMediaQuery> query = searchQuery();
    const QList<PCMediaQuery::Result> results = query ? query->results() : QList<PCMediaQuery::Result>();
    PCLogControl::outputLog("%s process searchQuery count:%d", qPrintable(taskName()), int(results.size()));
    const QList<PCDeviceSyncDatabasePtr> databases =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray();
    for (qsizetype index = 0; index < results.size(); ++index) {
        PCLogControl::outputLog("process: %d", int(index));
        if (isCancelled())
            return;
        const PCMediaQuery::Result& result = results.at(index);
        if (result.invisible)
            continue;
        const QString extension = QFileInfo(result.path).suffix();
        const PCMimeEntry* mime = PCMime::getMimeType(extension);
        if (!mime) {
            PCLogControl::outputLog("mime not supprted:%s", qPrintable(result.path));
            continue;
        }
        if (mime->mediaClass != refreshDocumentMediaClass)
            continue;
        PCLogControl::outputLog("process: %s", qPrintable(result.path));
        const QString fileKey = PCMediaFile::pathKey(result.path);
        for (const PCDeviceSyncDatabasePtr& database : databases) {
            if (isCancelled())
                break;
            if (!database || !database->isOpen())
                continue;
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                QStringList folderIDs;
                {
                    auto folders = db.executeQuery(QStringLiteral("SELECT * FROM deviceDocument"));
                    while (folders && folders->next() && !isCancelled()) {
                        if (documentFolderHolds(folders->stringForColumn(QStringLiteral("documentPath")), fileKey))
                            folderIDs.append(folders->stringForColumn(QStringLiteral("id")));
                    }
                }
                for (const QString& folderID : std::as_const(folderIDs)) {
                    // Records hold the path as on disk; older ones may hold it
                    // lower-cased, so the lookup compares keys.
                    QString recordID;
                    {
                        auto records = db.executeQuery(
                            QStringLiteral("SELECT id,localFilePath FROM deviceDocumentFile WHERE parentID = ? OR "
                                           "localFilePath = ?"),
                            {folderID, result.path});
                        while (records && records->next()) {
                            if (PCMediaFile::pathKey(records->stringForColumnIndex(1)) == fileKey) {
                                recordID = records->stringForColumnIndex(0);
                                break;
                            }
                        }
                    }
                    if (!recordID.isEmpty()) {
                        PCLogControl::outputLog("OBLDocMonitor:UpdateFile:%s", qPrintable(result.path));
                        db.executeUpdate(
                            QStringLiteral("UPDATE deviceDocumentFile SET localModificationDate = ?,localFileState = ? WHERE id = ?"),
                            {result.modificationDate, 1, recordID});
                    } else {
                        PCLogControl::outputLog("OBLDocMonitor:AddFile:%s", qPrintable(result.path));
                        db.executeUpdate(
                            QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,localModificationDate,"
                                           "deviceFilePath,deviceModificationDate,localFileState) VALUES(?,?,?,?,?,?,?)"),
                            {DCCommonUtility::createUUID(), folderID, result.path, result.modificationDate,
                             QString(QLatin1String("")), 0.0, 1});
                    }
                }
            });
        }
    }
}
