#include "iTunesDataReader.h"

#include "PCLogControl.h"
#include "PropertyList.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <limits>

namespace {

const QString kReaderCameraRollPrefix = QStringLiteral("CameraRollDomain-Media/DCIM/");
const QString kReaderMediaPrefix = QStringLiteral("MediaDomain-Media/DCIM/");
const QStringList kReaderPhotoEndings = {QStringLiteral("JPG"), QStringLiteral("PNG"), QStringLiteral("BMP")};
const QStringList kReaderVideoEndings = {QStringLiteral("MOV"), QStringLiteral("MP4"), QStringLiteral("M4V")};

const QString kReaderAddressBookKey = QStringLiteral("HomeDomain-Library/AddressBook/AddressBook.sqlitedb");
const QString kReaderCalendarKey = QStringLiteral("HomeDomain-Library/Calendar/Calendar.sqlitedb");
const QString kReaderSMSKey = QStringLiteral("HomeDomain-Library/SMS/sms.db");
const QString kReaderNewCallHistoryKey = QStringLiteral("HomeDomain-Library/CallHistoryDB/CallHistory.storedata");
const QString kReaderOldCallHistoryKey = QStringLiteral("WirelessDomain-Library/CallHistory/call_history.db");
const QString kReaderBookmarksKey = QStringLiteral("HomeDomain-Library/Safari/Bookmarks.db");

bool readerEndsWithAny(const QString& key, const QStringList& endings)
{
    for (const QString& ending : endings)
        if (key.endsWith(ending, Qt::CaseSensitive))
            return true;
    return false;
}

void readerSetText(QVariantMap& record, const QString& key, const VLResultSet& rs, const QString& column)
{
    const int index = rs.columnIndexForName(column);
    if (index < 0 || rs.columnIsNull(index))
        return;
    record.insert(key, rs.stringForColumnIndex(index));
}

} // namespace

iTunesDataReader::iTunesDataReader(const QString& backupFolder) : m_backupFolder(backupFolder) {}

iTunesDataReader::~iTunesDataReader() = default;

QString iTunesDataReader::defaultBackupFolder()
{
    const QString linuxFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/MobileSync/Backup");
    const QString macFolder = QStringLiteral("%1/Library/Application Support/MobileSync/Backup").arg(QDir::homePath());
    if (!QFileInfo(linuxFolder).isDir() && QFileInfo(macFolder).isDir())
        return macFolder;
    return linuxFolder;
}

QString iTunesDataReader::configuredBackupFolder()
{
    QString chosen = QSettings().value(QString::fromLatin1(kBackupFolderSetting)).toString();
    if (chosen == QLatin1String("~") || chosen.startsWith(QLatin1String("~/")))
        chosen = QDir::homePath() + chosen.mid(1);
    return chosen.isEmpty() ? defaultBackupFolder() : QDir::cleanPath(QDir::fromNativeSeparators(chosen));
}

iTunesDataReader& iTunesDataReader::sharediTunesDataReader()
{
    // A function-local static is created once under the runtime's own lock.
    static iTunesDataReader* shared = new iTunesDataReader(configuredBackupFolder());
    return *shared;
}

QString iTunesDataReader::backupFolder() const
{
    QMutexLocker locker(&m_lock);
    return m_backupFolder;
}

void iTunesDataReader::setBackupFolder(const QString& folder)
{
    QMutexLocker locker(&m_lock);
    if (folder == m_backupFolder)
        return;
    m_backupFolder = folder;
    m_pTargetIdentifier.clear();
    m_serialNumber.clear();
    m_manifestMBDB.reset();
    m_manifestPList.reset();
}

std::optional<QString> iTunesDataReader::iTunesLibraryDatabase()
{
    const QString path = QSettings().value(QString::fromLatin1(kLibraryFileSetting)).toString();
    if (path.isEmpty()) {
        PCLogControl::outputLog("PCITunesLibraryHelper iTunesLibraryDatabase failed");
        return std::nullopt;
    }
    const QUrl url(path);
    return url.isLocalFile() ? url.toLocalFile() : path;
}

std::optional<QVariantMap> iTunesDataReader::openiTuneLibrary()
{
    const auto path = iTunesLibraryDatabase();
    std::optional<QVariantMap> library;
    if (path)
        library = PropertyList::readDictionary(*path);
    if (!library)
        PCLogControl::outputLog("PCITunesLibraryHelper iTunesDictionary failed");
    return library;
}

bool iTunesDataReader::isPlaylistSkipped(const QVariantMap& playlist)
{
    if (playlist.contains(QStringLiteral("Distinguished Kind")))
        return true;
    for (const char* kind : {"Master", "Music", "Movies", "TV Shows", "Books", "Folder", "Podcasts"})
        if (playlist.value(QString::fromLatin1(kind)).toBool())
            return true;
    const QString name = playlist.value(QStringLiteral("Name")).toString();
    return name == QStringLiteral("Genius") || name == QStringLiteral("iTunes DJ");
}

QList<PlaylistNode> iTunesDataReader::iTunesPlaylists(const std::optional<QVariantMap>& library)
{
    QList<PlaylistNode> playlists;
    if (!library)
        return playlists;
    const QVariantMap tracks = library->value(QStringLiteral("Tracks")).toMap();
    for (const QVariant& entry : library->value(QStringLiteral("Playlists")).toList()) {
        const QVariantMap playlist = entry.toMap();
        const QString name = playlist.value(QStringLiteral("Name")).toString();
        if (isPlaylistSkipped(playlist)) {
            PCLogControl::outputLog("playlist skipped %s", qUtf8Printable(name));
            continue;
        }
        PCLogControl::outputLog("playlist import %s", qUtf8Printable(name));
        const QVariantList items = playlist.value(QStringLiteral("Playlist Items")).toList();
        QStringList locations;
        for (const QVariant& item : items) {
            const QString trackID = item.toMap().value(QStringLiteral("Track ID")).toString();
            const QVariantMap track = tracks.value(trackID).toMap();
            if (track.contains(QStringLiteral("Location")))
                locations << track.value(QStringLiteral("Location")).toString();
        }
        PlaylistNode node;
        node.setPlaylistName(name);
        node.setPlaylistSource(QStringLiteral("iTunes"));
        node.setPlaylistState(false);
        node.setPlaylistItems(locations);
        node.setPlaylistSongNumber(int(items.size()));
        playlists << node;
    }
    return playlists;
}

