#include "BREDatabase.h"

#include "VLResultSet.h"
#include "WSMMPFile.h"
#include "WSMSMediaFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <utility>

const QString BREDatabase::createVersionTableSQL = QStringLiteral(
    "CREATE TABLE tDBVersion ( 'id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, 'verSN' VARCHAR(48) COLLATE NOCASE, "
    "'verDesc' VARCHAR(48) )");
const QString BREDatabase::createItemFileTableSQL = QStringLiteral(
    "CREATE TABLE tDBItemFile ( 'id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,   'volume' VARCHAR(256) COLLATE "
    "NOCASE, 'path' VARCHAR(1024) COLLATE NOCASE, 'targetPath' VARCHAR(1024) COLLATE NOCASE, 'name' VARCHAR(1024) "
    "COLLATE NOCASE, 'size' INTEGER, 'anchor' DOUBLE, 'type' INTEGER, 'attr' INTEGER)");
const QString BREDatabase::createJobTableSQL = QStringLiteral(
    "CREATE TABLE tDBJob ( 'id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, 'jobId' VARCHAR(48) COLLATE NOCASE, "
    "'jobDesc' VARCHAR(1024) , 'status' INTEGER )");
const QString BREDatabase::createMediaTableSQL = QStringLiteral(
    "CREATE TABLE tDBMedia ( 'bitmap' INTEGER ,   'data' VARCHAR(1024) , 'dispalyName' VARCHAR(1024) , 'id' INTEGER "
    ", 'size' INTEGER , 'dateAdded' INTEGER , 'dateModified' INTEGER , 'mediaType' INTEGER ,'mimeType' "
    "VARCHAR(1024) , 'parent' INTEGER, 'title' VARCHAR(1024) ,'vfolder' VARCHAR(1024) )");
const QString BREDatabase::createMMPFileTableSQL = QStringLiteral(
    "CREATE TABLE tDBMMPFile ( 'bitmap' INTEGER , 'data' VARCHAR(1024),  'id' INTEGER ,  'calbum' VARCHAR(1024) "
    ",'vfolder' VARCHAR(1024) )");

