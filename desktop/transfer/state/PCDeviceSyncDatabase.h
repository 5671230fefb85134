#pragma once
// The sync database of one phone ("DeviceDB/<device UUID>.db3" in the data
// folder): its sync settings, which library file is which phone file
// (localDevice), the phone's copies of library playlists, watched document
// folders, thumbnails of phone media and the media already imported.
//
// One recursive lock guards the connection: statements, whole blocks
// (executeSqlIngBlock), transactions and the rows of a query, which hold it
// until they are closed. Every value is bound. Steps of several statements
// run in one transaction (BEGIN IMMEDIATE, nesting counted), so a crash
// mid-step leaves the old rows.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class PCSyncDevice;
class VLDatabase;
class VLResultSet;

class PCDeviceSyncDatabase
{
public:
    // The rows of a query, holding the database's lock until they go.
    class Rows
    {
    public:
        Rows() = default;
        Rows(std::unique_lock<std::recursive_mutex> lock, std::unique_ptr<VLResultSet> rows);
        Rows(Rows&&) noexcept;
        Rows& operator=(Rows&&) noexcept;
        ~Rows();
        explicit operator bool() const { return m_rows != nullptr; }
        VLResultSet* operator->() const { return m_rows.get(); }
        void close();

    private:
        std::unique_ptr<VLResultSet> m_rows;
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    ~PCDeviceSyncDatabase();
    PCDeviceSyncDatabase(const PCDeviceSyncDatabase&) = delete;
    PCDeviceSyncDatabase& operator=(const PCDeviceSyncDatabase&) = delete;

    // "<data folder>/DeviceDB/<uuid>.db3", the folders made when missing;
    // empty (and no folder made) for a UUID that may not name a file.
    static QString getDatabaseFile(const QString& deviceUUID);
    static QString getbackupDatabaseFile(const QString& deviceUUID);

    // A device UUID names a file only as 1 to 128 of [A-Za-z0-9._:-], not
    // starting with "." nor ending in "_bak" (that is a repair copy).
    static bool isValidDeviceUUID(const QString& deviceUUID);

    // Opened (and built) on the phone's file; null for an invalid UUID. An
    // object whose file could not be opened nor repaired stays closed.
    static std::shared_ptr<PCDeviceSyncDatabase> initWithDeviceID(const QString& deviceUUID);
    // On a file; the UUID is its name without the extension.
    static std::shared_ptr<PCDeviceSyncDatabase> initWithPath(const QString& path);

    const QString& deviceUUID() const { return m_deviceUUID; }
    const QString& databasePath() const { return m_path; }
    bool isOpen() const;

    // The open sequence: the file, then every table and index that is missing.
    // A file that SQLite reports damaged (corrupt, or not a database) is
    // repaired once; any other failure (another connection's lock held past
    // the busy wait, an I/O error) leaves the file untouched and the object
    // closed.
    bool openDeviceDB();
    // Rebuilds the file from every row SQLite can still read, into the
    // repair copy; once the copy is whole the damaged file (with its
    // journals) is moved aside, never deleted, and the copy renamed into
    // place and reopened. NO leaves it closed and the file where it was.
    bool repairDeviceDB();
    // Copies what can be read of sourceFile into a new file at backupFile (of
    // this schema). NO when either path is empty, or a table could not be
    // read for another reason than damage, or the copy could not be written.
    bool backupDBEx(const QString& backupFile, const QString& sourceFile);
    void buildDeviceSyncTable();
    void buildLocalDeviceTable();
    void buildDevicePlaylist();
    bool buildDeviceDocument();
    void buildDeviceThumbnail();
    void buildDeviceMediaOut();

    Rows executeQuery(const QString& sql, const QVariantList& arguments = {});
    bool executeUpdate(const QString& sql, const QVariantList& arguments = {});
    bool tableExists(const QString& table);
    bool columnExists(const QString& column, const QString& table);
    // BEGIN IMMEDIATE at the outermost level, nesting counted; the lock is
    // held from beginTransaction to its commit (or rollback). commit at the
    // outermost level commits, unless a nested step rolled back.
    bool beginTransaction();
    bool commit();
    // Ends this level; the whole transaction is undone at the outermost level.
    bool rollback();
    void lockDatabase() { m_lock.lock(); }
    void unlockDatabase() { m_lock.unlock(); }
    // Runs the block with this database, as one unit against other blocks
    // and the localDevice operations. YES.
    bool executeSqlIngBlock(const std::function<void(PCDeviceSyncDatabase& db)>& block);

