#pragma once
// backup.db of a phone's file backup: which phone files have a stored copy
// and where (tDBItemFile), whether the last backup was encrypted (tDBJob),
// the schema version (tDBVersion) and the gallery rows a restore gives back
// to the phone (tDBMMPFile for phone UI 6 and above, tDBMedia for 5.5 up to
// 6).
//
// Every statement runs under one recursive lock, so several threads may share
// the object; a result set handed out by executeQuery is stepped outside it.
// The file keeps SQLite's rollback journal, never WAL: the backup copies
// backup.db whole as its snapshot and puts the snapshot back on a rollback,
// which is only sound for a single file with no transaction open
// (closeDatabase() before touching the file, openDeviceDB() after).
#include "VLDatabase.h"
#include "WSItemFile.h"
#include "WSJob.h"
#include "WSVersion.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>

class VLResultSet;
class WSMMPFile;
class WSMSMediaFile;

class BREDatabase : public VLDatabase
{
public:
    // The five creating statements, in creation order.
    static const QString createVersionTableSQL;
    static const QString createItemFileTableSQL;
    static const QString createJobTableSQL;
    static const QString createMediaTableSQL;
    static const QString createMMPFileTableSQL;

    // Opens (creating) the file at the path; deviceUUID is the file's base name.
    static std::unique_ptr<BREDatabase> initWithPath(const QString& path);
    // The device-database form: <AppDataLocation>/DeviceDB/<id>.db3. Null
    // for an id that is not a plain file name.
    static std::unique_ptr<BREDatabase> initWithDeviceID(const QString& deviceID);
    // <AppDataLocation>/DeviceDB/<id>.db3 and <id>_bak.db3, the folder created
    // when missing; null for an id that is not a plain file name.
    static QString getDatabaseFile(const QString& deviceID);
    static QString getbackupDatabaseFile(const QString& deviceID);

    ~BREDatabase();

    const QString& deviceUUID() const { return m_deviceUUID; }
    const QString& databasePath() const { return m_databasePath; }

    // Opens the file and creates the missing tables; nothing more when the
    // open fails. Also reopens after closeDatabase().
    bool openDeviceDB();
    void closeDatabase();
    bool createVersionTable();
    bool createItemFileTable();
    bool createJobTable();
    bool createMediaTable();
    bool createMMPFileTable();

    // The wrapper's statements, each under the lock.
    std::unique_ptr<VLResultSet> executeQuery(const QString& sql, const QVariantList& arguments = {});
    bool executeUpdate(const QString& sql, const QVariantList& arguments = {});
    bool tableExists(const QString& table);

    void lockDatabase() { m_databaseLock.lock(); }
    void unlockDatabase() { m_databaseLock.unlock(); }
    // Runs the block in one immediate transaction under the lock: committed
    // when the block answers true, rolled back otherwise. True when committed.
    bool runInTransaction(const std::function<bool(BREDatabase&)>& block);

    // Rebuilds the device-database form's file from what SQLite can still
    // read of it: a fresh file with the five tables receives every readable
    // row, then replaces the damaged one. On failure NO and the file stays
    // as it was (reopened).
    bool repairDeviceDB();

    // Item files.
    bool addItemFile(WSItemFile& item);
    bool modifyItemFile(const WSItemFile& item);
    bool deleteItemFile(quint64 fileId);
    WSItemFilePtr getItemFile(const QString& path);
    // The condition, when given, is bound as one value (it is never SQL).
    QList<WSItemFilePtr> getItemFiles(const QString& condition = QString());
    // As getItemFiles, leaving out rows of type 0 when type is 0.
    QList<WSItemFilePtr> getItemFiles(const QString& condition, quint64 type);

    // Jobs.
    bool addJob(WSJob& job);
    // Rewrites jobDesc only.
    bool modifyJob(const WSJob& job);
    bool deleteJob(quint64 dbId);
    WSJobPtr getJob(const QString& jobId);

    // Version.
    bool addVersion(WSVersion& version);
    // The first row's verSN; null when there is none.
    QString getVersion();
    bool modifyVersion(const QString& version, const QString& verDesc);

    // Gallery rows of phone UI 6 and above (one per _id).
    bool addMMPFile(const WSMMPFile& file);
    std::shared_ptr<WSMMPFile> getMMPFile(qint64 fileId);
    QList<std::shared_ptr<WSMMPFile>> getMMPFiles(const QString& condition = QString());
    bool deleteAllMMPFile();

    // Media-store rows of collection files, UI 5.5 up to 6 (one per _data).
    bool addMedia(const WSMSMediaFile& media);
    std::shared_ptr<WSMSMediaFile> getMedia(const QString& path);
    QList<std::shared_ptr<WSMSMediaFile>> getMediaFiles();

private:
    BREDatabase(QString databasePath, QString deviceUUID);
    bool createTable(const QString& table, const QString& sql);
    // The five tables, those missing made in one transaction when it can be had.
    void createMissingTables();

    QString m_databasePath;
    QString m_deviceUUID;
    std::recursive_mutex m_databaseLock;
};