namespace {

// The tables in creation order, with their creating statements.
struct BRETableSchema
{
    const char* table;
    const QString* sql;
};
const BRETableSchema breTables[] = {
    {"tDBVersion", &BREDatabase::createVersionTableSQL}, {"tDBItemFile", &BREDatabase::createItemFileTableSQL},
    {"tDBJob", &BREDatabase::createJobTableSQL},         {"tDBMedia", &BREDatabase::createMediaTableSQL},
    {"tDBMMPFile", &BREDatabase::createMMPFileTableSQL},
};

// An id names one file in one folder: no separators, no "." or "..".
bool isPlainFileName(const QString& id)
{
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..") && !id.contains(u'/')
        && !id.contains(u'\\') && !id.contains(QChar(0));
}

QString deviceDBFile(const QString& deviceID, const QString& suffix)
{
    if (!isPlainFileName(deviceID))
        return {};
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/DeviceDB");
    if (!QDir().mkpath(folder))
        return {};
    return folder + u'/' + deviceID + suffix;
}

WSItemFilePtr itemFileFromRow(const VLResultSet& rows)
{
    auto item = std::make_shared<WSItemFile>();
    item->setFileId(quint64(rows.longLongIntForColumn(QStringLiteral("id"))));
    item->setVolume(rows.stringForColumn(QStringLiteral("volume")));
    item->setPath(rows.stringForColumn(QStringLiteral("path")));
    item->setTargetPath(rows.stringForColumn(QStringLiteral("targetPath")));
    item->setName(rows.stringForColumn(QStringLiteral("name")));
    item->setSize(quint64(rows.longLongIntForColumn(QStringLiteral("size"))));
    item->setAnchor(rows.doubleForColumn(QStringLiteral("anchor")));
    item->setType(quint64(rows.longLongIntForColumn(QStringLiteral("type"))));
    item->setAttr(quint64(rows.longLongIntForColumn(QStringLiteral("attr"))));
    return item;
}

std::shared_ptr<WSMMPFile> mmpFileFromRow(const VLResultSet& rows)
{
    auto file = std::make_shared<WSMMPFile>();
    file->set_data(rows.stringForColumn(QStringLiteral("data")));
    file->set_id(rows.longLongIntForColumn(QStringLiteral("id")));
    file->setC_album(rows.stringForColumn(QStringLiteral("calbum")));
    file->setV_folder(rows.stringForColumn(QStringLiteral("vfolder")));
    // The stored mask, not the one the setters made.
    file->setBitmap_1(quint32(rows.longLongIntForColumn(QStringLiteral("bitmap"))));
    return file;
}

std::shared_ptr<WSMSMediaFile> mediaFromRow(const VLResultSet& rows)
{
    auto media = std::make_shared<WSMSMediaFile>();
    media->set_data(rows.stringForColumn(QStringLiteral("data")));
    media->set_display_name(rows.stringForColumn(QStringLiteral("dispalyName")));
    media->set_id(rows.longLongIntForColumn(QStringLiteral("id")));
    media->set_size(rows.longLongIntForColumn(QStringLiteral("size")));
    media->setDate_added(rows.longLongIntForColumn(QStringLiteral("dateAdded")));
    media->setDate_modified(rows.longLongIntForColumn(QStringLiteral("dateModified")));
    media->setMedia_type(rows.intForColumn(QStringLiteral("mediaType")));
    media->setMime_type(rows.stringForColumn(QStringLiteral("mimeType")));
    media->setParent(rows.longLongIntForColumn(QStringLiteral("parent")));
    media->setTitle(rows.stringForColumn(QStringLiteral("title")));
    media->setV_folder(rows.stringForColumn(QStringLiteral("vfolder")));
    media->setBitmap_1(quint32(rows.longLongIntForColumn(QStringLiteral("bitmap"))));
    return media;
}

// Texts absent from a record are stored as NULL, as the record had no value.
QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

BREDatabase::BREDatabase(QString databasePath, QString deviceUUID)
    : m_databasePath(std::move(databasePath)), m_deviceUUID(std::move(deviceUUID))
{
}

BREDatabase::~BREDatabase() = default;

std::unique_ptr<BREDatabase> BREDatabase::initWithPath(const QString& path)
{
    std::unique_ptr<BREDatabase> database(new BREDatabase(path, QFileInfo(path).completeBaseName()));
    database->openDeviceDB();
    return database;
}

std::unique_ptr<BREDatabase> BREDatabase::initWithDeviceID(const QString& deviceID)
{
    const QString path = getDatabaseFile(deviceID);
    if (path.isEmpty())
        return {};
    std::unique_ptr<BREDatabase> database(new BREDatabase(path, deviceID));
    database->openDeviceDB();
    return database;
}

QString BREDatabase::getDatabaseFile(const QString& deviceID)
{
    return deviceDBFile(deviceID, QStringLiteral(".db3"));
}

QString BREDatabase::getbackupDatabaseFile(const QString& deviceID)
{
    return deviceDBFile(deviceID, QStringLiteral("_bak.db3"));
}

bool BREDatabase::openDeviceDB()
{
    std::lock_guard lock(m_databaseLock);
    if (!VLDatabase::open(m_databasePath))
        return false;
    // Rollback journal: the file alone is the database (see the header).
    VLDatabase::executeStatements(QStringLiteral("PRAGMA journal_mode=DELETE"));
    setBusyTimeout(5000);
    createMissingTables();
    return true;
}

void BREDatabase::createMissingTables()
{
    const std::pair<QString, const QString*> tables[] = {
        {QStringLiteral("tDBVersion"), &createVersionTableSQL},
        {QStringLiteral("tDBItemFile"), &createItemFileTableSQL},
        {QStringLiteral("tDBJob"), &createJobTableSQL},
        {QStringLiteral("tDBMedia"), &createMediaTableSQL},
        {QStringLiteral("tDBMMPFile"), &createMMPFileTableSQL},
    };
    QList<const std::pair<QString, const QString*>*> missing;
    for (const auto& table : tables) {
        if (!VLDatabase::tableExists(table.first))
            missing.append(&table);
    }
    // A fresh file gets its tables in one commit: every commit of the
    // rollback journal flushes the disk several times, and on a busy disk a
    // flush waits for what other programs have written, so a job's first
    // open spent its time waiting for twenty of them. A file that has its
    // tables takes no write lock at all.
    if (missing.size() > 1 && VLDatabase::beginImmediateTransaction()) {
        bool created = true;
        for (const auto* table : std::as_const(missing))
            created = VLDatabase::executeUpdate(*table->second) && created;
        if (created && VLDatabase::commit())
            return;
        VLDatabase::rollback();
    }
    // One at a time, as many as can be made.
    for (const auto* table : std::as_const(missing))
        createTable(table->first, *table->second);
}

void BREDatabase::closeDatabase()
{
    std::lock_guard lock(m_databaseLock);
    VLDatabase::close();
}

bool BREDatabase::createTable(const QString& table, const QString& sql)
{
    std::lock_guard lock(m_databaseLock);
    if (VLDatabase::tableExists(table))
        return true;
    return VLDatabase::executeUpdate(sql);
}

bool BREDatabase::createVersionTable()
{
    return createTable(QStringLiteral("tDBVersion"), createVersionTableSQL);
}

bool BREDatabase::createItemFileTable()
{
    return createTable(QStringLiteral("tDBItemFile"), createItemFileTableSQL);
}

bool BREDatabase::createJobTable()
{
    return createTable(QStringLiteral("tDBJob"), createJobTableSQL);
}

bool BREDatabase::createMediaTable()
{
    return createTable(QStringLiteral("tDBMedia"), createMediaTableSQL);
}

bool BREDatabase::createMMPFileTable()
{
    return createTable(QStringLiteral("tDBMMPFile"), createMMPFileTableSQL);
}

std::unique_ptr<VLResultSet> BREDatabase::executeQuery(const QString& sql, const QVariantList& arguments)
{
    std::lock_guard lock(m_databaseLock);
    return VLDatabase::executeQuery(sql, arguments);
}

bool BREDatabase::executeUpdate(const QString& sql, const QVariantList& arguments)
{
    std::lock_guard lock(m_databaseLock);
    return VLDatabase::executeUpdate(sql, arguments);
}

bool BREDatabase::tableExists(const QString& table)
{
    std::lock_guard lock(m_databaseLock);
    return VLDatabase::tableExists(table);
}

bool BREDatabase::runInTransaction(const std::function<bool(BREDatabase&)>& block)
{
    std::lock_guard lock(m_databaseLock);
    if (!beginImmediateTransaction())
        return false;
    if (!block(*this)) {
        rollback();
        return false;
    }
    if (!commit()) {
        rollback();
        return false;
    }
    return true;
}

bool BREDatabase::repairDeviceDB()
{
    std::lock_guard lock(m_databaseLock);
    const QString databasePath = getDatabaseFile(m_deviceUUID);
    const QString backupPath = getbackupDatabaseFile(m_deviceUUID);
    if (databasePath.isEmpty() || backupPath.isEmpty() || databasePath != m_databasePath)
        return false;
    QFile::remove(backupPath);
    VLDatabase::close();

    bool built = false;
    {
        // The damaged file is only read; every row a table still yields goes
        // into the fresh one, and a table stops at its first unreadable row.
        sqlite3* damaged = nullptr;
        // A file that is no database at all (its schema unreadable) is a failure.
        if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &damaged, SQLITE_OPEN_READONLY, nullptr)
                == SQLITE_OK
            && sqlite3_exec(damaged, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
            VLDatabase fresh;
            built = fresh.open(backupPath) && fresh.beginTransaction();
            for (const BRETableSchema& schema : breTables) {
                if (!built)
                    break;
                built = fresh.executeUpdate(*schema.sql);
                const QString select = QStringLiteral("SELECT * FROM ") + QLatin1String(schema.table);
                sqlite3_stmt* rows = nullptr;
                if (!built
                    || sqlite3_prepare_v2(damaged, select.toUtf8().constData(), -1, &rows, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(rows);
                    continue;
                }
                const int columns = sqlite3_column_count(rows);
                QStringList names;
                QStringList marks;
                for (int c = 0; c < columns; ++c) {
                    names << u'"' + QString::fromUtf8(sqlite3_column_name(rows, c)).replace(u'"', QStringLiteral("\"\""))
                            + u'"';
                    marks << QStringLiteral("?");
                }
                const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)")
                                           .arg(QLatin1String(schema.table), names.join(u','), marks.join(u','));
                while (sqlite3_step(rows) == SQLITE_ROW) {
                    QVariantList values;
                    for (int c = 0; c < columns; ++c) {
                        switch (sqlite3_column_type(rows, c)) {
                        case SQLITE_INTEGER: values << qint64(sqlite3_column_int64(rows, c)); break;
                        case SQLITE_FLOAT: values << sqlite3_column_double(rows, c); break;
                        case SQLITE_TEXT:
                            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                                                        sqlite3_column_bytes(rows, c));
                            break;
                        case SQLITE_BLOB:
                            values << QByteArray(static_cast<const char*>(sqlite3_column_blob(rows, c)),
                                                 sqlite3_column_bytes(rows, c));
                            break;
                        default: values << QVariant(); break;
                        }
                    }
                    // A row that does not fit the table's columns is left out.
                    fresh.executeUpdate(insert, values);
                }
                sqlite3_finalize(rows);
            }
            built = built && fresh.commit();
            fresh.close();
        }
        sqlite3_close_v2(damaged);
    }

    if (!built || !QFileInfo::exists(backupPath)) {
        QFile::remove(backupPath);
        openDeviceDB();
        return false;
    }
    // rename(2) replaces the damaged file in one step.
    if (::rename(QFile::encodeName(backupPath).constData(), QFile::encodeName(databasePath).constData()) != 0) {
        QFile::remove(backupPath);
        openDeviceDB();
        return false;
    }
    QFile::remove(databasePath + QStringLiteral("-journal"));
    openDeviceDB();
    return true;
}

