#include "PCMediaDatabase.h"

#include "DCCommonUtility.h"
#include "HubrixConstants.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCWalCheckpointer.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

const QString PCMediaDatabase::defaultRootID = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");
const QString PCMediaDatabase::iTunesRootID = QStringLiteral("A476BDB3-AC30-4F56-B2AB-C3FCD40E780E");
const QString PCMediaDatabase::categoryOBL = QStringLiteral("MEDIA_CATEGORY_OBL");
const QString PCMediaDatabase::categoryAll = QStringLiteral("MEDIA_CATEGORY_ALL");
// Fixed texts, not UUIDs (they hold letters past F): compared as they stand.
const QString PCMediaDatabase::deviceGalleryCategoryID = QStringLiteral("B5EDDA04-36C5-44D3-8C99-928GA54292A");
const QString PCMediaDatabase::deviceMusicCategoryID = QStringLiteral("CGH8DA03-36C5-46D3-8U77-C3FCD40E780E");
const QString PCMediaDatabase::updatePlaylistStatusNotification = QStringLiteral("PCMediaDatabase_updatePlaylistStatus");

namespace {

// The tables built at open, in the order they are built. Their text is kept
// as it stands: SQLite stores it in sqlite_master and older files hold the same.
struct MediaTable
{
    const char* name;
    const char* create;
};
constexpr MediaTable kMusicPlaylist{
    "musicPlaylist",
    "CREATE TABLE musicPlaylist ('id' VARCHAR(48) PRIMARY KEY,'rootid' VARCHAR(48), 'playlistName' VARCHAR(1024), "
    "'playlistCreateDate' DOUBLE, 'playlistModifyDate' DOUBLE, 'playlistType' INTEGER)"};
constexpr MediaTable kMusicPlaylistIDs{"musicPlaylistIDs",
                                       "CREATE TABLE musicPlaylistIDs ('playlistID' VARCHAR(1024),'musicID' VARCHAR(48))"};
constexpr MediaTable kPhotoAlbum{
    "photoAlbum",
    "CREATE TABLE photoAlbum ('id' VARCHAR(48),'rootid' VARCHAR(48), 'albumName' VARCHAR(1024) COLLATE NOCASE, "
    "'albumDate' INTEGER, 'albumType' INTEGER, 'albumPath' VARCHAR(1024) COLLATE NOCASE)"};
constexpr MediaTable kPhotoAlbumIDs{
    "photoAlbumIDs",
    "CREATE TABLE photoAlbumIDs ('albumName' VARCHAR(48),'photoID' VARCHAR(48), 'photoName' VARCHAR(1024) COLLATE "
    "NOCASE, 'albumID' VARCHAR(48))"};
constexpr MediaTable kMediaCategory{
    "mediaCategory",
    "CREATE TABLE mediaCategory ('id' VARCHAR(48), 'parentid' VARCHAR(48), 'rootid' VARCHAR(48), 'categoryName' "
    "VARCHAR(1024) COLLATE NOCASE, 'categoryPath' VARCHAR(1024) COLLATE NOCASE, 'categoryType' INTEGER, "
    "'categoryStatus' INTEGER, 'categoryDate' INTEGER)"};
constexpr MediaTable kDBVersion{
    "dbVersion",
    "CREATE TABLE dbVersion ('id' INTEGER, 'version' INTEGER, 'reserved1' VARCHAR(50), 'reserved2' VARCHAR(50), "
    "'reserved3' VARCHAR(50), 'reserved4' INTEGER, 'reserved5' INTEGER, 'reserved6' INTEGER)"};
// Made on first use by their row operations.
constexpr MediaTable kMediaCategoryFolder{
    "mediaCategoryFolder",
    "CREATE TABLE mediaCategoryFolder ('CateID' VARCHAR,'Folder' Text COLLATE NOCASE,'ModifyDate' INTEGER)"};
constexpr MediaTable kMusicAlbumThumbnail{
    "musicAlbumThumbnail", "CREATE TABLE musicAlbumThumbnail ('id' VARCHAR(48) PRIMARY KEY,'thumbType' INTEGER)"};
constexpr MediaTable kMusicAlbumThumbnailGetCount{
    "musicAlbumThumbnailGetCount",
    "CREATE TABLE musicAlbumThumbnailGetCount ('id' VARCHAR(48) PRIMARY KEY,'getCount' INTEGER)"};

struct MediaIndex
{
    const char* create;
    const char* failure;
};
constexpr MediaIndex kPlaylistIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS musicPlaylistId ON musicPlaylist (id)", "DB create index for musicPlaylist on id failed"},
    {"CREATE INDEX IF NOT EXISTS musicPlaylistPlaylistName ON musicPlaylist (playlistName)",
     "DB create index for musicPlaylist on playlistName failed"},
    {"CREATE INDEX IF NOT EXISTS musicPlaylistIDsPlaylistID ON musicPlaylistIDs (playlistID)",
     "DB create index for musicPlaylistIDs on playlistID failed"},
    {"CREATE INDEX IF NOT EXISTS musicPlaylistIDsMusicID ON musicPlaylistIDs (musicID)",
     "DB create index for musicPlaylistIDs on musicID failed"},
};
constexpr MediaIndex kAlbumIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS photoIDIndex ON photoAlbumIDs (photoID)",
     "DB create index for photoAlbumIDs on photoID failed"},
    {"CREATE INDEX IF NOT EXISTS albumIDIndex ON photoAlbumIDs (albumID)",
     "DB create index for photoAlbumIDs on albumID failed"},
    {"CREATE INDEX IF NOT EXISTS photoIDalbumIDIndex ON photoAlbumIDs (photoID, albumID)",
     "DB create index for photoAlbumIDs on photoID albumID failed"},
    {"CREATE INDEX IF NOT EXISTS photoAlbumId ON photoAlbum (id)", "DB create index for photoAlbum on id failed"},
    {"CREATE INDEX IF NOT EXISTS photoAlbumAlbumPath ON photoAlbum (albumPath)",
     "DB create index for photoAlbum on albumPath failed"},
};

constexpr int kMediaDBBusyTimeoutMilliseconds = 10000;
constexpr int kMediaDBCheckpointPages = 4000;

// pathKey(text): the key under which paths compare (composed, case-folded).
void mediaDBPathKeyFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const QByteArray key = PCMediaFile::pathKey(QString::fromUtf8(text, sqlite3_value_bytes(values[0]))).toUtf8();
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