QVariantList iTunesDataReader::listIPhoneBackupFolders()
{
    return listBackupFolders(QStringLiteral("iPhone"));
}

QVariantList iTunesDataReader::listBackupFolders()
{
    return listBackupFolders(QString());
}

QVariantList iTunesDataReader::listBackupFolders(const QString& productPrefix)
{
    QVariantList entries;
    const QDir root(backupFolder());
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString folder = root.filePath(name);
        const auto manifest = PropertyList::readDictionary(folder + QStringLiteral("/Manifest.plist"));
        if (!manifest || manifest->value(QStringLiteral("IsEncrypted")).toBool())
            continue;
        auto info = PropertyList::readDictionary(folder + QStringLiteral("/Info.plist"));
        if (!info)
            info = PropertyList::readDictionary(folder + QStringLiteral("/info.plist"));
        if (!info)
            continue;
        if (!productPrefix.isNull()
            && !info->value(QStringLiteral("Product Type")).toString().toUpper().startsWith(productPrefix.toUpper()))
            continue;
        if (!QFileInfo::exists(folder + QStringLiteral("/Manifest.mbdb")))
            continue;

        QVariantMap entry = *info;
        const QString identifier = entry.value(QStringLiteral("Unique Identifier")).toString();
        if (name.compare(identifier, Qt::CaseInsensitive) != 0) {
            const QDateTime suffixDate =
                QDateTime::fromString(name.mid(identifier.size() + 1), QStringLiteral("yyyyMMdd-HHmmss"));
            if (suffixDate.isValid())
                entry.insert(QStringLiteral("Last Backup Date"), suffixDate);
        }
        entry.insert(QStringLiteral("folderName"), name);

        const QDateTime date = entry.value(QStringLiteral("Last Backup Date")).toDateTime();
        qsizetype at = entries.size();
        if (date.isValid()) {
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QDateTime listed = entries[i].toMap().value(QStringLiteral("Last Backup Date")).toDateTime();
                if (!listed.isValid() || listed < date) {
                    at = i;
                    break;
                }
            }
        }
        entries.insert(at, entry);
    }
    return entries;
}

bool iTunesDataReader::setTarget(const std::optional<QString>& folderName)
{
    if (!folderName)
        return false;
    QMutexLocker locker(&m_lock);
    m_pTargetIdentifier = *folderName;
    const QString folder = QDir(m_backupFolder).filePath(*folderName);
    auto info = PropertyList::readDictionary(folder + QStringLiteral("/Info.plist"));
    if (!info)
        info = PropertyList::readDictionary(folder + QStringLiteral("/info.plist"));
    m_serialNumber = info ? info->value(QStringLiteral("Serial Number")).toString() : QString();
    m_ABMultiValueEntryKeys.clear();
    m_ABMultiValueLabels.clear();
    m_smsDealingType = 0;
    m_calDealingType = 0;

    m_manifestPList = PropertyList::readDictionary(folder + QStringLiteral("/Manifest.plist"));
    m_iTunesDictionary = openiTuneLibrary();
    m_playlists = iTunesPlaylists(m_iTunesDictionary);
    m_manifestMBDB = ParseMBDB::getFileListForPath(folder);

    if (m_manifestMBDB && m_manifestPList) {
        m_smsDealingType = getMessageDealingType();
        m_calDealingType = getCalendarDealingType();
        return true;
    }
    return false;
}

bool iTunesDataReader::isTargetExisted()
{
    QMutexLocker locker(&m_lock);
    if (!m_pTargetIdentifier.isEmpty() && QFileInfo::exists(QDir(m_backupFolder).filePath(m_pTargetIdentifier)))
        return true;
    m_manifestMBDB.reset();
    return false;
}

std::optional<QString> iTunesDataReader::getProductType()
{
    QMutexLocker locker(&m_lock);
    const QString folder = QDir(m_backupFolder).filePath(m_pTargetIdentifier);
    auto info = PropertyList::readDictionary(folder + QStringLiteral("/Info.plist"));
    if (!info)
        info = PropertyList::readDictionary(folder + QStringLiteral("/info.plist"));
    if (!info || !info->contains(QStringLiteral("Product Type")))
        return std::nullopt;
    return info->value(QStringLiteral("Product Type")).toString();
}

QString iTunesDataReader::serialNumber()
{
    QMutexLocker locker(&m_lock);
    return m_serialNumber;
}

QString iTunesDataReader::backingFilePath(const QVariantMap& record) const
{
    return QStringLiteral("%1/%2/%3").arg(m_backupFolder, m_pTargetIdentifier,
                                          record.value(QStringLiteral("fileID")).toString());
}

bool iTunesDataReader::openBackupDatabase(VLDatabase& db, const QString& manifestKey)
{
    if (!m_manifestMBDB)
        return false;
    const auto record = m_manifestMBDB->constFind(manifestKey);
    if (record == m_manifestMBDB->constEnd())
        return false;
    return db.openReadOnly(backingFilePath(*record));
}

bool iTunesDataReader::hasTable(VLDatabase& db, const QString& table)
{
    const auto rows = db.executeQuery(
        QStringLiteral("select  sql from sqlite_master where tbl_name='%1' and type='table'").arg(table));
    return rows && rows->next();
}

int iTunesDataReader::getCountFromDB(const QString& manifestKey, const QString& andTable, const QString& withCondition)
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, manifestKey))
        return 0;
    QString sql = QStringLiteral("SELECT COUNT(*) as count FROM %1").arg(andTable);
    if (!withCondition.isNull())
        sql = QStringLiteral("%1 %2").arg(sql, withCondition);
    const auto rows = db.executeQuery(sql);
    if (!rows || !rows->next())
        return 0;
    return rows->intForColumn(QStringLiteral("count"));
}