bool BREDatabase::addItemFile(WSItemFile& item)
{
    std::lock_guard lock(m_databaseLock);
    const bool added = VLDatabase::executeUpdate(
        QStringLiteral("INSERT INTO tDBItemFile (volume,path,targetPath,name,size,anchor,type,attr)  "
                       "VALUES(?,?,?,?,?,?,?,?)"),
        {textValue(item.volume()), textValue(item.path()), textValue(item.targetPath()), textValue(item.name()),
         qint64(item.size()), item.anchor(), qint64(item.type()), qint64(item.attr())});
    if (added)
        item.setFileId(quint64(lastInsertRowId()));
    return added;
}

bool BREDatabase::modifyItemFile(const WSItemFile& item)
{
    return executeUpdate(QStringLiteral("UPDATE tDBItemFile SET volume = ?, path = ?, targetPath = ?, name = ?, size = "
                                        "?, anchor = ?, type = ?, attr = ?  WHERE id = ?"),
                         {textValue(item.volume()), textValue(item.path()), textValue(item.targetPath()),
                          textValue(item.name()), qint64(item.size()), item.anchor(), qint64(item.type()),
                          qint64(item.attr()), qint64(item.fileId())});
}

bool BREDatabase::deleteItemFile(quint64 fileId)
{
    return executeUpdate(QStringLiteral("DELETE FROM tDBItemFile WHERE id = ?"), {qint64(fileId)});
}