int mediaDBTraceStatement(unsigned, void* context, void*, void* text)
{
    const auto& trace = *static_cast<std::function<void(const QString&)>*>(context);
    if (trace)
        trace(QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

double mediaDBNowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

qint64 mediaDBNowWholeSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

QString mediaDBLastPathComponent(const QString& path)
{
    return QFileInfo(path).fileName();
}

std::mutex mediaDBMirrorMutex;
std::weak_ptr<PCPlaylistMirror>& mediaDBMirrorSlot()
{
    static std::weak_ptr<PCPlaylistMirror> slot;
    return slot;
}

} // namespace

PCMediaResultSet::~PCMediaResultSet()
{
    close();
}

void PCMediaResultSet::close()
{
    m_rows.reset();
    if (m_lock.owns_lock())
        m_lock.unlock();
}

PCMediaDatabase::PCMediaDatabase()
{
    openAt(getDatabaseFile());
}

PCMediaDatabase::PCMediaDatabase(const QString& databaseFile)
{
    openAt(databaseFile);
}

PCMediaDatabase::~PCMediaDatabase()
{
    const std::scoped_lock lock(m_databaseLock);
    if (m_db && m_db->isOpen())
        sqlite3_trace_v2(m_db->handle(), 0, nullptr, nullptr);
    m_checkpointer.reset();
    m_db.reset();
}

void PCMediaDatabase::openAt(const QString& databaseFile)
{
    m_checkpointer.reset();
    m_path = databaseFile;
    m_db = std::make_unique<VLDatabase>();
    openMediaDatabase();
}

std::shared_ptr<PCMediaDatabase> PCMediaDatabase::sharedPCMediaDatabase()
{
    return OBLSingleton<PCMediaDatabase>::instance();
}

QString PCMediaDatabase::getDatabaseFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder); // a failure shows when the file opens
    return folder + QStringLiteral("/Hubrix.db3");
}

QString PCMediaDatabase::getMediaThumbnailFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/ThumbDB");
    QDir().mkpath(folder);
    return folder;
}

QString PCMediaDatabase::formatDate(double secondsSince1970)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0))
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

void PCMediaDatabase::setPlaylistMirror(std::weak_ptr<PCPlaylistMirror> mirror)
{
    const std::scoped_lock lock(mediaDBMirrorMutex);
    mediaDBMirrorSlot() = std::move(mirror);
}

void PCMediaDatabase::mirror(const std::function<void(PCPlaylistMirror&)>& change)
{
    std::shared_ptr<PCPlaylistMirror> target;
    {
        const std::scoped_lock lock(mediaDBMirrorMutex);
        target = mediaDBMirrorSlot().lock();
    }
    if (target)
        change(*target);
}

// --- Connection --------------------------------------------------------------