int iTunesDataReader::getContactCount()
{
    return getCountFromDB(kReaderAddressBookKey, QStringLiteral("ABPerson"));
}

int iTunesDataReader::getCalendarCount()
{
    QMutexLocker locker(&m_lock);
    if (m_calDealingType == 2)
        return getCountFromDB(kReaderCalendarKey, QStringLiteral("CalendarItem"),
                              QStringLiteral("INNER JOIN Calendar ON CalendarItem.calendar_id = Calendar.ROWID  where "
                                             "birthday_id < 0 and Calendar.supported_entity_types = 4"));
    return getCountFromDB(kReaderCalendarKey, QStringLiteral("Event"), QStringLiteral(" where birthday_id < 0 "));
}

int iTunesDataReader::getMessageCount()
{
    QMutexLocker locker(&m_lock);
    switch (m_smsDealingType) {
    case 2:
        return getCountFromDB(kReaderSMSKey, QStringLiteral("message"),
                              QStringLiteral("where rowid not in (select message_id from msg_pieces) "));
    case 3:
        return getCountFromDB(kReaderSMSKey, QStringLiteral("message"), QStringLiteral("where cache_has_attachments = 0 "));
    default:
        return getCountFromDB(kReaderSMSKey, QStringLiteral("message"));
    }
}

int iTunesDataReader::getBookMarkCount()
{
    return getCountFromDB(kReaderBookmarksKey, QStringLiteral("bookmarks"), QStringLiteral("where type = 0 "));
}

int iTunesDataReader::getCalllogsCount()
{
    QMutexLocker locker(&m_lock);
    if (m_manifestMBDB && m_manifestMBDB->contains(kReaderNewCallHistoryKey))
        return getCountFromDB(kReaderNewCallHistoryKey, QStringLiteral("ZCALLRECORD"));
    return getCountFromDB(kReaderOldCallHistoryKey, QStringLiteral("call"));
}

int iTunesDataReader::getApplistCount()
{
    QMutexLocker locker(&m_lock);
    if (!m_manifestMBDB || !m_manifestPList)
        return 0;
    return int(m_manifestPList->value(QStringLiteral("Applications")).toMap().size());
}

int iTunesDataReader::getPlaylistCount()
{
    QMutexLocker locker(&m_lock);
    return m_manifestMBDB ? int(m_playlists.size()) : 0;
}

int iTunesDataReader::getWallpaperCount()
{
    QMutexLocker locker(&m_lock);
    if (!m_manifestMBDB)
        return 0;
    // The thumbnails, or the wallpaper files themselves: a backup may hold
    // the picture the migration moves (getWallpapers) without a thumbnail,
    // and that wallpaper is found too.
    for (const char* key : {"HomeDomain-Library/SpringBoard/HomeBackgroundThumbnail.jpg",
                            "HomeDomain-Library/SpringBoard/LockBackgroundThumbnail.jpg",
                            "HomeDomain-Library/SpringBoard/HomeBackground.cpbitmap",
                            "HomeDomain-Library/SpringBoard/LockBackground.cpbitmap"}) {
        if (m_manifestMBDB->contains(QString::fromLatin1(key)))
            return 1;
    }
    return 0;
}

bool iTunesDataReader::existedInPhone(const QString& manifestKey)
{
    QMutexLocker locker(&m_lock);
    if (manifestKey.startsWith(kReaderMediaPrefix))
        return true;
    if (!m_manifestMBDB)
        return false;
    if (m_manifestMBDB->value(manifestKey).value(QStringLiteral("numprops")).toInt() != 0)
        return true;
    return m_manifestMBDB->contains(QStringLiteral("CameraRollDomain-Media/PhotoData/Metadata/DCIM/")
                                    + manifestKey.mid(kReaderCameraRollPrefix.size()));
}

QStringList iTunesDataReader::cameraRollKeys(MediaKind kind)
{
    QStringList keys;
    if (!m_manifestMBDB)
        return keys;
    for (auto it = m_manifestMBDB->constBegin(); it != m_manifestMBDB->constEnd(); ++it) {
        const QString& key = it.key();
        if (!key.startsWith(kReaderCameraRollPrefix) && !key.startsWith(kReaderMediaPrefix))
            continue;
        const bool photo = readerEndsWithAny(key, kReaderPhotoEndings);
        const bool video = readerEndsWithAny(key, kReaderVideoEndings);
        const bool wanted = kind == MediaKind::Photo ? photo : kind == MediaKind::Video ? video : (photo || video);
        if (wanted && existedInPhone(key))
            keys << key;
    }
    return keys;
}

int iTunesDataReader::getCameraRollCount()
{
    QMutexLocker locker(&m_lock);
    return int(cameraRollKeys(MediaKind::Any).size());
}

int iTunesDataReader::getPhotoCount()
{
    QMutexLocker locker(&m_lock);
    return int(cameraRollKeys(MediaKind::Photo).size());
}

int iTunesDataReader::getVideoCount()
{
    QMutexLocker locker(&m_lock);
    return int(cameraRollKeys(MediaKind::Video).size());
}

std::optional<QVariantList> iTunesDataReader::getCameraRolls()
{
    QMutexLocker locker(&m_lock);
    if (!m_manifestMBDB)
        return std::nullopt;
    QVariantList records;
    for (const QString& key : cameraRollKeys(MediaKind::Any)) {
        const QVariantMap file = m_manifestMBDB->value(key);
        records << QVariantMap{{QStringLiteral("RealFileName"), file.value(QStringLiteral("filename"))},
                               {QStringLiteral("FileName"), backingFilePath(file)},
                               {QStringLiteral("Date"), file.value(QStringLiteral("ctime"))},
                               {QStringLiteral("FileLength"), file.value(QStringLiteral("filelen"))}};
    }
    return records;
}

