#include "PCMonitorFolder.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMime.h"
#include "VLResultSet.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <exception>

namespace {

double monitorSecondsOf(const QFileInfo& info)
{
    return double(info.lastModified().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

PCMonitorFolder::PCMonitorFolder(QString folderPath, QString folderID, qint64 folderType,
                                 PCMediaMonitorTask* monitorTask)
    : m_folderPath(std::move(folderPath)), m_folderID(std::move(folderID)), m_folderType(folderType),
      m_monitorTask(monitorTask)
{
}

PCMonitorFolder::~PCMonitorFolder()
{
    stopQueryThread();
    const std::scoped_lock lock(m_threadMutex);
    if (m_queryThread.joinable())
        m_queryThread.join();
}

std::shared_ptr<PCMonitorFolder> PCMonitorFolder::folderWithFolderPath(const QString& folderPath,
                                                                       const QString& folderID, qint64 folderType,
                                                                       PCMediaMonitorTask* monitorTask)
{
    return std::make_shared<PCMonitorFolder>(folderPath, folderID, folderType, monitorTask);
}

void PCMonitorFolder::startQueryThread()
{
    const std::scoped_lock threadLock(m_threadMutex);
    {
        std::unique_lock lock(m_conditionMutex);
        // A thread that was started before has ended or is ending: the
        // caller stopped it first.
        m_condition.wait(lock, [this] { return !m_folderQuerying; });
        m_breakQuery = false;
        m_folderQuerying = true;
    }
    if (m_queryThread.joinable())
        m_queryThread.join();
    m_queryThread = std::thread([this] { queryRootPath(); });
}

void PCMonitorFolder::stopQueryThread()
{
    std::unique_lock lock(m_conditionMutex);
    m_breakQuery = true;
    m_condition.wait(lock, [this] { return !m_folderQuerying; });
}

void PCMonitorFolder::waitQueryThread()
{
    std::unique_lock lock(m_conditionMutex);
    m_condition.wait(lock, [this] { return !m_folderQuerying; });
}

void PCMonitorFolder::breakQueryThread()
{
    {
        const std::scoped_lock lock(m_conditionMutex);
        m_folderQuerying = false;
    }
    m_condition.notify_all();
}

bool PCMonitorFolder::folderQuerying() const
{
    const std::scoped_lock lock(m_conditionMutex);
    return m_folderQuerying;
}

QStringList PCMonitorFolder::smediaArray() const
{
    const std::scoped_lock lock(m_smediaMutex);
    return m_smediaArray;
}

bool PCMonitorFolder::isDocumentPath(const QString& path)
{
    const PCMimeEntry* entry = PCMime::getMimeType(QFileInfo(path).suffix());
    return entry && entry->mediaClass == QLatin1String("object.item.");
}

void PCMonitorFolder::queryRootPath()
{
    PCLogControl::outputLog("MediaMonitorTask queryRootPath enter:%s", qPrintable(m_folderPath));
    try {
        QStringList found;
        QDirIterator it(m_folderPath, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext() && !m_breakQuery) {
            const QString path = it.next();
            if (isDocumentPath(path))
                found.append(path);
        }
        {
            // Each run lists the folder afresh.
            const std::scoped_lock lock(m_smediaMutex);
            m_smediaArray = found;
        }
        if (m_folderType == 8)
            refreshDocumentsFolder();
    } catch (const std::exception& error) {
        PCLogControl::outputLog("MediaMonitorTask queryRootPath Exception:%s", error.what());
    } catch (...) {
        PCLogControl::outputLog("MediaMonitorTask queryRootPath Exception:%s", "unknown");
    }
    if (m_breakQuery)
        PCLogControl::outputLog("MediaMonitorTask queryRootPath canceled");
    else
        PCLogControl::outputLog("MediaMonitorTask queryRootPath exit");
    breakQueryThread();
}

void PCMonitorFolder::refreshDocumentsFolder()
{
    PCDeviceSyncDatabasePtr database;
    for (const PCDeviceSyncDatabasePtr& candidate :
         PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        bool known = false;
        candidate->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(QStringLiteral("SELECT id FROM deviceDocument WHERE id = ?"), {m_folderID});
            known = rows && rows->next();
        });
        if (known) {
            database = candidate;
            break;
        }
    }
    if (!database)
        return;

    // Rows by the key of their path: a document is found under any case or
    // composition of its name.
    QHash<QString, QString> rowIDByKey;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        struct Row
        {
            QString id;
            QString path;
            double date = 0;
        };
        QList<Row> rows;
        {
            auto result = db.executeQuery(
                QStringLiteral("SELECT id,localFilePath,localModificationDate FROM deviceDocumentFile"));
            while (result && result->next())
                rows.append({result->stringForColumn(QStringLiteral("id")),
                             result->stringForColumn(QStringLiteral("localFilePath")),
                             result->doubleForColumn(QStringLiteral("localModificationDate"))});
        }
        for (const Row& row : std::as_const(rows)) {
            rowIDByKey.insert(PCMediaFile::pathKey(row.path), row.id);
            const QFileInfo info(row.path);
            if (info.exists()) {
                const double seconds = monitorSecondsOf(info);
                if (seconds != row.date)
                    db.executeUpdate(QStringLiteral("UPDATE deviceDocumentFile SET localModificationDate = "
                                                    "?,localFileState = ? WHERE id = ?"),
                                     {seconds, 1, row.id});
            } else {
                db.executeUpdate(QStringLiteral("UPDATE deviceDocumentFile SET localFileState = ? WHERE id = ?"),
                                 {0, row.id});
            }
        }
        PCLogControl::outputLog("OBLDocMonitor:processed %d docments in DB", int(rows.size()));
    });

    const std::scoped_lock lock(m_smediaMutex);
    for (const QString& path : std::as_const(m_smediaArray)) {
        if (m_breakQuery)
            return;
        const QFileInfo info(path);
        if (!info.exists() || !isDocumentPath(path))
            continue;
        const double seconds = monitorSecondsOf(info);
        PCLogControl::outputLog("OBLDocMonitor:QueryFile:%s ModificationDate:%s", qPrintable(path),
                                qPrintable(info.lastModified().toString(Qt::ISODate)));
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            const QString key = PCMediaFile::pathKey(path);
            const auto found = rowIDByKey.constFind(key);
            if (found != rowIDByKey.constEnd()) {
                PCLogControl::outputLog("OBLDocMonitor:UpdateFile:%s", qPrintable(path));
                db.executeUpdate(QStringLiteral("UPDATE deviceDocumentFile SET localModificationDate = "
                                                "?,localFileState = ? WHERE id = ?"),
                                 {seconds, 1, *found});
                return;
            }
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            db.executeUpdate(QStringLiteral("INSERT INTO deviceDocumentFile (id,parentID,localFilePath,"
                                            "localModificationDate,deviceFilePath,deviceModificationDate,"
                                            "localFileState) VALUES(?,?,?,?,?,?,?)"),
                             {id, m_folderID, path, seconds, QString(""), 0.0, 1});
            rowIDByKey.insert(key, id);
        });
    }
    PCLogControl::outputLog("OBLDocMonitor:processed %d docments in search result", int(m_smediaArray.size()));
}