WSItemFilePtr BREDatabase::getItemFile(const QString& path)
{
    std::lock_guard lock(m_databaseLock);
    const auto rows = VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBItemFile where path = ?"), {path});
    if (!rows || !rows->next())
        return {};
    return itemFileFromRow(*rows);
}

QList<WSItemFilePtr> BREDatabase::getItemFiles(const QString& condition)
{
    std::lock_guard lock(m_databaseLock);
    // A condition is a value, never SQL text: "where ?" holds for a true value.
    const auto rows = condition.isNull()
        ? VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBItemFile"))
        : VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBItemFile where ?"), {condition});
    QList<WSItemFilePtr> items;
    while (rows && rows->next())
        items.append(itemFileFromRow(*rows));
    return items;
}

QList<WSItemFilePtr> BREDatabase::getItemFiles(const QString& condition, quint64 type)
{
    QList<WSItemFilePtr> items = getItemFiles(condition);
    items.removeIf([type](const WSItemFilePtr& item) { return item->type() == 0 && type == 0; });
    return items;
}

bool BREDatabase::addJob(WSJob& job)
{
    std::lock_guard lock(m_databaseLock);
    const bool added =
        VLDatabase::executeUpdate(QStringLiteral("INSERT INTO tDBJob (jobId,jobDesc,status) VALUES(?,?,?)"),
                                  {textValue(job.jobId()), textValue(job.jobDesc()), qint64(job.status())});
    if (added)
        job.setDbId(quint64(lastInsertRowId()));
    return added;
}

bool BREDatabase::modifyJob(const WSJob& job)
{
    return executeUpdate(QStringLiteral("UPDATE tDBJob SET jobDesc = ?  WHERE id = ?"),
                         {textValue(job.jobDesc()), qint64(job.dbId())});
}

bool BREDatabase::deleteJob(quint64 dbId)
{
    return executeUpdate(QStringLiteral("DELETE FROM tDBJob WHERE id = ?"), {qint64(dbId)});
}