std::optional<QVariantList> iTunesDataReader::getWallpapers()
{
    QMutexLocker locker(&m_lock);
    if (!m_manifestMBDB)
        return std::nullopt;
    const QString home = QStringLiteral("HomeDomain-Library/SpringBoard/HomeBackground.cpbitmap");
    const QString lock = QStringLiteral("HomeDomain-Library/SpringBoard/LockBackground.cpbitmap");
    QString key;
    if (!getProductType().value_or(QString()).startsWith(QStringLiteral("iPhone1")) && m_manifestMBDB->contains(home))
        key = home;
    else if (m_manifestMBDB->contains(lock))
        key = lock;
    if (key.isEmpty())
        return QVariantList();
    const QVariantMap file = m_manifestMBDB->value(key);
    return QVariantList{QVariantMap{{QStringLiteral("RealFileName"), file.value(QStringLiteral("filename"))},
                                    {QStringLiteral("FileName"), backingFilePath(file)},
                                    {QStringLiteral("Date"), file.value(QStringLiteral("ctime"))},
                                    {QStringLiteral("FileLength"), file.value(QStringLiteral("filelen"))}}};
}

std::optional<QStringList> iTunesDataReader::getApplists()
{
    QMutexLocker locker(&m_lock);
    if (!m_manifestMBDB || !m_manifestPList)
        return std::nullopt;
    QStringList identifiers;
    const QVariantMap applications = m_manifestPList->value(QStringLiteral("Applications")).toMap();
    for (const QVariant& application : applications)
        identifiers << application.toMap().value(QStringLiteral("CFBundleIdentifier")).toString();
    return identifiers;
}

std::optional<QList<PlaylistNode>> iTunesDataReader::getPlaylists()
{
    QMutexLocker locker(&m_lock);
    if (!m_manifestMBDB)
        return std::nullopt;
    return m_playlists;
}

std::optional<QDateTime> iTunesDataReader::getDateFromRS(const VLResultSet& rs, const QString& column)
{
    const int index = rs.columnIndexForName(column);
    if (index < 0 || rs.columnIsNull(index))
        return std::nullopt;
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.addMSecs(qint64(rs.doubleForColumnIndex(index) * 1000.0));
}

int iTunesDataReader::getCalendarDealingType()
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderCalendarKey))
        return 0;
    if (hasTable(db, QStringLiteral("CalendarItem")))
        return 2;
    if (hasTable(db, QStringLiteral("Event")))
        return 1;
    return 0;
}

int iTunesDataReader::getMessageDealingType()
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderSMSKey))
        return 0;
    int type = 0;
    const auto rows = db.executeQuery(
        QStringLiteral("select  sql from sqlite_master where tbl_name='message' and type='table'"));
    while (rows && rows->next()) {
        const QString sql = rows->stringForColumn(QStringLiteral("sql")).toLower();
        if (sql.contains(QStringLiteral("address")))
            type = hasTable(db, QStringLiteral("msg_pieces")) ? 2 : 1;
        else if (sql.contains(QStringLiteral("handle_id")))
            type = 3;
    }
    return type;
}

std::optional<QStringList> iTunesDataReader::getContactGroups()
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderAddressBookKey))
        return std::nullopt;
    QStringList names;
    const auto rows =
        db.executeQuery(QStringLiteral("SELECT name FROM ABGroupMembers left join ABGroup on  group_id = ROWID"));
    while (rows && rows->next()) {
        const QString name = rows->stringForColumn(QStringLiteral("name"));
        if (!names.contains(name))
            names << name;
    }
    return names;
}

std::optional<QVariantList> iTunesDataReader::getBookMarks()
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderBookmarksKey))
        return std::nullopt;
    QVariantList records;
    const auto rows = db.executeQuery(QStringLiteral("SELECT * FROM bookmarks where type = 0"));
    while (rows && rows->next()) {
        QVariantMap record;
        readerSetText(record, QStringLiteral("Title"), *rows, QStringLiteral("title"));
        readerSetText(record, QStringLiteral("URL"), *rows, QStringLiteral("url"));
        readerSetText(record, QStringLiteral("ParentFolderID"), *rows, QStringLiteral("parent"));
        records << record;
    }
    return records;
}

std::optional<QVariantMap> iTunesDataReader::getBookMarksFolders()
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderBookmarksKey))
        return std::nullopt;
    QVariantMap folders;
    const auto rows = db.executeQuery(QStringLiteral("SELECT * FROM bookmarks where type = 1"));
    while (rows && rows->next()) {
        const int idIndex = rows->columnIndexForName(QStringLiteral("id"));
        if (idIndex < 0 || rows->columnIsNull(idIndex))
            continue;
        QVariantMap record;
        readerSetText(record, QStringLiteral("Title"), *rows, QStringLiteral("title"));
        readerSetText(record, QStringLiteral("ParentFolderID"), *rows, QStringLiteral("parent"));
        folders.insert(rows->stringForColumnIndex(idIndex), record);
    }
    return folders;
}

namespace {

QString readerPaged(const QString& sql, const QString& key, qint64 offset, qint64 count)
{
    if (offset < 0 || count <= 0)
        return sql;
    return QStringLiteral("%1 order by %2 asc limit %3,%4").arg(sql, key).arg(offset).arg(count);
}

// Newer message stores count nanoseconds since 2001 where older ones count
// seconds; no date in seconds comes near 10^11 (year 5170).
std::optional<QDateTime> readerMessageDate(const VLResultSet& rs)
{
    const int index = rs.columnIndexForName(QStringLiteral("date"));
    if (index < 0 || rs.columnIsNull(index))
        return std::nullopt;
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const qint64 value = rs.longLongIntForColumnIndex(index);
    if (value > 100'000'000'000LL || value < -100'000'000'000LL)
        return reference.addMSecs(value / 1'000'000);
    return reference.addMSecs(qint64(rs.doubleForColumnIndex(index) * 1000.0));
}

} // namespace