bool PCMediaDatabase::openMediaDatabase()
{
    const std::scoped_lock lock(m_databaseLock);
    if (m_db->isOpen())
        return true;
    // A database made afresh switches to the log and gets its tables without
    // a sync: on the launch's main thread, six syncs of the disk for a file
    // that holds nothing yet, each waiting for whatever other programs have
    // written. A crash of the process loses nothing; a power loss in those
    // moments leaves at worst no tables, which the next start builds.
    const bool fresh = QFileInfo(m_path).size() == 0;
    if (!m_db->open(m_path))
        return false;
    m_db->setBusyTimeout(kMediaDBBusyTimeoutMilliseconds);
    if (fresh)
        m_db->executeStatements(QStringLiteral("PRAGMA synchronous = OFF"));
    {
        // A file that is no database fails here, before any table is built.
        auto mode = m_db->executeQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
        if (!mode || !mode->next()) {
            mode.reset();
            PCLogControl::outputLog("open media database %s failed: %s", qPrintable(m_path),
                                    qPrintable(m_db->lastErrorMessage()));
            m_db->close();
            return false;
        }
    }
    // Statement journals and the planner's scratch tables stay in memory: in
    // temporary files each one cost a create, a write and a delete, which on
    // a disk mounted with discard waits for the device.
    m_db->executeStatements(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // A scan commits a few pages per group of files; checkpoints, which do
    // sync, come every 4,000 pages of log instead of every 1,000, and mostly
    // on a thread of their own rather than in a commit.
    m_checkpointer = std::make_unique<PCWalCheckpointer>(m_db->handle(), m_path, kMediaDBCheckpointPages);
    sqlite3_create_function_v2(m_db->handle(), "pathKey", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &mediaDBPathKeyFunction, nullptr, nullptr, nullptr);
    if (m_trace)
        sqlite3_trace_v2(m_db->handle(), SQLITE_TRACE_STMT, &mediaDBTraceStatement, &m_trace);
    buildMusicPlaylistTable();
    buildPhotoAlbumTable();
    buildMediaCategoryTable();
    buildDBVersionTable();
    // In WAL a commit stays consistent after a crash without a sync of its
    // own; a power loss may take the last commits, which the next scan of
    // the library folders brings back.
    m_db->executeStatements(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return true;
}

bool PCMediaDatabase::isOpen() const
{
    return m_db && m_db->isOpen();
}

void PCMediaDatabase::close()
{
    const std::scoped_lock lock(m_databaseLock);
    if (m_db->isOpen())
        sqlite3_trace_v2(m_db->handle(), 0, nullptr, nullptr);
    m_checkpointer.reset();
    m_db->close();
}

void PCMediaDatabase::setStatementTrace(std::function<void(const QString&)> trace)
{
    const std::scoped_lock lock(m_databaseLock);
    m_trace = std::move(trace);
    if (m_db->isOpen())
        sqlite3_trace_v2(m_db->handle(), m_trace ? SQLITE_TRACE_STMT : 0, m_trace ? &mediaDBTraceStatement : nullptr,
                         m_trace ? &m_trace : nullptr);
}

PCMediaResultSet PCMediaDatabase::executeQuery(const QString& sql, const QVariantList& arguments)
{
    PCMediaResultSet result;
    result.m_lock = std::unique_lock(m_databaseLock);
    if (m_db->isOpen())
        result.m_rows = m_db->executeQuery(sql, arguments);
    if (!result.m_rows)
        result.m_lock.unlock();
    return result;
}

bool PCMediaDatabase::update(const QString& sql, const QVariantList& arguments)
{
    const std::scoped_lock lock(m_databaseLock);
    return m_db->isOpen() && m_db->executeUpdate(sql, arguments);
}

bool PCMediaDatabase::executeUpdate(const QString& sql, const QVariantList& arguments)
{
    return update(sql, arguments);
}

bool PCMediaDatabase::executeUpdateWithTrans(const QString& sql, const QVariantList& arguments)
{
    return update(sql, arguments);
}

bool PCMediaDatabase::tableExists(const QString& table)
{
    const std::scoped_lock lock(m_databaseLock);
    return m_db->isOpen() && m_db->tableExists(table);
}

bool PCMediaDatabase::columnExists(const QString& column, const QString& inTableWithName)
{
    const std::scoped_lock lock(m_databaseLock);
    return m_db->isOpen() && m_db->columnExists(column, inTableWithName);
}

bool PCMediaDatabase::beginTransaction()
{
    m_databaseLock.lock();
    return m_db->isOpen() && m_db->executeUpdate(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION"));
}

bool PCMediaDatabase::commit()
{
    bool committed = false;
    if (m_db->isOpen()) {
        committed = m_db->commit();
        if (!committed) {
            PCLogControl::outputLog("media database commit failed: %s", qPrintable(m_db->lastErrorMessage()));
            // A COMMIT that failed may leave the transaction open: nothing of
            // it may stay behind for the next holder of the lock.
            if (m_db->inTransaction())
                m_db->rollback();
        }
    }
    m_databaseLock.unlock();
    return committed;
}

void PCMediaDatabase::lockDatabase()
{
    m_databaseLock.lock();
}

void PCMediaDatabase::unlockDatabase()
{
    m_databaseLock.unlock();
}

void PCMediaDatabase::releaseCache()
{
    const std::scoped_lock lock(m_databaseLock);
    if (m_db && m_db->handle())
        sqlite3_db_release_memory(m_db->handle());
}

QList<QStringList> PCMediaDatabase::sqlArrayForIDs(const QStringList& ids)
{
    QList<QStringList> chunks;
    for (qsizetype start = 0; start < ids.size(); start += sqlIDsPerChunk)
        chunks.append(ids.mid(start, sqlIDsPerChunk));
    return chunks;
}

QString PCMediaDatabase::sqlPlaceholders(qsizetype count)
{
    QString text;
    text.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i)
        text += i ? QStringLiteral(",?") : QStringLiteral("?");
    return text;
}

namespace {

QVariantList mediaDBChunkArguments(const QStringList& chunk)
{
    QVariantList arguments;
    arguments.reserve(chunk.size());
    for (const QString& id : chunk)
        arguments.append(id);
    return arguments;
}

// Builds one table when the table test says it is missing; a failed CREATE
// TABLE is not reported (the next build tries again).
bool mediaDBBuildTable(PCMediaDatabase& database, const MediaTable& table)
{
    if (database.tableExists(QString::fromLatin1(table.name)))
        return true;
    return database.executeUpdate(QString::fromLatin1(table.create));
}

template<std::size_t N>
void mediaDBBuildIndexes(PCMediaDatabase& database, const MediaIndex (&indexes)[N])
{
    for (const MediaIndex& index : indexes) {
        if (!database.executeUpdate(QString::fromLatin1(index.create)))
            PCLogControl::outputLogFormat(0, "%s", index.failure);
    }
}

} // namespace

// --- Playlists ---------------------------------------------------------------

bool PCMediaDatabase::buildMusicPlaylistTable()
{
    mediaDBBuildTable(*this, kMusicPlaylist);
    mediaDBBuildTable(*this, kMusicPlaylistIDs);
    mediaDBBuildIndexes(*this, kPlaylistIndexes);
    return true;
}

bool PCMediaDatabase::isPlaylistNameExisted(const QString& name)
{
    auto rs = executeQuery(QStringLiteral("SELECT id FROM musicPlaylist WHERE playlistName = ? COLLATE NOCASE"), {name});
    return rs && rs->next();
}

QString PCMediaDatabase::insertIntoPlaylist(const QString& playlistID, const QString& playlistName,
                                            const QString& rootid, int playlistType, const QDateTime& date)
{
    const QString id = playlistID.isEmpty() ? DCCommonUtility::createUUID() : playlistID;
    const double seconds = date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : mediaDBNowSeconds();
    const bool inserted = executeUpdate(
        QStringLiteral("INSERT INTO musicPlaylist (id,rootid,playlistName,playlistCreateDate,playlistModifyDate,"
                       "playlistType) VALUES(?,?,?,?,?,?)"),
        {id, rootid, playlistName, seconds, seconds, playlistType});
    return inserted ? id : QString();
}

bool PCMediaDatabase::updatePlaylistNameWithPlaylistName(const QString& newName, const QString& oldName)
{
    return executeUpdate(QStringLiteral("UPDATE musicPlaylist SET playlistName = ?, rootid = ? WHERE playlistName = ?"),
                         {newName, defaultRootID, oldName});
}

bool PCMediaDatabase::updatePlaylistNameWithPlaylistID(const QString& newName, const QString& playlistID)
{
    return executeUpdate(QStringLiteral("UPDATE musicPlaylist SET playlistName = ?, rootid = ? WHERE id = ?"),
                         {newName, defaultRootID, playlistID});
}

bool PCMediaDatabase::updatePlaylistModifyDate(const QString& playlistID, bool /*changeToLocal*/)
{
    const bool updated = executeUpdate(QStringLiteral("UPDATE musicPlaylist SET playlistModifyDate = ? WHERE id = ?"),
                                       {mediaDBNowSeconds(), playlistID});
    // Posted whatever the update gave: observers recompute from the rows.
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(updatePlaylistStatusNotification, playlistID));
    return updated;
}

void PCMediaDatabase::addMediaToPlaylist(const QString& mediaID, const QString& playlistID)
{
    if (mediaID.isEmpty())
        return;
    const std::scoped_lock lock(m_databaseLock);
    if (!executeUpdate(QStringLiteral("INSERT INTO musicPlaylistIDs (playlistID,musicID) VALUES(?,?)"),
                       {playlistID, mediaID}))
        return;
    mirror([&](PCPlaylistMirror& m) { m.addMusicArrayToPlaylistCollection(playlistID, {mediaID}); });
}

void PCMediaDatabase::addMediaToPlaylistUnq(const QString& mediaID, const QString& playlistID)
{
    if (mediaID.isEmpty())
        return;
    // The test and the insert under one hold: two threads adding the same song add it once.
    const std::scoped_lock lock(m_databaseLock);
    {
        auto rs = executeQuery(QStringLiteral("SELECT * FROM musicPlaylistIDs WHERE playlistID = ? and musicID = ?"),
                               {playlistID, mediaID});
        if (rs && rs->next())
            return;
    }
    addMediaToPlaylist(mediaID, playlistID);
}

QString PCMediaDatabase::uniquePlaylistName(const QString& name)
{
    const std::scoped_lock lock(m_databaseLock);
    QString format = OBLLocalization::localizedString(QStringLiteral("New_playlist_index"));
    // A text without its number would propose the same name for ever.
    if (!format.contains(QStringLiteral("%d")))
        format += QStringLiteral(" %d");
    QString candidate = name;
    for (int index = 2;; ++index) {
        {
            auto rs = executeQuery(
                QStringLiteral("SELECT playlistName FROM musicPlaylist WHERE playlistName = ? COLLATE NOCASE"),
                {candidate});
            if (!rs || !rs->next())
                return candidate;
        }
        candidate = QString(format).replace(QStringLiteral("%d"), QString::number(index));
    }
}

bool PCMediaDatabase::isMusicExisted(const QString& mediaID, const QString& inPlaylist)
{
    auto rs = executeQuery(
        QStringLiteral("SELECT musicID, playlistID FROM musicPlaylistIDs WHERE musicID = ? AND playlistID = ?"),
        {mediaID, inPlaylist});
    return rs && rs->next();
}

std::optional<PCMusicPlaylist> PCMediaDatabase::queryMusicPlaylistWithPlaylistID(const QString& playlistID)
{
    auto rs = executeQuery(QStringLiteral("SELECT id,rootid,playlistName,playlistCreateDate,playlistModifyDate FROM "
                                          "musicPlaylist WHERE id = ?"),
                           {playlistID});
    if (!rs || !rs->next())
        return std::nullopt;
    return fetchMusicPlaylists(*rs);
}

std::optional<PCMusicPlaylist> PCMediaDatabase::queryMusicPlaylistWithPlaylistName(const QString& name,
                                                                                   int playlistType)
{
    auto rs = executeQuery(QStringLiteral("SELECT id,rootid,playlistName,playlistCreateDate,playlistModifyDate FROM "
                                          "musicPlaylist WHERE playlistName = ? AND playlistType = ?"),
                           {name, playlistType});
    if (!rs || !rs->next())
        return std::nullopt;
    return fetchMusicPlaylists(*rs);
}

int PCMediaDatabase::queryMusicPlaylistCount()
{
    auto rs = executeQuery(QStringLiteral("SELECT COUNT(*) AS count FROM musicPlaylist"));
    return rs && rs->next() ? rs->intForColumn(QStringLiteral("count")) : 0;
}

QList<PCMusicPlaylist> PCMediaDatabase::fetchMusicPlaylists()
{
    QList<PCMusicPlaylist> playlists;
    if (auto rs = executeQuery(
            QStringLiteral("SELECT id,rootid,playlistName,playlistCreateDate,playlistModifyDate FROM musicPlaylist")))
        fetchMusicPlaylists(playlists, *rs);
    return playlists;
}

QList<PCMusicPlaylistIDs> PCMediaDatabase::fetchMusicPlaylistIDs()
{
    QList<PCMusicPlaylistIDs> rows;
    if (auto rs = executeQuery(QStringLiteral("SELECT musicID, playlistID FROM musicPlaylistIDs")))
        fetchMusicPlaylistIDs(rows, *rs);
    return rows;
}

QList<PCMusicPlaylistIDs> PCMediaDatabase::fetchMusicPlaylistIDsWithMusicID(const QString& mediaID)
{
    QList<PCMusicPlaylistIDs> rows;
    if (auto rs = executeQuery(QStringLiteral("SELECT musicID, playlistID FROM musicPlaylistIDs WHERE musicID = ?"),
                               {mediaID}))
        fetchMusicPlaylistIDs(rows, *rs);
    return rows;
}

QList<PCMusicPlaylistIDs> PCMediaDatabase::fetchMusicPlaylistIDsWithPlaylistID(const QString& playlistID)
{
    QList<PCMusicPlaylistIDs> rows;
    if (auto rs = executeQuery(QStringLiteral("SELECT musicID, playlistID FROM musicPlaylistIDs WHERE playlistID = ?"),
                               {playlistID}))
        fetchMusicPlaylistIDs(rows, *rs);
    return rows;
}

bool PCMediaDatabase::removeMusicPlaylistWithID(const QString& playlistID)
{
    return executeUpdate(QStringLiteral("DELETE FROM musicPlaylist WHERE id = ?"), {playlistID});
}

bool PCMediaDatabase::removeMusicPlaylistIDsWithPlaylistID(const QString& playlistID)
{
    const std::scoped_lock lock(m_databaseLock);
    if (!executeUpdate(QStringLiteral("DELETE FROM musicPlaylistIDs WHERE playlistID = ?"), {playlistID}))
        return false;
    mirror([&](PCPlaylistMirror& m) { m.removePlaylistsFromPlaylistCollection({playlistID}); });
    return true;
}

bool PCMediaDatabase::removeMusicPlaylistIDsWithMusicID(const QString& mediaID)
{
    const std::scoped_lock lock(m_databaseLock);
    if (!executeUpdate(QStringLiteral("DELETE FROM musicPlaylistIDs WHERE musicID = ?"), {mediaID}))
        return false;
    mirror([&](PCPlaylistMirror& m) { m.removeMusicsFromPlaylistCollection({mediaID}); });
    return true;
}

bool PCMediaDatabase::removeMusicPlaylistIDsWithMusicID(const QString& mediaID, const QString& playlistID)
{
    const std::scoped_lock lock(m_databaseLock);
    if (!executeUpdate(QStringLiteral("DELETE FROM musicPlaylistIDs WHERE musicID = ? AND playlistID = ?"),
                       {mediaID, playlistID}))
        return false;
    mirror([&](PCPlaylistMirror& m) { m.removeMusicArrayFromPlaylistCollection(playlistID, {mediaID}); });
    return true;
}

PCMusicPlaylist PCMediaDatabase::fetchMusicPlaylists(VLResultSet& rs)
{
    PCMusicPlaylist playlist;
    playlist.setPlaylistID(rs.stringForColumn(QStringLiteral("id")));
    playlist.setRootid(rs.stringForColumn(QStringLiteral("rootid")));
    playlist.setPlaylistName(rs.stringForColumn(QStringLiteral("playlistName")));
    // The stored fractions are dropped, as an integer read of the column does.
    playlist.setCreateDate(rs.intForColumn(QStringLiteral("playlistCreateDate")));
    playlist.setModifyDate(rs.intForColumn(QStringLiteral("playlistModifyDate")));
    return playlist;
}

void PCMediaDatabase::fetchMusicPlaylists(QList<PCMusicPlaylist>& array, VLResultSet& rs)
{
    while (rs.next())
        array.append(fetchMusicPlaylists(rs));
}

void PCMediaDatabase::fetchMusicPlaylistIDs(QList<PCMusicPlaylistIDs>& array, VLResultSet& rs)
{
    while (rs.next()) {
        PCMusicPlaylistIDs row;
        row.setMusicID(rs.stringForColumn(QStringLiteral("musicID")));
        row.setPlaylistID(rs.stringForColumn(QStringLiteral("playlistID")));
        array.append(row);
    }
}

void PCMediaDatabase::loopMusicPlaylistIDs(
    const QList<PCMusicPlaylistIDs>& list,
    const std::function<void(const QString& musicID, const QString& playlistID, bool& stop)>& block)
{
    bool stop = false;
    for (const PCMusicPlaylistIDs& row : list) {
        block(row.musicID(), row.playlistID(), stop);
        if (stop)
            return;
    }
}

// --- Photo albums ------------------------------------------------------------

bool PCMediaDatabase::buildPhotoAlbumTable()
{
    if (!tableExists(QString::fromLatin1(kPhotoAlbum.name)))
        executeUpdate(QString::fromLatin1(kPhotoAlbum.create));
    else if (!columnExists(QStringLiteral("albumPath"), QString::fromLatin1(kPhotoAlbum.name)))
        executeUpdate(QStringLiteral("ALTER TABLE photoAlbum ADD COLUMN albumPath TEXT;"));
    if (!tableExists(QString::fromLatin1(kPhotoAlbumIDs.name)))
        executeUpdate(QString::fromLatin1(kPhotoAlbumIDs.create));
    else if (!columnExists(QStringLiteral("albumID"), QString::fromLatin1(kPhotoAlbumIDs.name))
             && !executeUpdate(QStringLiteral("ALTER TABLE photoAlbumIDs ADD COLUMN 'albumID' VARCHAR(48)")))
        PCLogControl::outputLogFormat(0, "DB add column albumID for photoAlbumIDs failed");
    mediaDBBuildIndexes(*this, kAlbumIndexes);
    return true;
}

bool PCMediaDatabase::createPhotoAlbum(const QString& albumName, const QString& albumID, int albumType,
                                       const QString& albumPath)
{
    PCLogControl::outputLog("createPhotoAlbum %s", qPrintable(albumName));
    const bool created = executeUpdate(
        QStringLiteral("INSERT INTO photoAlbum (id,rootid,albumName,albumDate,albumType,albumPath) VALUES(?,?,?,?,?,?)"),
        {albumID, defaultRootID, albumName, mediaDBNowWholeSeconds(), albumType, albumPath});
    if (!created)
        PCLogControl::outputLog("createPhotoAlbum failed");
    return created;
}

bool PCMediaDatabase::updateAlbumDate(const QString& albumID)
{
    return executeUpdate(QStringLiteral("UPDATE photoAlbum SET albumDate = ? WHERE id = ?"),
                         {mediaDBNowWholeSeconds(), albumID});
}

bool PCMediaDatabase::isPhotoExisted(const QString& photoID, const QString& inAblum)
{
    auto rs = executeQuery(QStringLiteral("SELECT photoID FROM photoAlbumIDs WHERE photoID = ? AND albumID = ?"),
                           {photoID, inAblum});
    return rs && rs->next();
}

bool PCMediaDatabase::isAlbumExistedByID(const QString& albumID)
{
    auto rs = executeQuery(QStringLiteral("SELECT id FROM photoAlbum WHERE id = ?"), {albumID});
    return rs && rs->next();
}

std::optional<PCPhotoAlbum> PCMediaDatabase::fetchPhotoAlbumWithAlbumID(const QString& albumID)
{
    auto rs = executeQuery(QStringLiteral("SELECT albumName,id,albumDate,albumPath FROM photoAlbum WHERE id = ?"),
                           {albumID});
    if (!rs || !rs->next())
        return std::nullopt;
    return fetchPhotoAlbum(*rs);
}

QString PCMediaDatabase::queryAlbumPathWithID(const QString& albumID)
{
    auto rs = executeQuery(QStringLiteral("SELECT albumPath FROM photoAlbum WHERE id = ?"), {albumID});
    return rs && rs->next() ? rs->stringForColumn(QStringLiteral("albumPath")) : QString();
}

QString PCMediaDatabase::queryAlbumIDWithPath(const QString& albumPath)
{
    auto rs = executeQuery(QStringLiteral("SELECT id FROM photoAlbum WHERE pathKey(albumPath) = ?"),
                           {PCMediaFile::pathKey(albumPath)});
    return rs && rs->next() ? rs->stringForColumn(QStringLiteral("id")) : QString();
}

QString PCMediaDatabase::queryAlbumIDWithPhotoID(const QString& photoID)
{
    auto rs = executeQuery(QStringLiteral("SELECT albumID FROM photoAlbumIDs WHERE photoID = ?"), {photoID});
    return rs && rs->next() ? rs->stringForColumn(QStringLiteral("albumID")) : QString();
}

int PCMediaDatabase::queryPhotoCountWithAlbumID(const QString& albumID)
{
    auto rs = executeQuery(QStringLiteral("SELECT count(*) AS photoCount FROM photoAlbumIDs WHERE albumID = ?"),
                           {albumID});
    // A count that could not be read is -1, never 0: callers delete albums
    // they find empty.
    return rs && rs->next() ? rs->intForColumn(QStringLiteral("photoCount")) : -1;
}

bool PCMediaDatabase::insertPhotoAlbumIDs(const QString& photoID, const QString& photoName, const QString& albumID)
{
    // An import writes one for each photo: the statement stays prepared by key.
    static const VLStatementKey insert(
        QStringLiteral("INSERT INTO photoAlbumIDs (photoID,photoName,albumID) VALUES(?,?,?)"));
    const std::scoped_lock lock(m_databaseLock);
    return m_db->isOpen() && m_db->executeUpdate(insert, [&](VLBindings& values) {
               values.bind(photoID);
               values.bind(photoName);
               values.bind(albumID);
           });
}

bool PCMediaDatabase::updatePhotoAlbumIDs(const QString& albumID, const QString& byAlbumName)
{
    return executeUpdate(QStringLiteral("UPDATE photoAlbumIDs SET albumID = ? WHERE albumName = ?"),
                         {albumID, byAlbumName});
}

bool PCMediaDatabase::removePhotoAlbum(const QString& albumID)
{
    return executeUpdate(QStringLiteral("DELETE FROM photoAlbum WHERE id = ?"), {albumID});
}

bool PCMediaDatabase::removePhotoAlbumIDsWithAlbumID(const QString& albumID)
{
    return executeUpdate(QStringLiteral("DELETE FROM photoAlbumIDs WHERE albumID = ?"), {albumID});
}

bool PCMediaDatabase::removePhotoAlbumIDsWithAlbumID(const QString& albumID, const QString& andPhotoID)
{
    return executeUpdate(QStringLiteral("DELETE FROM photoAlbumIDs WHERE photoID = ? AND albumID = ?"),
                         {andPhotoID, albumID});
}

bool PCMediaDatabase::removePhotoAlbumIDsWithPhotoID(const QString& photoID)
{
    return executeUpdate(QStringLiteral("DELETE FROM photoAlbumIDs WHERE photoID = ?"), {photoID});
}

bool PCMediaDatabase::removePhotoAlbumIDsWithPhotoIDs(const QStringList& photoIDs)
{
    bool removed = true;
    for (const QStringList& chunk : sqlArrayForIDs(photoIDs)) {
        PCLogControl::outputLog("PCMediaOperation remove PhotoAlbumIDs:%s", qPrintable(chunk.join(QLatin1Char(','))));
        removed = executeUpdate(QStringLiteral("DELETE FROM photoAlbumIDs WHERE photoID IN (%1)")
                                    .arg(sqlPlaceholders(chunk.size())),
                                mediaDBChunkArguments(chunk))
                  && removed;
    }
    return removed;
}

bool PCMediaDatabase::removeAllPhotoAlbums()
{
    const std::scoped_lock lock(m_databaseLock);
    const bool members = executeUpdate(QStringLiteral("DELETE FROM photoAlbumIDs"));
    const bool albums = executeUpdate(QStringLiteral("DELETE FROM photoAlbum"));
    return members && albums;
}

QList<PCPhotoAlbum> PCMediaDatabase::fetchAllPhotoAlbums()
{
    QList<PCPhotoAlbum> albums;
    if (auto rs = executeQuery(QStringLiteral("SELECT albumName,id,albumDate,albumPath FROM photoAlbum")))
        fetchPhotoAlbum(albums, *rs);
    return albums;
}

QList<PCPhotoAlbum> PCMediaDatabase::fetchAllPhotoAlbumsOrderByName()
{
    QList<PCPhotoAlbum> albums;
    if (auto rs = executeQuery(
            QStringLiteral("SELECT albumName,id,albumDate,albumPath FROM photoAlbum ORDER BY albumName ASC")))
        fetchPhotoAlbum(albums, *rs);
    return albums;
}

QList<PCPhotoAlbumIDs> PCMediaDatabase::fetchPhotoAlbumIDsWithAlbumID(const QString& albumID)
{
    QList<PCPhotoAlbumIDs> members;
    if (auto rs = executeQuery(QStringLiteral("SELECT photoID, photoName FROM photoAlbumIDs WHERE albumID = ?"),
                               {albumID}))
        fetchPhotoAlbumIDs(members, *rs);
    return members;
}

QList<PCPhotoAlbumIDs> PCMediaDatabase::fetchPhotoAlbumIDsOrderByName(const QString& albumID)
{
    QList<PCPhotoAlbumIDs> members;
    if (auto rs = executeQuery(
            QStringLiteral("SELECT photoID, photoName FROM photoAlbumIDs WHERE albumID = ? ORDER BY photoName ASC"),
            {albumID}))
        fetchPhotoAlbumIDs(members, *rs);
    return members;
}

QList<PCPhotoAlbumIDs> PCMediaDatabase::fetchPhotoAlbumIDsOrderByNameLimit(const QString& albumID)
{
    QList<PCPhotoAlbumIDs> members;
    if (auto rs = executeQuery(QStringLiteral("SELECT photoID, photoName FROM photoAlbumIDs WHERE albumID = ? ORDER "
                                              "BY photoName ASC LIMIT 0,3"),
                               {albumID}))
        fetchPhotoAlbumIDs(members, *rs);
    return members;
}

PCPhotoAlbum PCMediaDatabase::fetchPhotoAlbum(VLResultSet& rs)
{
    PCPhotoAlbum album;
    album.setAlbumID(rs.stringForColumn(QStringLiteral("id")));
    album.setAlbumName(rs.stringForColumn(QStringLiteral("albumName")));
    album.setAlbumDate(rs.longLongIntForColumn(QStringLiteral("albumDate")));
    album.setAlbumPath(rs.stringForColumn(QStringLiteral("albumPath")));
    return album;
}

void PCMediaDatabase::fetchPhotoAlbum(QList<PCPhotoAlbum>& array, VLResultSet& rs)
{
    while (rs.next())
        array.append(fetchPhotoAlbum(rs));
}

void PCMediaDatabase::fetchPhotoAlbumIDs(QList<PCPhotoAlbumIDs>& array, VLResultSet& rs)
{
    while (rs.next()) {
        PCPhotoAlbumIDs member;
        member.setPhotoID(rs.stringForColumn(QStringLiteral("photoID")));
        member.setPhotoName(rs.stringForColumn(QStringLiteral("photoName")));
        array.append(member);
    }
}

void PCMediaDatabase::loopPhotoAlbumIDs(
    const QList<PCPhotoAlbumIDs>& list,
    const std::function<void(const QString& photoID, const QString& photoName, bool& stop)>& block)
{
    bool stop = false;
    for (const PCPhotoAlbumIDs& member : list) {
        block(member.photoID(), member.photoName(), stop);
        if (stop)
            return;
    }
}

// --- Categories --------------------------------------------------------------

bool PCMediaDatabase::buildMediaCategoryTable()
{
    mediaDBBuildTable(*this, kMediaCategory);
    return true;
}

QString PCMediaDatabase::addMediaCategory(const QString& categoryName, const QString& categoryPath, int type,
                                          const QString& parentid, const QString& rootid, qint64 categoryDate)
{
    // The containment test and the insert under one hold: two threads adding
    // nested folders make one category.
    const std::scoped_lock lock(m_databaseLock);
    if (isSubpathDirectory(categoryPath, type))
        return queryCategoryIDWithFolderPath(categoryPath, type);
    const QString id = DCCommonUtility::createUUID();
    const bool inserted = executeUpdate(
        QStringLiteral("INSERT INTO mediaCategory (id, parentid, rootid, categoryName, categoryPath, categoryType, "
                       "categoryStatus,categoryDate) VALUES(?,?,?,?,?,?,?,?)"),
        {id, parentid, rootid, categoryName, categoryPath, type, 1, categoryDate});
    return inserted ? id : QString();
}

bool PCMediaDatabase::updateCategoryDate(const QString& categoryID, qint64 categoryDate)
{
    if (executeUpdate(QStringLiteral("UPDATE mediaCategory SET categoryDate = ? WHERE id = ?"),
                      {categoryDate, categoryID}))
        return true;
    PCLogControl::outputLog("updateCategoryDate failed");
    return false;
}

bool PCMediaDatabase::removeMediaCategory(const QString& categoryID)
{
    const bool removed = executeUpdate(QStringLiteral("DELETE FROM mediaCategory WHERE id = ?"), {categoryID});
    deleteCategoryFolder(categoryID);
    return removed;
}

QString PCMediaDatabase::queryCategoryPathWithSource(const QString& parentID, int type)
{
    auto rs = executeQuery(
        QStringLiteral("SELECT id, categoryPath FROM mediaCategory WHERE parentid = ? AND categoryType = ?"),
        {parentID, type});
    return rs && rs->next() ? rs->stringForColumn(QStringLiteral("categoryPath")) : QString();
}

QString PCMediaDatabase::queryCategoryIDWithSource(const QString& parentID, int type)
{
    auto rs = executeQuery(
        QStringLiteral("SELECT id, categoryPath FROM mediaCategory WHERE parentid = ? AND categoryType = ?"),
        {parentID, type});
    return rs && rs->next() ? rs->stringForColumn(QStringLiteral("id")) : QString();
}

QList<PCMediaCategory> PCMediaDatabase::fetchMediaCategorys(const QString& parentID, int categoryType,
                                                            bool includeSpecial)
{
    QList<PCMediaCategory> categories;
    {
        auto rs = parentID == categoryAll
                      ? executeQuery(QStringLiteral("SELECT id, categoryName, categoryPath, categoryDate FROM "
                                                    "mediaCategory WHERE categoryType = ?"),
                                     {categoryType})
                      : executeQuery(QStringLiteral("SELECT id, categoryName, categoryPath, categoryDate FROM "
                                                    "mediaCategory WHERE parentid = ? AND categoryType = ?"),
                                     {parentID, categoryType});
        if (rs)
            fetchMediaCategorys(categories, *rs);
    }
    if (includeSpecial) {
        if (categoryType == categoryTypeMusic)
            categories.append(PCMediaCategory(deviceMusicCategoryID, QString(), HubrixConstants::deviceMusicPath(), 0));
        else if (categoryType == categoryTypeGallery)
            categories.append(
                PCMediaCategory(deviceGalleryCategoryID, QString(), HubrixConstants::deviceGalleryPath(), 0));
    }
    return categories;
}

QList<PCMediaCategory> PCMediaDatabase::fetchMediaCategorysWithCategoryPath(const QString& parentID, int categoryType,
                                                                            const QString& categoryPath)
{
    QList<PCMediaCategory> categories;
    const QString key = PCMediaFile::pathKey(categoryPath);
    auto rs = parentID == categoryAll
                  ? executeQuery(QStringLiteral("SELECT id, categoryName, categoryPath, categoryDate FROM mediaCategory "
                                                "WHERE categoryType = ? AND pathKey(categoryPath) = ?"),
                                 {categoryType, key})
                  : executeQuery(QStringLiteral("SELECT id, categoryName, categoryPath, categoryDate FROM mediaCategory "
                                                "WHERE parentid = ? AND categoryType = ? AND pathKey(categoryPath) = ?"),
                                 {parentID, categoryType, key});
    if (rs)
        fetchMediaCategorys(categories, *rs);
    return categories;
}

namespace {

// The folder equals the path, or the path lies below it: only a "/" after
// the folder counts, so /a/PicturesOld is not inside /a/Pictures.
bool mediaDBFolderHoldsPath(const QString& folder, const QString& pathKey)
{
    const QString folderKey = PCMediaFile::pathKey(folder);
    return pathKey == folderKey || pathKey.startsWith(folderKey + QLatin1Char('/'));
}

} // namespace

bool PCMediaDatabase::isSubpathDirectory(const QString& path, int type)
{
    return !queryCategoryIDWithFolderPath(path, type).isNull();
}

QString PCMediaDatabase::queryCategoryIDWithFolderPath(const QString& path, int type)
{
    const QString key = PCMediaFile::pathKey(path);
    for (const PCMediaCategory& category : fetchMediaCategorys(categoryAll, type, true)) {
        if (mediaDBFolderHoldsPath(category.categoryPath(), key))
            return category.categoryID();
    }
    return {};
}

void PCMediaDatabase::checkInternalCategorys()
{
    if (!queryCategoryPathWithSource(categoryOBL, categoryTypeGallery).isNull())
        return;
    const QString folder = HubrixConstants::galleryAlbumPath();
    addMediaCategory(mediaDBLastPathComponent(folder), folder, categoryTypeGallery, categoryOBL, DCCommonUtility::createUUID(),
                     0);
}

void PCMediaDatabase::fetchMediaCategorys(QList<PCMediaCategory>& array, VLResultSet& rs)
{
    while (rs.next()) {
        array.append(PCMediaCategory(rs.stringForColumn(QStringLiteral("id")),
                                     rs.stringForColumn(QStringLiteral("categoryName")),
                                     rs.stringForColumn(QStringLiteral("categoryPath")),
                                     rs.longLongIntForColumn(QStringLiteral("categoryDate"))));
    }
}

// --- Sub-folder dates --------------------------------------------------------

bool PCMediaDatabase::buildMediaCategoryFolderTable()
{
    mediaDBBuildTable(*this, kMediaCategoryFolder);
    return true;
}

qint64 PCMediaDatabase::getModifydate(const QString& categoryID, const QString& folder)
{
    if (categoryID.isEmpty() || folder.isEmpty())
        return 0;
    const std::scoped_lock lock(m_databaseLock);
    buildMediaCategoryFolderTable();
    auto rs = executeQuery(
        QStringLiteral("SELECT ModifyDate FROM mediaCategoryFolder WHERE CateID = ? and pathKey(Folder) = ?"),
        {categoryID, PCMediaFile::pathKey(folder)});
    return rs && rs->next() ? rs->longLongIntForColumn(QStringLiteral("ModifyDate")) : 0;
}

bool PCMediaDatabase::setCategoryFolder(const QString& categoryID, const QString& folder, qint64 modifydate)
{
    if (categoryID.isEmpty() || folder.isEmpty())
        return false;
    const std::scoped_lock lock(m_databaseLock);
    buildMediaCategoryFolderTable();
    const QString key = PCMediaFile::pathKey(folder);
    std::optional<qint64> stored;
    {
        auto rs = executeQuery(
            QStringLiteral("SELECT ModifyDate FROM mediaCategoryFolder WHERE cateId = ? and pathKey(folder) = ?"),
            {categoryID, key});
        if (rs && rs->next())
            stored = rs->longLongIntForColumn(QStringLiteral("ModifyDate"));
    }
    if (!stored)
        return executeUpdate(QStringLiteral("INSERT INTO mediaCategoryFolder (CateID,Folder,ModifyDate) VALUES(?,?,?)"),
                             {categoryID, folder, modifydate});
    if (*stored == modifydate)
        return true;
    // A row that holds 0 is updated too: a second row would never be read.
    return executeUpdate(
        QStringLiteral("UPDATE mediaCategoryFolder SET ModifyDate = ? WHERE CateID = ? and pathKey(Folder) = ?"),
        {modifydate, categoryID, key});
}

bool PCMediaDatabase::deleteCategoryFolder(const QString& categoryID, const QString& folder)
{
    if (categoryID.isEmpty())
        return false;
    const std::scoped_lock lock(m_databaseLock);
    buildMediaCategoryFolderTable();
    if (folder.isNull())
        return executeUpdate(QStringLiteral("DELETE FROM mediaCategoryFolder WHERE CateID = ?"), {categoryID});
    return executeUpdate(QStringLiteral("DELETE FROM mediaCategoryFolder WHERE CateID = ? and pathKey(Folder) = ?"),
                         {categoryID, PCMediaFile::pathKey(folder)});
}

// --- Version -----------------------------------------------------------------

bool PCMediaDatabase::buildDBVersionTable()
{
    if (tableExists(QString::fromLatin1(kDBVersion.name)))
        return true;
    const bool built = executeUpdate(QString::fromLatin1(kDBVersion.create));
    PCLogControl::outputLog("database build table dbVersion: %s", built ? "succeed" : "failed");
    updateDBVersion(0);
    return true;
}

int PCMediaDatabase::getDBVersion()
{
    int version = 0;
    {
        auto rs = executeQuery(QStringLiteral("SELECT version FROM dbVersion WHERE id = 1"));
        if (rs && rs->next())
            version = rs->intForColumn(QStringLiteral("version"));
    }
    PCLogControl::outputLog("database getDBVersion: %d", version);
    return version;
}

int PCMediaDatabase::updateDBVersion(int version)
{
    PCLogControl::outputLog("database updateDBVersion: %d", version);
    {
        // The test and the write under one hold: one row, never two.
        const std::scoped_lock lock(m_databaseLock);
        bool exists = false;
        {
            auto rs = executeQuery(QStringLiteral("SELECT version FROM dbVersion WHERE id = 1"));
            exists = rs && rs->next();
        }
        if (exists)
            executeUpdate(QStringLiteral("UPDATE dbVersion SET version = ? WHERE id = 1"), {version});
        else
            executeUpdate(QStringLiteral("INSERT INTO dbVersion (id, version) VALUES(1, ?)"), {version});
    }
    PCLogControl::outputLog("database updateDBVersion verify");
    return getDBVersion();
}

int PCMediaDatabase::updateDBVersion20006000()
{
    return updateDBVersion(version20006000);
}

int PCMediaDatabase::updateDBVersion20300000()
{
    return updateDBVersion(version20300000);
}

// --- Album-cover progress ----------------------------------------------------

bool PCMediaDatabase::buildMusicAlbumThumbnailTable()
{
    mediaDBBuildTable(*this, kMusicAlbumThumbnail);
    return true;
}

bool PCMediaDatabase::buildMusicAlbumThumbnailGetCountTable()
{
    mediaDBBuildTable(*this, kMusicAlbumThumbnailGetCount);
    return true;
}

bool PCMediaDatabase::insertThumbnail(const QString& mediaID, int thumbType)
{
    const std::scoped_lock lock(m_databaseLock);
    buildMusicAlbumThumbnailTable();
    // A song that has its row already keeps it: the key refuses the insert.
    const bool inserted =
        executeUpdate(QStringLiteral("INSERT INTO musicAlbumThumbnail (id,thumbType) VALUES(?,?)"), {mediaID, thumbType});
    buildMusicAlbumThumbnailGetCountTable();
    executeUpdate(QStringLiteral("DELETE FROM musicAlbumThumbnailGetCount WHERE id = ?"), {mediaID});
    return inserted;
}

bool PCMediaDatabase::deleteThumbnail(const QString& mediaID)
{
    const std::scoped_lock lock(m_databaseLock);
    buildMusicAlbumThumbnailTable();
    return executeUpdate(QStringLiteral("DELETE FROM musicAlbumThumbnail WHERE (id) = ?"), {mediaID});
}

bool PCMediaDatabase::deleteThumbnails(const QStringList& mediaIDs)
{
    if (mediaIDs.isEmpty())
        return true;
    const std::scoped_lock lock(m_databaseLock);
    buildMusicAlbumThumbnailTable();
    bool deleted = true;
    for (const QStringList& chunk : sqlArrayForIDs(mediaIDs)) {
        deleted = executeUpdate(QStringLiteral("DELETE FROM musicAlbumThumbnail WHERE (id) in (%1)")
                                    .arg(sqlPlaceholders(chunk.size())),
                                mediaDBChunkArguments(chunk))
                  && deleted;
    }
    return deleted;
}

void PCMediaDatabase::getAllIDs(QSet<QString>& ids)
{
    const std::scoped_lock lock(m_databaseLock);
    if (tableExists(QString::fromLatin1(kMusicAlbumThumbnail.name))) {
        if (auto rs = executeQuery(QStringLiteral("SELECT id FROM musicAlbumThumbnail "))) {
            while (rs->next())
                ids.insert(rs->stringForColumnIndex(0));
        }
    }
    if (tableExists(QString::fromLatin1(kMusicAlbumThumbnailGetCount.name))) {
        if (auto rs = executeQuery(QStringLiteral("SELECT id FROM musicAlbumThumbnailGetCount WHERE  getcount>'3' "))) {
            while (rs->next())
                ids.insert(rs->stringForColumnIndex(0));
        }
    }
}

void PCMediaDatabase::addGracenoteQueryCount(const QString& mediaID)
{
    const std::scoped_lock lock(m_databaseLock);
    buildMusicAlbumThumbnailGetCountTable();
    std::optional<int> count;
    {
        auto rs = executeQuery(QStringLiteral("SELECT getCount FROM musicAlbumThumbnailGetCount WHERE (id) = ?"),
                               {mediaID});
        if (rs && rs->next())
            count = rs->intForColumnIndex(0);
    }
    if (count)
        executeUpdate(QStringLiteral("UPDATE musicAlbumThumbnailGetCount SET getCount = ? WHERE (id) = ?"),
                      {*count + 1, mediaID});
    else
        executeUpdate(QStringLiteral("INSERT INTO musicAlbumThumbnailGetCount (id,getCount) VALUES(?,?)"), {mediaID, 1});
}

int PCMediaDatabase::getCountOfGetGracenote(const QString& mediaID)
{
    const std::scoped_lock lock(m_databaseLock);
    if (!tableExists(QString::fromLatin1(kMusicAlbumThumbnailGetCount.name)))
        return 0;
    auto rs =
        executeQuery(QStringLiteral("SELECT getCount FROM musicAlbumThumbnailGetCount WHERE (id) = ?"), {mediaID});
    return rs && rs->next() ? rs->intForColumnIndex(0) : 0;
}

bool PCMediaDatabase::isThumbnailExistedByID(const QString& mediaID)
{
    const std::scoped_lock lock(m_databaseLock);
    if (!tableExists(QString::fromLatin1(kMusicAlbumThumbnail.name)))
        return false;
    auto rs = executeQuery(QStringLiteral("SELECT id FROM musicAlbumThumbnail WHERE id = ?"), {mediaID});
    return rs && rs->next();
}
