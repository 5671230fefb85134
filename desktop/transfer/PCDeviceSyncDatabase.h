#pragma once
// The sync database of one phone ("DeviceDB/<device UUID>.db3" in the data
// folder): its sync settings, which library file is which phone file
// (localDevice), the phone's copies of library playlists, watched document
// folders, thumbnails of phone media and the media already imported.
//
// One recursive lock guards the connection: statements, whole blocks
// (executeSqlIngBlock) and the rows of a query, which hold it until they are
// closed. Every value is bound. There are no transactions: each statement
// commits on its own, as the callers of this file expect.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>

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
    // empty for a UUID that is no plain file name.
    static QString getDatabaseFile(const QString& deviceUUID);
    static QString getbackupDatabaseFile(const QString& deviceUUID);

    // Opened (and built) on the phone's file; null when it cannot be made.
    static std::shared_ptr<PCDeviceSyncDatabase> initWithDeviceID(const QString& deviceUUID);
    // On a file; the UUID is its name without the extension.
    static std::shared_ptr<PCDeviceSyncDatabase> initWithPath(const QString& path);

    const QString& deviceUUID() const { return m_deviceUUID; }
    const QString& databasePath() const { return m_path; }
    bool isOpen() const;

    // The open sequence: the file, then every table and index that is missing.
    bool openDeviceDB();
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
    // Statements commit one by one; these only answer YES.
    bool beginTransaction() { return true; }
    bool commit() { return true; }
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

    // Playlists.
    bool addMusicToPlaylist(const QString& musicID, const QString& playlistID);
    // playlistModificationDate := now, whole seconds.
    bool updatePlaylistModifyDate(const QString& playlistID);

private:
    PCDeviceSyncDatabase(QString path, QString deviceUUID);

    const QString m_path;
    const QString m_deviceUUID;
    mutable std::recursive_mutex m_lock;
    std::unique_ptr<VLDatabase> m_database;
    std::function<void(const QString&)> m_trace;
};
using PCDeviceSyncDatabasePtr = std::shared_ptr<PCDeviceSyncDatabase>;