std::optional<QVariantList> iTunesDataReader::getMessages()
{
    return getMessages(0, std::numeric_limits<qint64>::max());
}

std::optional<QVariantList> iTunesDataReader::getMessages(qint64 offset, qint64 withMaxCount)
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderSMSKey))
        return std::nullopt;
    const bool handles = m_smsDealingType == 3;
    QString sql;
    if (handles)
        sql = QStringLiteral("SELECT message.ROWID as ROWID, subject, message.TEXT as text, message.is_from_me as "
                             "is_from_me, message.is_read as is_read, message.date as date, error, handle.id as "
                             "chat_identifier, message.service FROM message left join handle on message.handle_id "
                             "=handle.ROWID where cache_has_attachments = 0");
    else
        sql = QStringLiteral("SELECT message.ROWID as ROWID, address, subject, message.TEXT as text, message.date as "
                             "date, flags, read from message");
    if (m_smsDealingType == 2)
        sql += QStringLiteral(" where rowid not in (select message_id from msg_pieces)");
    sql = readerPaged(sql, QStringLiteral("ROWID"), offset, withMaxCount);

    QVariantList records;
    const auto rows = db.executeQuery(sql);
    while (rows && rows->next()) {
        QVariantMap record;
        const qint64 rowID = rows->longLongIntForColumn(QStringLiteral("ROWID"));
        readerSetText(record, QStringLiteral("Subject"), *rows, QStringLiteral("subject"));
        readerSetText(record, QStringLiteral("Text"), *rows, QStringLiteral("text"));
        if (handles) {
            readerSetText(record, QStringLiteral("IsFromMe"), *rows, QStringLiteral("is_from_me"));
            readerSetText(record, QStringLiteral("IsRead"), *rows, QStringLiteral("is_read"));
            readerSetText(record, QStringLiteral("ChatID"), *rows, QStringLiteral("chat_identifier"));
            if (!record.contains(QStringLiteral("ChatID"))) {
                QStringList ids;
                const auto chatRows = db.executeQuery(
                    QStringLiteral("SELECT id FROM handle left join chat_handle_join on handle.rowid = "
                                   "chat_handle_join.handle_id left join chat_message_join on chat_handle_join.chat_id "
                                   "= chat_message_join.chat_id where message_id = ?"),
                    {rowID});
                while (chatRows && chatRows->next())
                    ids << chatRows->stringForColumn(QStringLiteral("id"));
                record.insert(QStringLiteral("ChatID"), ids.join(QLatin1Char(';')));
            }
            readerSetText(record, QStringLiteral("Error"), *rows, QStringLiteral("error"));
            readerSetText(record, QStringLiteral("Type"), *rows, QStringLiteral("service"));
            if (const auto date = readerMessageDate(*rows))
                record.insert(QStringLiteral("Date"), *date);
            const auto chat =
                db.executeQuery(QStringLiteral("SELECT chat_id FROM chat_message_join where message_id = ?"), {rowID});
            if (chat && chat->next() && !chat->columnIsNull(0))
                record.insert(QStringLiteral("chat_id"), chat->stringForColumnIndex(0));
        } else {
            const QString flags = rows->stringForColumn(QStringLiteral("flags"));
            const bool fromMe = flags != QStringLiteral("2");
            const bool error = flags != QStringLiteral("2") && flags != QStringLiteral("3");
            record.insert(QStringLiteral("IsFromMe"), fromMe ? QStringLiteral("1") : QStringLiteral("0"));
            record.insert(QStringLiteral("Error"), error ? QStringLiteral("1") : QStringLiteral("0"));
            readerSetText(record, QStringLiteral("IsRead"), *rows, QStringLiteral("read"));
            readerSetText(record, QStringLiteral("ChatID"), *rows, QStringLiteral("address"));
            if (!rows->columnIsNull(QStringLiteral("date")))
                record.insert(QStringLiteral("Date"),
                              QDateTime::fromSecsSinceEpoch(rows->longLongIntForColumn(QStringLiteral("date")), Qt::UTC));
            const auto group =
                db.executeQuery(QStringLiteral("SELECT ROWID FROM msg_group where newest_message = ?"), {rowID});
            if (group && group->next() && !group->columnIsNull(0))
                record.insert(QStringLiteral("chat_id"), group->stringForColumnIndex(0));
        }
        records << record;
    }
    return records;
}

std::optional<QVariantList> iTunesDataReader::getCalllogs()
{
    return getCalllogs(0, std::numeric_limits<qint64>::max());
}

std::optional<QVariantList> iTunesDataReader::getCalllogs(qint64 offset, qint64 withMaxCount)
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    const bool newer = openBackupDatabase(db, kReaderNewCallHistoryKey);
    if (!newer && !openBackupDatabase(db, kReaderOldCallHistoryKey))
        return std::nullopt;
    const QString sql = newer ? readerPaged(QStringLiteral("SELECT * FROM ZCALLRECORD"), QStringLiteral("Z_PK"),
                                            offset, withMaxCount)
                              : readerPaged(QStringLiteral("SELECT * FROM call"), QStringLiteral("ROWID"), offset,
                                            withMaxCount);
    // Record key and the column that fills it, newer layout then older.
    static const std::pair<const char*, const char*> columns[] = {
        {"address", "ZADDRESS"}, {"date", "ZDATE"}, {"duration", "ZDURATION"},
        {"flags", "ZORIGINATED"}, {"name", "ZNAME"}, {"read", "ZREAD"},
    };
    QVariantList records;
    const auto rows = db.executeQuery(sql);
    while (rows && rows->next()) {
        const QString faceTime = newer ? QStringLiteral("ZFACE_TIME_DATA") : QStringLiteral("face_time_data");
        const int faceTimeIndex = rows->columnIndexForName(faceTime);
        if (faceTimeIndex >= 0 && !rows->columnIsNull(faceTimeIndex))
            continue;
        QVariantMap record;
        for (const auto& [key, newerColumn] : columns)
            readerSetText(record, QString::fromLatin1(key), *rows,
                          QString::fromLatin1(newer ? newerColumn : key));
        if (newer)
            record.insert(QStringLiteral("id"), QStringLiteral("-1"));
        else
            readerSetText(record, QStringLiteral("id"), *rows, QStringLiteral("id"));
        records << record;
    }
    return records;
}