    // localDevice: one statement each, YES on success (dates: seconds since 1970).
    QString fetchDeviceFilePathWithLocalFileID(const QString& localFileID);
    bool insertIntoLocalDeviceWithFileID(const QString& localFileID, const QString& localFilePath,
                                         double localModificationDate, const QString& deviceFilePath,
                                         double deviceModificationDate, const QString& fileGroup);
    bool updateLocalDeviceWithDeviceFilePath(const QString& deviceFilePath, double deviceModificationDate,
                                             const QString& localFileID);
    bool updateLocalDevice(double localModificationDate, const QString& localFileID);
    bool updateLocalDevice(const QString& localFilePath, double localModificationDate,
                           double deviceModificationDate, const QString& localFileID);
    bool updateLocalDeviceWithLocalFilePath(double localModificationDate, double deviceModificationDate,
                                            const QString& localFilePath);
    bool deleteLocalDeviceWithDevicePath(const QString& deviceFilePath);
    bool deleteLocalDeviceWithLocalID(const QString& localFileID);
    // The same statements, then the map pool's path table in step.
    bool insertIntoLocalDevice(const QString& localFileID, const QString& localFilePath,
                               double localModificationDate, const QString& deviceFilePath,
                               double deviceModificationDate, const QString& fileGroup);
    bool updateLocalDevice(const QString& deviceFilePath, double deviceModificationDate,
                           const QString& localFileID);
    bool deleteFromLocalDeviceWithDevicePath(const QString& deviceFilePath);
    bool deleteFromLocalDeviceWithLocalID(const QString& localFileID);

    // Tests: told the text of every statement the connection runs (with its
    // placeholders, never a bound value). Empty stops it.
    void setStatementTrace(std::function<void(const QString&)> trace);

    // Phone settings (deviceSync). Option BLOBs are the options' JSON form;
    // an unreadable one sets that option back to its default (warning).
    // NO only when the settings could not be read nor made.
    bool updateSyncDevice(PCSyncDevice& syncDevice);
    // Options to their defaults, then a new row (name encoded, isCrypt 1).
    bool insertDeviceSyncTable(PCSyncDevice& syncDevice);
    // Drops and rebuilds the table, empty.
    void repairDeviceSyncTable(PCSyncDevice& syncDevice);
    // Storage and sync mode; nothing without the phone's row.
    void backupSyncDeviceSetting(const PCSyncDevice& syncDevice);
    // The same from the values; false when the write failed (a file another
    // connection kept busy through SQLite's wait among the causes).
    bool backupSyncDeviceSetting(const QString& deviceUUID, const QString& deviceStorage, qint32 deviceSyncMode);
    // Storage, sync mode and the six options; nothing without the row.
    void backupSyncDevice(const PCSyncDevice& syncDevice);
    // A record made from the first row; null when the table is empty.
    std::shared_ptr<PCSyncDevice> fetchDeviceSync();
    // Chooses the storage in use when the phone has mounted.
    void updateSyncDeviceStorage(PCSyncDevice& syncDevice);

    // Document folders (deviceDocument). A folder's path is kept as on disk
    // and compared by its key (composed, case-folded); rows of earlier
    // versions hold it lower-cased ("documentPath") beside the path as
    // chosen ("documentName"), which is the one taken.
    struct DocumentFolder
    {
        QString id;
        QString path;
    };
    QList<DocumentFolder> documentFolders();
    // The id of the folder stored under the path's key; empty when none.
    QString documentFolderID(const QString& path);
    // A new row for the folder; its id, empty when the insert failed.
    QString insertDocumentFolder(const QString& path);

    // Playlists. Dates are seconds since 1970.
    // Replaces playlists of that name that wait for deletion (state 0), then
    // inserts the playlist in state 1; one transaction.
    bool createDevicePlaylist(const QString& playlistName, const QString& playlistID, double modificationDate,
                              double syncDate, qint64 devicePlaylistID);
    bool addMusicToPlaylist(const QString& musicID, const QString& playlistID);
    // playlistModificationDate := now, whole seconds.
    bool updatePlaylistModifyDate(const QString& playlistID);
    // Seeds the playlist tables from the library's music playlists: a playlist
    // only when its id has no row, members not yet recorded; one transaction.
    bool backupSyncDeviceDB();

    // Thumbnails made for phone media (dates in whole seconds since 1970).
    // "Modify", "Size" and "Path" as texts; empty when there is no row.
    QVariantMap getThumbnail(const QString& deviceMediaPath);
    bool insertThumbnail(const QString& deviceMediaPath, qint32 modify, qint32 size, const QString& thumbnailPath);
    // Keeps the stored thumbnail path.
    void updateThumbnail(const QString& deviceMediaPath, qint32 modify, qint32 size, const QString& thumbnailPath);
    void deleteThumbnail(const QString& deviceMediaPath);

    // Phone media already imported: YES when recorded with this date and
    // size; otherwise stale rows of the path go and the answer is NO.
    bool isMediaOut(const QString& deviceMediaPath, qint32 modify, qint64 size);
    bool addMediaOut(const QString& deviceMediaPath, qint32 modify, qint64 size);

private:
    PCDeviceSyncDatabase(QString path, QString deviceUUID);
    enum class OpenOutcome { Opened, Damaged, Failed };
    // The open sequence without the repair; the SQLite error of a failure.
    OpenOutcome openAndBuild(int* failure = nullptr);
    void closeDatabase();
    bool endTransaction(bool keep);
    QString repairCopyPath() const;

    const QString m_path;
    const QString m_deviceUUID;
    mutable std::recursive_mutex m_lock;
    std::unique_ptr<VLDatabase> m_database;
    std::function<void(const QString&)> m_trace;
    // When the connection's current busy wait began (on the desktop's clock).
    std::chrono::steady_clock::time_point m_busyWaitStart;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
};
using PCDeviceSyncDatabasePtr = std::shared_ptr<PCDeviceSyncDatabase>;