WSJobPtr BREDatabase::getJob(const QString& jobId)
{
    std::lock_guard lock(m_databaseLock);
    const auto rows = VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBJob where jobId = ?"), {jobId});
    if (!rows || !rows->next())
        return {};
    auto job = std::make_shared<WSJob>();
    job->setDbId(quint64(rows->longLongIntForColumn(QStringLiteral("id"))));
    job->setJobId(rows->stringForColumn(QStringLiteral("jobId")));
    job->setJobDesc(rows->stringForColumn(QStringLiteral("jobDesc")));
    job->setStatus(quint64(rows->longLongIntForColumn(QStringLiteral("status"))));
    return job;
}

bool BREDatabase::addVersion(WSVersion& version)
{
    std::lock_guard lock(m_databaseLock);
    const bool added = VLDatabase::executeUpdate(QStringLiteral("INSERT INTO tDBVersion (verSN,verDesc) VALUES(?,?)"),
                                                 {textValue(version.version()), textValue(version.verDesc())});
    if (added)
        version.setVerId(quint64(lastInsertRowId()));
    return added;
}

QString BREDatabase::getVersion()
{
    std::lock_guard lock(m_databaseLock);
    const auto rows = VLDatabase::executeQuery(QStringLiteral("SELECT verSN FROM tDBVersion"));
    if (!rows || !rows->next())
        return {};
    return rows->stringForColumn(QStringLiteral("verSN"));
}

bool BREDatabase::modifyVersion(const QString& version, const QString& verDesc)
{
    return executeUpdate(QStringLiteral("UPDATE tDBVersion SET verSN = ?, verDesc = ?  WHERE id !=''"),
                         {textValue(version), textValue(verDesc)});
}

bool BREDatabase::addMMPFile(const WSMMPFile& file)
{
    std::lock_guard lock(m_databaseLock);
    const QVariant id = qint64(file._id());
    VLDatabase::executeUpdate(QStringLiteral("DELETE FROM tDBMMPFile WHERE id = ?"), {id});
    return VLDatabase::executeUpdate(
        QStringLiteral("INSERT INTO tDBMMPFile (bitmap,data,id,calbum,vfolder)  VALUES(?,?,?,?,?)"),
        {qint64(file.bitmap_1()), textValue(file._data()), id, textValue(file.c_album()), textValue(file.v_folder())});
}

std::shared_ptr<WSMMPFile> BREDatabase::getMMPFile(qint64 fileId)
{
    std::lock_guard lock(m_databaseLock);
    const auto rows = VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBMMPFile where id = ?"), {fileId});
    if (!rows || !rows->next())
        return {};
    return mmpFileFromRow(*rows);
}

QList<std::shared_ptr<WSMMPFile>> BREDatabase::getMMPFiles(const QString& condition)
{
    std::lock_guard lock(m_databaseLock);
    const auto rows = condition.isNull()
        ? VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBMMPFile"))
        : VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBMMPFile where ?"), {condition});
    QList<std::shared_ptr<WSMMPFile>> files;
    while (rows && rows->next())
        files.append(mmpFileFromRow(*rows));
    return files;
}

bool BREDatabase::deleteAllMMPFile()
{
    return executeUpdate(QStringLiteral("DELETE FROM tDBMMPFile"));
}

bool BREDatabase::addMedia(const WSMSMediaFile& media)
{
    std::lock_guard lock(m_databaseLock);
    VLDatabase::executeUpdate(QStringLiteral("DELETE FROM tDBMedia WHERE data = ?"), {textValue(media._data())});
    return VLDatabase::executeUpdate(
        QStringLiteral("INSERT INTO tDBMedia "
                       "(bitmap,data,dispalyName,id,size,dateAdded,dateModified,mediaType,mimeType,parent,title,vfolder)"
                       "  VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
        {qint64(media.bitmap_1()), textValue(media._data()), textValue(media._display_name()), media._id(),
         media._size(), media.date_added(), media.date_modified(), media.media_type(), textValue(media.mime_type()),
         media.parent(), textValue(media.title()), textValue(media.v_folder())});
}

std::shared_ptr<WSMSMediaFile> BREDatabase::getMedia(const QString& path)
{
    std::lock_guard lock(m_databaseLock);
    const auto rows = VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBMedia where data = ?"), {path});
    if (!rows || !rows->next())
        return {};
    return mediaFromRow(*rows);
}

QList<std::shared_ptr<WSMSMediaFile>> BREDatabase::getMediaFiles()
{
    std::lock_guard lock(m_databaseLock);
    const auto rows = VLDatabase::executeQuery(QStringLiteral("SELECT * FROM tDBMedia"));
    QList<std::shared_ptr<WSMSMediaFile>> files;
    while (rows && rows->next())
        files.append(mediaFromRow(*rows));
    return files;
}