std::optional<QVariantList> iTunesDataReader::getCalendars()
{
    return getCalendars(0, std::numeric_limits<qint64>::max());
}

std::optional<QVariantList> iTunesDataReader::getCalendars(qint64 offset, qint64 withMaxCount)
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderCalendarKey))
        return std::nullopt;
    const bool items = m_calDealingType == 2;
    const QString sql = items
        ? QStringLiteral(
              "SELECT CalendarItem.ROWID as ROWID, summary, description, start_date, start_tz, CalendarItem.end_date "
              "as end_date, Recurrence.end_date as recurrence_end_date, all_day,orig_item_id, has_recurrences, "
              "has_attendees, availability, priority, color, creation_date, CalendarItem.last_modified, "
              "Location.title as locationTitle, Recurrence.frequency as frequency, Recurrence.interval as interval "
              "FROM CalendarItem INNER JOIN Calendar ON CalendarItem.calendar_id = Calendar.ROWID LEFT JOIN Location "
              "ON CalendarItem.location_id = Location.ROWID  LEFT JOIN Recurrence ON Calendaritem.rowid = "
              "Recurrence.owner_id where birthday_id < 0 and Calendar.supported_entity_types = 4")
        : QStringLiteral(
              "SELECT Event.ROWID as ROWID, summary, description, start_date, start_tz, Event.end_date as end_date,  "
              "all_day,orig_event_id,  availability, color_r,color_g, color_b, last_modified, location as "
              "locationTitle, Recurrence.frequency as frequency, Recurrence.interval as interval , "
              "Recurrence.end_date as recurrence_end_date FROM Event INNER JOIN Calendar ON Event.calendar_id = "
              "Calendar.ROWID  LEFT JOIN Recurrence ON Event.rowid = Recurrence.event_id where birthday_id < 0");

    // The phone's own zone, for events that float with it. The link target
    // is a path into the zone database; only that prefix is cut.
    QString floatingZone = QStringLiteral("UTC");
    if (m_manifestMBDB && m_manifestMBDB->contains(QStringLiteral("DatabaseDomain-timezone/localtime"))) {
        floatingZone = m_manifestMBDB->value(QStringLiteral("DatabaseDomain-timezone/localtime"))
                           .value(QStringLiteral("linktarget")).toString();
        const QString zoneFolder = QStringLiteral("/usr/share/zoneinfo/");
        if (floatingZone.startsWith(zoneFolder))
            floatingZone = floatingZone.mid(zoneFolder.size());
    }

    const auto insertDate = [](QVariantMap& record, const QString& key, const VLResultSet& rs, const QString& column) {
        if (const auto date = getDateFromRS(rs, column))
            record.insert(key, *date);
    };

    QVariantList records;
    const auto rows = db.executeQuery(readerPaged(sql, QStringLiteral("ROWID"), offset, withMaxCount));
    while (rows && rows->next()) {
        QVariantMap record;
        const qint64 rowID = rows->longLongIntForColumn(QStringLiteral("ROWID"));
        record.insert(QStringLiteral("CalendarID"), rows->stringForColumn(QStringLiteral("ROWID")));
        if (items && rows->intForColumn(QStringLiteral("has_attendees")) == 1) {
            QVariantList attendees;
            const auto people = db.executeQuery(QStringLiteral("SELECT * FROM Participant where owner_id = ?"), {rowID});
            while (people && people->next()) {
                QVariantMap attendee;
                readerSetText(attendee, QStringLiteral("Email"), *people, QStringLiteral("email"));
                attendees << attendee;
            }
            record.insert(QStringLiteral("Attendees"), attendees);
        }
        readerSetText(record, QStringLiteral("AllDay"), *rows, QStringLiteral("all_day"));
        readerSetText(record, QStringLiteral("OriginalID"), *rows,
                      items ? QStringLiteral("orig_item_id") : QStringLiteral("orig_event_id"));

        QVariantList reminders;
        const auto alarms = db.executeQuery(
            items ? QStringLiteral("SELECT trigger_date,trigger_interval FROM alarm where disabled = 0 and owner_id = ?")
                  : QStringLiteral("SELECT trigger_date,trigger_interval FROM alarm where entity_id = ?"),
            {rowID});
        while (alarms && alarms->next()) {
            QVariantMap reminder;
            insertDate(reminder, QStringLiteral("TriggerDate"), *alarms, QStringLiteral("trigger_date"));
            reminder.insert(QStringLiteral("TriggerInterval"),
                            alarms->longLongIntForColumn(QStringLiteral("trigger_interval")));
            reminders << reminder;
        }
        record.insert(QStringLiteral("Reminders"), reminders);
        record.insert(QStringLiteral("HasAlarm"), reminders.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        record.insert(QStringLiteral("Availability"), rows->longLongIntForColumn(QStringLiteral("availability")));
        if (items) {
            readerSetText(record, QStringLiteral("EventColor"), *rows, QStringLiteral("color"));
        } else {
            QString colour = QStringLiteral("#");
            for (const char* channel : {"color_r", "color_g", "color_b"})
                colour += QString::number(rows->longLongIntForColumn(QString::fromLatin1(channel)) & 0xFF, 16);
            record.insert(QStringLiteral("EventColor"), colour);
        }
        insertDate(record, QStringLiteral("LastUpdatetime"), *rows, QStringLiteral("last_modified"));
        readerSetText(record, QStringLiteral("Subject"), *rows, QStringLiteral("summary"));
        readerSetText(record, QStringLiteral("Place"), *rows, QStringLiteral("locationTitle"));
        readerSetText(record, QStringLiteral("Description"), *rows, QStringLiteral("description"));
        insertDate(record, QStringLiteral("StartTime"), *rows, QStringLiteral("start_date"));
        insertDate(record, QStringLiteral("EndTime"), *rows, QStringLiteral("end_date"));
        const qint64 frequency = rows->longLongIntForColumn(QStringLiteral("frequency"));
        record.insert(QStringLiteral("Frequency"), frequency);
        record.insert(QStringLiteral("Interval"), rows->longLongIntForColumn(QStringLiteral("interval")));
        insertDate(record, QStringLiteral("FrequencyEndDate"), *rows, QStringLiteral("recurrence_end_date"));
        const bool recurring =
            items ? rows->intForColumn(QStringLiteral("has_recurrences")) != 0 : frequency > 0;
        record.insert(QStringLiteral("HasRecurrences"), recurring ? QStringLiteral("1") : QStringLiteral("0"));
        if (recurring) {
            QStringList modified;
            const auto changed = db.executeQuery(
                items ? QStringLiteral("SELECT ROWID FROM CalendarItem where orig_item_id = ?")
                      : QStringLiteral("SELECT ROWID FROM Event where orig_event_id = ?"),
                {rowID});
            while (changed && changed->next())
                modified << changed->stringForColumnIndex(0);
            record.insert(QStringLiteral("ModifiedIDs"), modified);
            QVariantList exceptions;
            const auto dates = db.executeQuery(
                items ? QStringLiteral("SELECT date FROM ExceptionDate where owner_id = ?")
                      : QStringLiteral("SELECT date FROM EventExceptionDate where event_id = ?"),
                {rowID});
            while (dates && dates->next())
                if (const auto date = getDateFromRS(*dates, QStringLiteral("date")))
                    exceptions << *date;
            record.insert(QStringLiteral("ExceptionDates"), exceptions);
        }
        const int zoneIndex = rows->columnIndexForName(QStringLiteral("start_tz"));
        if (zoneIndex >= 0 && !rows->columnIsNull(zoneIndex)) {
            const QString zone = rows->stringForColumnIndex(zoneIndex);
            record.insert(QStringLiteral("TimeZone"), zone == QStringLiteral("_float") ? floatingZone : zone);
        }
        records << record;
    }
    return records;
}

