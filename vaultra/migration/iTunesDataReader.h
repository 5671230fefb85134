#pragma once
// Reads an unencrypted iTunes backup of an iPhone (its manifest, its
// databases, its camera roll) and the playlists of the iTunes library, for
// the migration onto the phone. Writes nothing.
//
// The target state is guarded by one lock, so a setTarget() while the
// migration's worker reads never tears a reading.
#include "ParseMBDB.h"
#include "PlaylistNode.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class VLDatabase;
class VLResultSet;

class iTunesDataReader
{
public:
    // Settings naming the backup folder and the iTunes library file.
    static constexpr const char* kBackupFolderSetting = "iPhoneMigration/backupFolder";
    static constexpr const char* kLibraryFileSetting = "iPhoneMigration/iTunesLibraryFile";

    explicit iTunesDataReader(const QString& backupFolder);
    ~iTunesDataReader();
    iTunesDataReader(const iTunesDataReader&) = delete;
    iTunesDataReader& operator=(const iTunesDataReader&) = delete;

    // Created on first use with the backup-folder setting (see
    // configuredBackupFolder); lives until exit.
    static iTunesDataReader& sharediTunesDataReader();
    // Where backups are looked for without a setting: MobileSync/Backup in
    // the user's data folder (~/.local/share), the layout iTunes keeps and
    // Linux backup tools are pointed at; a Mac home's own folder
    // (~/Library/Application Support/MobileSync/Backup) when only that one
    // is there.
    static QString defaultBackupFolder();
    // The setting when it names a folder, else the default.
    static QString configuredBackupFolder();

    static std::optional<QString> iTunesLibraryDatabase();
    static std::optional<QVariantMap> openiTuneLibrary();
    static bool isPlaylistSkipped(const QVariantMap& playlist);
    static QList<PlaylistNode> iTunesPlaylists(const std::optional<QVariantMap>& library);

    QVariantList listIPhoneBackupFolders();
    QVariantList listBackupFolders();
    QVariantList listBackupFolders(const QString& productPrefix);

    bool setTarget(const std::optional<QString>& folderName);
    bool isTargetExisted();
    std::optional<QString> getProductType();
    QString backupFolder() const;
    // The user chose another folder: no backup is chosen in it yet.
    void setBackupFolder(const QString& folder);
    QString serialNumber();

    int getContactCount();
    int getCalendarCount();
    int getMessageCount();
    int getCalllogsCount();
    int getBookMarkCount();
    int getCameraRollCount();
    int getPhotoCount();
    int getVideoCount();
    int getWallpaperCount();
    int getApplistCount();
    int getPlaylistCount();
    int getCountFromDB(const QString& manifestKey, const QString& andTable, const QString& withCondition = {});

    std::optional<QVariantList> getCameraRolls();
    std::optional<QVariantList> getWallpapers();
    std::optional<QStringList> getApplists();
    std::optional<QList<PlaylistNode>> getPlaylists();

    // Database readings; none when no manifest is loaded or the database
    // does not open.
    std::optional<QVariantList> getContacts();
    std::optional<QVariantList> getContacts(qint64 offset, qint64 withMaxCount);
    std::optional<QStringList> getContactGroups();
    std::optional<QVariantList> getBookMarks();
    std::optional<QVariantMap> getBookMarksFolders();
    std::optional<QVariantList> getCalendars();
    std::optional<QVariantList> getCalendars(qint64 offset, qint64 withMaxCount);
    std::optional<QVariantList> getMessages();
    std::optional<QVariantList> getMessages(qint64 offset, qint64 withMaxCount);
    std::optional<QVariantList> getCalllogs();
    std::optional<QVariantList> getCalllogs(qint64 offset, qint64 withMaxCount);

    // Seconds after 2001-01-01 00:00 UTC; none for NULL.
    static std::optional<QDateTime> getDateFromRS(const VLResultSet& rs, const QString& column);
    bool existedInPhone(const QString& manifestKey);
    int getCalendarDealingType();
    int getMessageDealingType();

private:
    enum class MediaKind { Photo, Video, Any };
    QStringList cameraRollKeys(MediaKind kind);
    QString backingFilePath(const QVariantMap& record) const;
    bool openBackupDatabase(VLDatabase& db, const QString& manifestKey);
    bool hasTable(VLDatabase& db, const QString& table);
    void fillAddressBookCaches(VLDatabase& db);
    QVariantMap readContact(VLDatabase& db, VLDatabase& images, const VLResultSet& person, QVariantList& favourites);

    QString m_backupFolder;
    mutable QRecursiveMutex m_lock;
    QString m_pTargetIdentifier;
    QString m_serialNumber;
    std::optional<MBDBManifest> m_manifestMBDB;
    std::optional<QVariantMap> m_manifestPList;
    std::optional<QVariantMap> m_iTunesDictionary;
    QList<PlaylistNode> m_playlists;
    QStringList m_ABMultiValueEntryKeys;
    QStringList m_ABMultiValueLabels;
    int m_smsDealingType = 0;
    int m_calDealingType = 0;
};