void iTunesDataReader::fillAddressBookCaches(VLDatabase& db)
{
    if (!m_ABMultiValueEntryKeys.isEmpty())
        return;
    m_ABMultiValueEntryKeys << QString();
    const auto keys = db.executeQuery(QStringLiteral("SELECT * from ABMultiValueEntryKey"));
    while (keys && keys->next())
        m_ABMultiValueEntryKeys << keys->stringForColumn(QStringLiteral("value"));
    m_ABMultiValueEntryKeys << QStringLiteral("Other");
    m_ABMultiValueLabels = {QString()};
    const auto labels = db.executeQuery(QStringLiteral("SELECT * from ABMultiValueLabel order by ROWID"));
    while (labels && labels->next()) {
        const QString label = labels->stringForColumn(QStringLiteral("value"));
        if (!label.isEmpty())
            m_ABMultiValueLabels << label;
    }
}

std::optional<QVariantList> iTunesDataReader::getContacts()
{
    return getContacts(0, std::numeric_limits<qint64>::max());
}

std::optional<QVariantList> iTunesDataReader::getContacts(qint64 offset, qint64 withMaxCount)
{
    QMutexLocker locker(&m_lock);
    VLDatabase db;
    if (!openBackupDatabase(db, kReaderAddressBookKey))
        return std::nullopt;
    VLDatabase images;
    openBackupDatabase(images, QStringLiteral("HomeDomain-Library/AddressBook/AddressBookImages.sqlitedb"));
    QVariantList favourites;
    const QString speedDial = QStringLiteral("HomeDomain-Library/Preferences/com.apple.mobilephone.speeddial.plist");
    if (m_manifestMBDB && m_manifestMBDB->contains(speedDial))
        favourites = PropertyList::read(backingFilePath(m_manifestMBDB->value(speedDial))).value_or(QVariant()).toList();

    QVariantList records;
    const auto people =
        db.executeQuery(readerPaged(QStringLiteral("SELECT * FROM ABPerson"), QStringLiteral("ROWID"), offset, withMaxCount));
    while (people && people->next()) {
        fillAddressBookCaches(db);
        records << readContact(db, images, *people, favourites);
    }
    return records;
}

QVariantMap iTunesDataReader::readContact(VLDatabase& db, VLDatabase& images, const VLResultSet& person,
                                          QVariantList& favourites)
{
    QVariantMap record;
    const QString rowID = person.stringForColumn(QStringLiteral("ROWID"));
    const qint64 personID = person.longLongIntForColumn(QStringLiteral("ROWID"));
    record.insert(QStringLiteral("ROWID"), rowID);
    for (qsizetype i = 0; i < favourites.size(); ++i) {
        if (favourites[i].toMap().value(QStringLiteral("ABUid")).toInt() == int(personID)) {
            record.insert(QStringLiteral("Favorite"), QStringLiteral("1"));
            favourites.removeAt(i);
            break;
        }
    }
    static const std::pair<const char*, const char*> names[] = {
        {"GivenName", "First"},          {"FamilyName", "Last"},
        {"JobTitle", "JobTitle"},        {"CompanyName", "Organization"},
        {"Notes", "Note"},               {"MiddleName", "Middle"},
        {"NameSuffix", "Suffix"},        {"PhoneticFamilyName", "LastPhonetic"},
        {"PhoneticGivenName", "FirstPhonetic"}, {"PhoneticMiddleName", "MiddlePhonetic"},
    };
    for (const auto& [key, column] : names)
        readerSetText(record, QString::fromLatin1(key), person, QString::fromLatin1(column));
    if (const auto birthday = getDateFromRS(person, QStringLiteral("Birthday")))
        record.insert(QStringLiteral("Birthday"), *birthday);

    // The label of a multi-value row, or none when its number is outside the
    // label table (the row is then ignored).
    const auto labelOf = [this](const VLResultSet& row) -> std::optional<QString> {
        const qint64 number = row.longLongIntForColumn(QStringLiteral("label"));
        if (number < 0 || number >= m_ABMultiValueLabels.size())
            return std::nullopt;
        return m_ABMultiValueLabels[number];
    };
    const auto entriesOf = [this, &db](const VLResultSet& row, bool imStyle) {
        QVariantMap entries;
        const auto found = db.executeQuery(QStringLiteral("SELECT * from ABMultiValueEntry where parent_id = ? "),
                                           {row.longLongIntForColumn(QStringLiteral("uid"))});
        while (found && found->next()) {
            const qint64 key = found->longLongIntForColumn(QStringLiteral("key"));
            const QString name = key >= 0 && key < m_ABMultiValueEntryKeys.size() ? m_ABMultiValueEntryKeys[key] : QString();
            const QString value = found->stringForColumn(QStringLiteral("value"));
            if (imStyle)
                entries.insert(name == QStringLiteral("service") ? name : QStringLiteral("username"), value);
            else
                entries.insert(name, value);
        }
        return entries;
    };
    const auto multiValues = [&db, personID](int property) {
        return db.executeQuery(
            QStringLiteral("SELECT * from ABMultiValue where record_id = ? and property = %1").arg(property), {personID});
    };

    QVariantList im;
    for (auto rows = multiValues(13); rows && rows->next();)
        if (labelOf(*rows))
            if (const QVariantMap entries = entriesOf(*rows, true); !entries.isEmpty())
                im << entries;
    if (!im.isEmpty())
        record.insert(QStringLiteral("IM"), im);

    if (images.isOpen()) {
        const auto photo =
            images.executeQuery(QStringLiteral("SELECT * FROM ABFullSizeImage where record_id = ?"), {personID});
        if (photo && photo->next() && !photo->columnIsNull(QStringLiteral("data")))
            record.insert(QStringLiteral("Photo"), photo->dataForColumnIndex(photo->columnIndexForName(QStringLiteral("data"))));
    }

    static const std::pair<const char*, const char*> phoneLists[] = {
        {"<Mobile>", "Mobile"}, {"<Main>", "Main"},   {"<Home>", "Home"},         {"<Work>", "Work"},
        {"<HomeFAX>", "HomeFax"}, {"<WorkFAX>", "WorkFax"}, {"<Pager>", "Pager"}, {"<CompanyMain>", "CompanyMain"},
        {"<Car>", "Car"},       {"<Radio>", "Radio"}, {"<AssistantPhone>", "Assistant"},
    };
    QMap<QString, QStringList> phones;
    for (auto rows = multiValues(3); rows && rows->next();) {
        const auto label = labelOf(*rows);
        if (!label)
            continue;
        QString list = QStringLiteral("Other");
        for (const auto& [marker, name] : phoneLists) {
            if (label->contains(QString::fromLatin1(marker))) {
                list = QString::fromLatin1(name);
                break;
            }
        }
        phones[list] << rows->stringForColumn(QStringLiteral("value"));
    }
    for (auto it = phones.constBegin(); it != phones.constEnd(); ++it)
        record.insert(it.key(), it.value());

    QMap<QString, QStringList> mails;
    for (auto rows = multiValues(4); rows && rows->next();) {
        const auto label = labelOf(*rows);
        if (!label)
            continue;
        const QString list = label->contains(QStringLiteral("<Work>"))   ? QStringLiteral("Email1")
                             : label->contains(QStringLiteral("<Home>")) ? QStringLiteral("Email2")
                                                                        : QStringLiteral("Email3");
        mails[list] << rows->stringForColumn(QStringLiteral("value"));
    }
    for (auto it = mails.constBegin(); it != mails.constEnd(); ++it)
        record.insert(it.key(), it.value());

    QStringList sites;
    for (auto rows = multiValues(22); rows && rows->next();)
        if (labelOf(*rows))
            sites << rows->stringForColumn(QStringLiteral("value"));
    if (!sites.isEmpty())
        record.insert(QStringLiteral("Website"), sites);

    QMap<QString, QVariantList> addresses;
    for (auto rows = multiValues(5); rows && rows->next();) {
        const auto label = labelOf(*rows);
        if (!label)
            continue;
        const QString list = label->contains(QStringLiteral("<Home>"))   ? QStringLiteral("HomeAddress")
                             : label->contains(QStringLiteral("<Work>")) ? QStringLiteral("WorkAddress")
                                                                        : QStringLiteral("OtherAddress");
        addresses[list] << entriesOf(*rows, false);
    }
    for (auto it = addresses.constBegin(); it != addresses.constEnd(); ++it)
        record.insert(it.key(), it.value());

    static const std::pair<const char*, const char*> dateLists[] = {
        {"_$!<Anniversary>!$_", "Anniversary"}, {"_$!<Other>!$_", "OtherEvents"}};
    for (const auto& [labelText, key] : dateLists) {
        const qsizetype number = m_ABMultiValueLabels.indexOf(QString::fromLatin1(labelText));
        if (number < 0)
            continue;
        QVariantList dates;
        const auto rows = db.executeQuery(
            QStringLiteral("SELECT * from ABMultiValue where record_id = ? and property = 12 and label = ? "),
            {personID, qint64(number)});
        while (rows && rows->next())
            if (const auto date = getDateFromRS(*rows, QStringLiteral("value")))
                dates << *date;
        if (!dates.isEmpty())
            record.insert(QString::fromLatin1(key), dates);
    }

    QStringList groups;
    const auto memberships = db.executeQuery(
        QStringLiteral("SELECT name FROM ABGroupMembers left join ABGroup on  group_id = ROWID where member_id = ? "),
        {rowID});
    while (memberships && memberships->next())
        groups << memberships->stringForColumn(QStringLiteral("name"));
    if (!groups.isEmpty())
        record.insert(QStringLiteral("Group"), groups);
    return record;
}
