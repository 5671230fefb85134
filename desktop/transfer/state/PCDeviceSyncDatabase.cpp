#include "PCDeviceSyncDatabase.h"
#include <QUuid>
#include "PCMediaKey.h"

#include "OBLClock.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaKey.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// The tables and their statements, in the order the open sequence builds them.
struct SyncTable
{
    const char* name;
    const char* create;
};

const SyncTable kDeviceSyncTable{
    "deviceSync",
    "CREATE TABLE deviceSync ('deviceUUID' VARCHAR(1024), 'deviceName' VARCHAR(1024), 'deviceStorage' VARCHAR(1024), "
    "'deviceSyncMode' INTEGER, 'gallerySyncOption' BLOB, 'musicSyncOption' BLOB,'peopleSyncOption' "
    "BLOB,'calendarSyncOption' BLOB,'documentsSyncOption' BLOB,'bookmarksSyncOption' BLOB)"};

struct SyncColumn
{
    const char* name;
    const char* alter;
};
const SyncColumn kDeviceSyncColumns[] = {
    {"isCrypt", "ALTER TABLE deviceSync ADD COLUMN isCrypt INTEGER;"},
    {"PhoneStorage_MP", "ALTER TABLE deviceSync ADD COLUMN PhoneStorage_MP VARCHAR(1024);"},
    {"SDStorage_MP", "ALTER TABLE deviceSync ADD COLUMN SDStorage_MP VARCHAR(1024);"},
    {"deviceId", "ALTER TABLE deviceSync ADD COLUMN deviceId VARCHAR(1024);"},
    {"wifiUser", "ALTER TABLE deviceSync ADD COLUMN wifiUser VARCHAR(1024);"},
    {"wifiPwd", "ALTER TABLE deviceSync ADD COLUMN wifiPwd VARCHAR(1024);"},
};

const SyncTable kLocalDeviceTable{
    "localDevice",
    "CREATE TABLE localDevice ('localFileID' VARCHAR(48),'localFilePath'  VARCHAR(1024) COLLATE "
    "NOCASE,'localModificationDate' DOUBLE,'deviceFilePath' VARCHAR(1024) COLLATE NOCASE, 'deviceModificationDate' "
    "DOUBLE, 'fileGroup' VARCHAR(1024))"};

struct SyncIndex
{
    const char* create;
    const char* failure;
};
const SyncIndex kLocalDeviceIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS localFileIDIndex ON localDevice (localFileID)",
     "DB create index for localDevice on localFileID failed"},
    {"CREATE INDEX IF NOT EXISTS localFilePathIndex ON localDevice (localFilePath)",
     "DB create index for localDevice on localFilePath failed"},
    {"CREATE INDEX IF NOT EXISTS deviceFilePathIndex ON localDevice (deviceFilePath)",
     "DB create index for localDevice on deviceFilePath failed"},
};

const SyncTable kPlaylistTables[] = {
    {"devicePlaylist",
     "CREATE TABLE devicePlaylist ('id' VARCHAR(48),'playlistName' VARCHAR(1024), 'playlistModificationDate' "
     "DOUBLE,'playlistSyncDate' DOUBLE, 'playlistState' INTEGER, 'devicePlaylistID' INT8)"},
    {"devicePlaylistIDs", "CREATE TABLE devicePlaylistIDs ('playlistID' VARCHAR(48),'musicID' VARCHAR(48))"},
    {"deviceMapPlaylist",
     "CREATE TABLE deviceMapPlaylist ('id' VARCHAR(48),'playlistID' VARCHAR(48), 'musicID' INT8, 'deviceMediaPath' "
     "VARCHAR(1024),'deviceModificationDate' DOUBLE, 'deviceMediaSize' INT8)"},
};

const SyncTable kDocumentTables[] = {
    {"deviceDocument",
     "CREATE TABLE deviceDocument ('id' VARCHAR(48), 'documentName' VARCHAR(1024),'documentPath' VARCHAR(1024))"},
    {"deviceDocumentFile",
     "CREATE TABLE deviceDocumentFile ('id' VARCHAR(48), 'parentID' VARCHAR(48),'localFilePath'  VARCHAR(1024) "
     "COLLATE NOCASE,'localModificationDate' DOUBLE,'deviceFilePath' VARCHAR(1024) COLLATE NOCASE, "
     "'deviceModificationDate' DOUBLE, 'localFileState' INTEGER)"},
};

const SyncTable kThumbnailTable{
    "deviceThumbnail",
    "CREATE TABLE deviceThumbnail ('deviceMediaPath' VARCHAR(1024), 'deviceMediaModifydate' INTEGER, "
    "'deviceMediaSize' INTEGER, 'deviceThumbnailInPc' VARCHAR(1024))"};

const SyncTable kMediaOutTable{
    "deviceMediaOut",
    "CREATE TABLE deviceMediaOut ('deviceMediaPath' VARCHAR(1024), 'deviceMediaModifydate' INTEGER, "
    "'deviceMediaSize' INTEGER)"};

// The nine tables in the order the open sequence builds them: the repair
// copies them in this order.
const char* const kSyncTableNames[] = {"deviceSync",     "localDevice",        "devicePlaylist",
                                       "devicePlaylistIDs", "deviceMapPlaylist", "deviceDocument",
                                       "deviceDocumentFile", "deviceThumbnail",  "deviceMediaOut"};

// How long a statement waits for another connection's lock, in real time,
// before it fails as busy.
constexpr OBLClock::Duration kSyncBusyWait = std::chrono::seconds(10);
constexpr int kMaxDeviceUUIDLength = 128;
const QLatin1String kRepairCopySuffix("_bak");

QString deviceDBFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/DeviceDB");
    QDir().mkpath(folder);
    return folder;
}

// SQLite's own NOCASE, answering exactly as it does (the indexes on the
// path columns are sorted by it, and other programs read the file with the
// built-in one), but faster on the long folder prefixes that the paths of
// one phone share: equal runs without a NUL are passed eight bytes at a
// time. Byte for byte: ASCII upper case folded to lower case, the first NUL
// of the left text ends the comparison, then the shorter text sorts first.
int syncDBNoCaseCompare(void*, int leftSize, const void* left, int rightSize, const void* right)
{
    int result = 0;
    if (!left) {
        result = right ? -1 : 0;
    } else if (!right) {
        result = 1;
    } else {
        const auto* a = static_cast<const unsigned char*>(left);
        const auto* b = static_cast<const unsigned char*>(right);
        const int common = std::min(leftSize, rightSize);
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        constexpr std::uint64_t highs = 0x8080808080808080ull;
        int at = 0;
        for (; at + 8 <= common; at += 8) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a + at, 8);
            std::memcpy(&y, b + at, 8);
            if (x != y || ((x - ones) & ~x & highs) != 0)
                break;
        }
        const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
        for (; at < common; ++at) {
            result = fold(a[at]) - fold(b[at]);
            if (result != 0 || a[at] == 0)
                break;
        }
    }
    return result != 0 ? result : leftSize - rightSize;
}

// SQLite's busy wait. A lock is held for real time by real code (a writer
// on another thread, another program), so the wait is measured on the
// steady clock whatever clock the desktop runs on: a test's fast clock must
// not turn a short real wait into a failure. Each step also goes through the
// desktop's clock, which ends the wait at quit.
int syncDBBusyWait(void* context, int count)
{
    auto& start = *static_cast<std::chrono::steady_clock::time_point*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0)
        start = now;
    const auto waited = now - start;
    if (waited >= kSyncBusyWait)
        return 0;
    const auto step = std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(std::min(1 << std::min(count, 7), 100)), kSyncBusyWait - waited);
    if (!OBLClock::current()->sleepFor(std::chrono::duration_cast<OBLClock::Duration>(step)))
        return 0;
    std::this_thread::sleep_until(now + step);
    return 1;
}

int syncDBTraceStatement(unsigned, void* context, void*, void* text)
{
    const auto& trace = *static_cast<std::function<void(const QString&)>*>(context);
    if (trace)
        trace(QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

// Only these say that the file itself is damaged; a busy lock, an I/O error
// or a full disk pass, and a repair then would lose what a later open reads.
bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

bool isEnd(int code)
{
    return (code & 0xff) == SQLITE_OK || (code & 0xff) == SQLITE_DONE;
}

} // namespace

PCDeviceSyncDatabase::Rows::Rows(std::unique_lock<std::recursive_mutex> lock, std::unique_ptr<VLResultSet> rows)
    : m_rows(std::move(rows)), m_lock(std::move(lock))
{
}

PCDeviceSyncDatabase::Rows::Rows(Rows&&) noexcept = default;
PCDeviceSyncDatabase::Rows& PCDeviceSyncDatabase::Rows::operator=(Rows&& other) noexcept
{
    close();
    m_rows = std::move(other.m_rows);
    m_lock = std::move(other.m_lock);
    return *this;
}

PCDeviceSyncDatabase::Rows::~Rows()
{
    close();
}

void PCDeviceSyncDatabase::Rows::close()
{
    // The statement goes back to the connection before the lock is let go.
    m_rows.reset();
    if (m_lock.owns_lock())
        m_lock.unlock();
}

PCDeviceSyncDatabase::PCDeviceSyncDatabase(QString path, QString deviceUUID)
    : m_path(std::move(path)), m_deviceUUID(std::move(deviceUUID))
{
}

PCDeviceSyncDatabase::~PCDeviceSyncDatabase()
{
    closeDatabase();
}

void PCDeviceSyncDatabase::setStatementTrace(std::function<void(const QString&)> trace)
{
    const std::scoped_lock lock(m_lock);
    m_trace = std::move(trace);
    if (m_database && m_database->isOpen())
        sqlite3_trace_v2(m_database->handle(), m_trace ? SQLITE_TRACE_STMT : 0,
                         m_trace ? &syncDBTraceStatement : nullptr, m_trace ? &m_trace : nullptr);
}

bool PCDeviceSyncDatabase::isValidDeviceUUID(const QString& deviceUUID)
{
    if (deviceUUID.isEmpty() || deviceUUID.size() > kMaxDeviceUUIDLength || deviceUUID.startsWith(QLatin1Char('.')) ||
        deviceUUID.endsWith(kRepairCopySuffix))
        return false;
    for (const QChar c : deviceUUID) {
        const bool allowed = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                             c == QLatin1Char('_') || c == QLatin1Char(':') || c == QLatin1Char('-');
        if (!allowed)
            return false;
    }
    return true;
}

QString PCDeviceSyncDatabase::getDatabaseFile(const QString& deviceUUID)
{
    if (!isValidDeviceUUID(deviceUUID))
        return {};
    return deviceDBFolder() + QStringLiteral("/%1.db3").arg(deviceUUID);
}

QString PCDeviceSyncDatabase::getbackupDatabaseFile(const QString& deviceUUID)
{
    if (!isValidDeviceUUID(deviceUUID))
        return {};
    return deviceDBFolder() + QStringLiteral("/%1%2.db3").arg(deviceUUID, kRepairCopySuffix);
}

PCDeviceSyncDatabasePtr PCDeviceSyncDatabase::initWithDeviceID(const QString& deviceUUID)
{
    const QString path = getDatabaseFile(deviceUUID);
    if (path.isEmpty()) {
        PCLogControl::outputLogFormat(1, "initWithDeviceID: refused device UUID[%s]", qPrintable(deviceUUID));
        return nullptr;
    }
    PCDeviceSyncDatabasePtr database(new PCDeviceSyncDatabase(path, deviceUUID));
    database->openDeviceDB();
    return database;
}

PCDeviceSyncDatabasePtr PCDeviceSyncDatabase::initWithPath(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    PCDeviceSyncDatabasePtr database(new PCDeviceSyncDatabase(path, QFileInfo(path).completeBaseName()));
    database->openDeviceDB();
    return database;
}

bool PCDeviceSyncDatabase::isOpen() const
{
    const std::scoped_lock lock(m_lock);
    return m_database && m_database->isOpen();
}

bool PCDeviceSyncDatabase::openDeviceDB()
{
    const std::scoped_lock lock(m_lock);
    int code = SQLITE_OK;
    switch (openAndBuild(&code)) {
    case OpenOutcome::Opened:
        return true;
    case OpenOutcome::Damaged:
        // One repair per failed open; the repair reopens without repairing again.
        return repairDeviceDB();
    case OpenOutcome::Failed:
        break;
    }
    // Busy, unreadable for now or out of room: the file is left as it is
    // and a later open tries again.
    PCLogControl::outputLogFormat(1, "openDeviceDB: %s could not be read now (SQLite error %d), left as it is",
                                  qPrintable(m_path), code);
    return false;
}

PCDeviceSyncDatabase::OpenOutcome PCDeviceSyncDatabase::openAndBuild(int* failure)
{
    const std::scoped_lock lock(m_lock);
    closeDatabase();
    auto database = std::make_unique<VLDatabase>();
    const auto failed = [&](int code) {
        if (failure)
            *failure = code;
        return isDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    };
    if (!database->open(m_path))
        return failed(SQLITE_CANTOPEN);
    sqlite3_busy_handler(database->handle(), &syncDBBusyWait, &m_busyWaitStart);
    // Before any statement is prepared: a collation cannot be replaced while
    // one is.
    sqlite3_create_collation_v2(database->handle(), "NOCASE", SQLITE_UTF8, nullptr, &syncDBNoCaseCompare, nullptr);
    // SQLite reads lazily: a damaged file shows at the first read of its
    // schema, which is where the open is decided.
    {
        auto schema = database->executeQuery(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        if (!schema)
            return failed(database->lastErrorCode());
        while (schema->next()) {
        }
        if (!isEnd(schema->lastErrorCode()))
            return failed(schema->lastErrorCode());
    }
    database->executeStatements(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
    m_database = std::move(database);
    if (m_trace)
        sqlite3_trace_v2(m_database->handle(), SQLITE_TRACE_STMT, &syncDBTraceStatement, &m_trace);
    const bool transaction = beginTransaction();
    buildDeviceSyncTable();
    buildLocalDeviceTable();
    buildDevicePlaylist();
    buildDeviceDocument();
    buildDeviceThumbnail();
    buildDeviceMediaOut();
    if (transaction)
        commit();
    return OpenOutcome::Opened;
}

void PCDeviceSyncDatabase::closeDatabase()
{
    const std::scoped_lock lock(m_lock);
    if (!m_database)
        return;
    if (m_database->isOpen())
        sqlite3_trace_v2(m_database->handle(), 0, nullptr, nullptr);
    m_database->close();
    m_database.reset();
}

namespace {

bool removeDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// The columns of a table, in order; empty when it cannot be read.
QStringList syncTableColumns(VLDatabase& database, const QString& table)
{
    QStringList columns;
    auto rows = database.executeQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (rows && rows->next())
        columns.append(rows->stringForColumnIndex(0));
    return columns;
}

// Copies every row of the table that the source still reads: in rowid order
// up to the first damaged page, then backwards from the end down to the rows
// already copied, so that rows behind a damaged page survive too. NO when
// the table could not be read for another reason than damage (a busy lock,
// an I/O error) or a row could not be written: the copy is then not what
// the file holds, and must not replace it.
bool copyReadableRows(VLDatabase& source, VLDatabase& copy, const QString& table)
{
    {
        // A table the file never had (an older layout) has nothing to copy;
        // a schema that cannot be read has nothing readable either.
        auto listed = source.executeQuery(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        if (!listed)
            return isDamage(source.lastErrorCode());
        if (!listed->next())
            return isEnd(listed->lastErrorCode()) || isDamage(listed->lastErrorCode());
    }
    const QStringList targetColumns = syncTableColumns(copy, table);
    qint64 lastCopied = std::numeric_limits<qint64>::min();
    bool damaged = false;
    for (const bool ascending : {true, false}) {
        if (!ascending && !damaged)
            break;
        auto rows = source.executeQuery(
            QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid %2").arg(table, QLatin1String(ascending ? "ASC" : "DESC")));
        if (!rows) {
            if (!isDamage(source.lastErrorCode()))
                return false;
            damaged = true;
            continue;
        }
        QString insert;
        QList<int> sourceIndexes;
        bool reachedCopied = false;
        while (rows->next()) {
            const qint64 rowid = rows->longLongIntForColumnIndex(0);
            if (!ascending && rowid <= lastCopied) {
                reachedCopied = true;
                break;
            }
            if (insert.isEmpty()) {
                // Only the columns this schema has: an old file may lack some.
                QStringList names{QStringLiteral("rowid")};
                sourceIndexes.append(0);
                for (int index = 1; index < rows->columnCount(); ++index) {
                    const QString name = rows->columnNameForIndex(index);
                    if (targetColumns.contains(name)) {
                        names.append(QStringLiteral("\"%1\"").arg(name));
                        sourceIndexes.append(index);
                    }
                }
                QStringList marks;
                for (int i = 0; i < names.size(); ++i)
                    marks.append(QStringLiteral("?"));
                insert = QStringLiteral("INSERT OR IGNORE INTO \"%1\" (%2) VALUES(%3)")
                             .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            }
            QVariantList values;
            for (const int index : sourceIndexes)
                values.append(rows->objectForColumnIndex(index));
            if (!copy.executeUpdate(insert, values))
                return false;
            if (ascending)
                lastCopied = rowid;
        }
        if (!reachedCopied && !isEnd(rows->lastErrorCode())) {
            if (!isDamage(rows->lastErrorCode()))
                return false;
            damaged = true;
        }
    }
    return true;
}

// The damaged file and its journals go beside it under a name no phone has
// ("<uuid>.db3.broken-<time>"), never deleted: what the repair could not
// read may still be worth recovering by hand.
bool moveDatabaseAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    QString aside = path + QStringLiteral(".broken-")
                    + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside += QStringLiteral("-%1").arg(n);
    if (!QFile::rename(path, aside))
        return false;
    // The journals belong to the old file: the repaired one must not replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString journal = path + QLatin1String(suffix);
        if (QFileInfo::exists(journal) && !QFile::rename(journal, aside + QLatin1String(suffix)))
            QFile::remove(journal);
    }
    return true;
}

} // namespace

QString PCDeviceSyncDatabase::repairCopyPath() const
{
    const QFileInfo file(m_path);
    return file.path() + QLatin1Char('/') + file.completeBaseName() + kRepairCopySuffix + QStringLiteral(".db3");
}

bool PCDeviceSyncDatabase::repairDeviceDB()
{
    const std::scoped_lock lock(m_lock);
    const QString backupFile = repairCopyPath();
    closeDatabase();
    if (!backupDBEx(backupFile, m_path)) {
        PCLogControl::outputLog("repairDeviceDB: backupDB to %s failed.", qPrintable(backupFile));
        removeDatabaseFiles(backupFile);
        return false;
    }
    // The copy is whole: only now does the damaged file make way for it.
    if (!moveDatabaseAside(m_path) || !QFile::rename(backupFile, m_path)) {
        PCLogControl::outputLog("repairDeviceDB: failed. error[%s]", "the repaired copy could not replace the file");
        removeDatabaseFiles(backupFile);
        return false;
    }
    if (openAndBuild() != OpenOutcome::Opened) {
        PCLogControl::outputLog("repairDeviceDB: failed. error[%s]", "the repaired file does not open");
        closeDatabase();
        return false;
    }
    return true;
}

bool PCDeviceSyncDatabase::backupDBEx(const QString& backupFile, const QString& sourceFile)
{
    if (backupFile.isEmpty() || sourceFile.isEmpty() || backupFile == sourceFile)
        return false;
    if (!removeDatabaseFiles(backupFile))
        return false;
    bool copied = false;
    {
        // The copy gets this schema, whatever the source still shows of its own.
        PCDeviceSyncDatabase copy(backupFile, m_deviceUUID);
        if (copy.openAndBuild() != OpenOutcome::Opened)
            return false;
        VLDatabase source;
        std::chrono::steady_clock::time_point sourceBusyWaitStart;
        if (source.open(sourceFile)) {
            sqlite3_busy_handler(source.handle(), &syncDBBusyWait, &sourceBusyWaitStart);
            if (copy.beginTransaction()) {
                bool whole = true;
                for (const char* table : kSyncTableNames) {
                    if (!copyReadableRows(source, *copy.m_database, QLatin1String(table))) {
                        PCLogControl::outputLog("backupDBEx: table %s of %s could not be read", table,
                                                qPrintable(sourceFile));
                        whole = false;
                        break;
                    }
                }
                copied = whole ? copy.commit() : (copy.rollback(), false);
            }
            source.close();
        }
        copy.closeDatabase();
    }
    if (!copied)
        removeDatabaseFiles(backupFile);
    return copied;
}

bool PCDeviceSyncDatabase::beginTransaction()
{
    m_lock.lock();
    if (!m_database) {
        m_lock.unlock();
        return false;
    }
    if (m_transactionDepth == 0) {
        if (!m_database->beginImmediateTransaction()) {
            m_lock.unlock();
            return false;
        }
        m_transactionFailed = false;
    }
    ++m_transactionDepth;
    return true;
}

bool PCDeviceSyncDatabase::endTransaction(bool keep)
{
    const std::scoped_lock lock(m_lock);
    if (m_transactionDepth == 0)
        return false;
    if (!keep)
        m_transactionFailed = true;
    bool result = true;
    if (--m_transactionDepth == 0) {
        if (m_transactionFailed || !m_database) {
            if (m_database)
                m_database->rollback();
            // A rollback that was asked for succeeded; a commit did not.
            result = !keep;
        } else if (!m_database->commit()) {
            m_database->rollback();
            result = false;
        }
    }
    // The level's own hold, taken by beginTransaction.
    m_lock.unlock();
    return result;
}

bool PCDeviceSyncDatabase::commit()
{
    return endTransaction(true);
}

bool PCDeviceSyncDatabase::rollback()
{
    return endTransaction(false);
}

void PCDeviceSyncDatabase::buildDeviceSyncTable()
{
    if (!tableExists(QLatin1String(kDeviceSyncTable.name)))
        executeUpdate(QLatin1String(kDeviceSyncTable.create));
    for (const SyncColumn& column : kDeviceSyncColumns) {
        if (!columnExists(QLatin1String(column.name), QLatin1String(kDeviceSyncTable.name)))
            executeUpdate(QLatin1String(column.alter));
    }
}

void PCDeviceSyncDatabase::buildLocalDeviceTable()
{
    if (!tableExists(QLatin1String(kLocalDeviceTable.name)))
        executeUpdate(QLatin1String(kLocalDeviceTable.create));
    for (const SyncIndex& index : kLocalDeviceIndexes) {
        if (!executeUpdate(QLatin1String(index.create)))
            PCLogControl::outputLogFormat(0, "%s", index.failure);
    }
}

void PCDeviceSyncDatabase::buildDevicePlaylist()
{
    for (const SyncTable& table : kPlaylistTables) {
        if (!tableExists(QLatin1String(table.name)))
            executeUpdate(QLatin1String(table.create));
    }
}

bool PCDeviceSyncDatabase::buildDeviceDocument()
{
    for (const SyncTable& table : kDocumentTables) {
        if (!tableExists(QLatin1String(table.name)))
            executeUpdate(QLatin1String(table.create));
    }
    return true;
}

void PCDeviceSyncDatabase::buildDeviceThumbnail()
{
    if (!tableExists(QLatin1String(kThumbnailTable.name)))
        executeUpdate(QLatin1String(kThumbnailTable.create));
}

void PCDeviceSyncDatabase::buildDeviceMediaOut()
{
    if (!tableExists(QLatin1String(kMediaOutTable.name)))
        executeUpdate(QLatin1String(kMediaOutTable.create));
}

PCDeviceSyncDatabase::Rows PCDeviceSyncDatabase::executeQuery(const QString& sql, const QVariantList& arguments)
{
    std::unique_lock lock(m_lock);
    if (!m_database)
        return {};
    auto rows = m_database->executeQuery(sql, arguments);
    if (!rows)
        return {};
    return Rows(std::move(lock), std::move(rows));
}

bool PCDeviceSyncDatabase::executeUpdate(const QString& sql, const QVariantList& arguments)
{
    const std::scoped_lock lock(m_lock);
    return m_database && m_database->executeUpdate(sql, arguments);
}

bool PCDeviceSyncDatabase::tableExists(const QString& table)
{
    const std::scoped_lock lock(m_lock);
    return m_database && m_database->tableExists(table);
}

bool PCDeviceSyncDatabase::columnExists(const QString& column, const QString& table)
{
    const std::scoped_lock lock(m_lock);
    return m_database && m_database->columnExists(column, table);
}

bool PCDeviceSyncDatabase::executeSqlIngBlock(const std::function<void(PCDeviceSyncDatabase& db)>& block)
{
    const std::scoped_lock lock(m_lock);
    if (block)
        block(*this);
    return true;
}

QString PCDeviceSyncDatabase::fetchDeviceFilePathWithLocalFileID(const QString& localFileID)
{
    Rows rows = executeQuery(
        QStringLiteral("SELECT localFileID, localFilePath, deviceFilePath FROM localDevice WHERE localFileID = ?"),
        {localFileID});
    return rows && rows->next() ? rows->stringForColumn(QStringLiteral("deviceFilePath")) : QString();
}

bool PCDeviceSyncDatabase::insertIntoLocalDeviceWithFileID(const QString& localFileID, const QString& localFilePath,
                                                           double localModificationDate, const QString& deviceFilePath,
                                                           double deviceModificationDate, const QString& fileGroup)
{
    // An import writes one for each file: the statement stays prepared by key.
    static const VLStatementKey insert(
        QStringLiteral("INSERT INTO localDevice (localFileID,localFilePath,localModificationDate, "
                       "deviceFilePath,deviceModificationDate,fileGroup) VALUES(?,?,?,?,?,?)"));
    const std::scoped_lock lock(m_lock);
    return m_database && m_database->executeUpdate(insert, [&](VLBindings& values) {
               values.bind(localFileID);
               values.bind(localFilePath);
               values.bind(localModificationDate);
               values.bind(deviceFilePath);
               values.bind(deviceModificationDate);
               values.bind(fileGroup);
           });
}

bool PCDeviceSyncDatabase::updateLocalDeviceWithDeviceFilePath(const QString& deviceFilePath,
                                                               double deviceModificationDate,
                                                               const QString& localFileID)
{
    return executeUpdate(
        QStringLiteral("UPDATE localDevice SET deviceFilePath = ?, deviceModificationDate = ? WHERE localFileID = ?"),
        {deviceFilePath, deviceModificationDate, localFileID});
}

bool PCDeviceSyncDatabase::updateLocalDevice(double localModificationDate, const QString& localFileID)
{
    return executeUpdate(QStringLiteral("UPDATE localDevice SET localModificationDate = ? WHERE localFileID = ?"),
                         {localModificationDate, localFileID});
}

bool PCDeviceSyncDatabase::updateLocalDevice(const QString& localFilePath, double localModificationDate,
                                             double deviceModificationDate, const QString& localFileID)
{
    return executeUpdate(QStringLiteral("UPDATE localDevice SET localFilePath = ?, localModificationDate = ?, "
                                        "deviceModificationDate = ? WHERE localFileID = ?"),
                         {localFilePath, localModificationDate, deviceModificationDate, localFileID});
}

bool PCDeviceSyncDatabase::updateLocalDeviceWithLocalFilePath(double localModificationDate,
                                                              double deviceModificationDate,
                                                              const QString& localFilePath)
{
    return executeUpdate(
        QStringLiteral(
            "UPDATE localDevice SET localModificationDate = ?, deviceModificationDate = ? WHERE localFilePath = ?"),
        {localModificationDate, deviceModificationDate, localFilePath});
}

bool PCDeviceSyncDatabase::deleteLocalDeviceWithDevicePath(const QString& deviceFilePath)
{
    return executeUpdate(QStringLiteral("DELETE FROM localDevice WHERE deviceFilePath = ?"), {deviceFilePath});
}

bool PCDeviceSyncDatabase::deleteLocalDeviceWithLocalID(const QString& localFileID)
{
    return executeUpdate(QStringLiteral("DELETE FROM localDevice WHERE localFileID = ?"), {localFileID});
}

bool PCDeviceSyncDatabase::insertIntoLocalDevice(const QString& localFileID, const QString& localFilePath,
                                                 double localModificationDate, const QString& deviceFilePath,
                                                 double deviceModificationDate, const QString& fileGroup)
{
    // Several writers record a phone file (the import callbacks, the state
    // pool's status pass, which may read a cache older than the import's
    // row): the same library item on the same phone path is one row, checked
    // and written under the connection's lock. An import checks for each
    // file: the look-up stays prepared by key.
    static const VLStatementKey recorded(
        QStringLiteral("SELECT localFileID FROM localDevice WHERE localFileID = ? AND deviceFilePath = ?"));
    bool inserted = false;
    {
        const std::scoped_lock lock(m_lock);
        inserted = m_database && (m_database->hasRow(recorded, [&](VLBindings& values) {
                                      values.bind(localFileID);
                                      values.bind(deviceFilePath);
                                  }) || insertIntoLocalDeviceWithFileID(localFileID, localFilePath,
                                                                        localModificationDate, deviceFilePath,
                                                                        deviceModificationDate, fileGroup));
    }
    PCLogControl::outputLog("insertIntoLocalDevice[%s],uuid[%s],path[%s]", inserted ? "y" : "n",
                            qPrintable(localFileID), qPrintable(localFilePath));
    if (inserted)
        PCMapPool::sharedPCMapPool()->updateLocalDeviceMediaPath(localFileID, deviceFilePath);
    return inserted;
}

bool PCDeviceSyncDatabase::updateLocalDevice(const QString& deviceFilePath, double deviceModificationDate,
                                             const QString& localFileID)
{
    const bool updated = updateLocalDeviceWithDeviceFilePath(deviceFilePath, deviceModificationDate, localFileID);
    if (updated)
        PCMapPool::sharedPCMapPool()->updateLocalDeviceMediaPath(localFileID, deviceFilePath);
    return updated;
}

bool PCDeviceSyncDatabase::deleteFromLocalDeviceWithDevicePath(const QString& deviceFilePath)
{
    const bool deleted = deleteLocalDeviceWithDevicePath(deviceFilePath);
    if (deleted)
        PCMapPool::sharedPCMapPool()->deleteLocalDeviceMediaPath(QString(), deviceFilePath);
    return deleted;
}

bool PCDeviceSyncDatabase::deleteFromLocalDeviceWithLocalID(const QString& localFileID)
{
    const bool deleted = deleteLocalDeviceWithLocalID(localFileID);
    if (deleted)
        PCMapPool::sharedPCMapPool()->deleteLocalDeviceMediaPath(localFileID, QString());
    return deleted;
}

bool PCDeviceSyncDatabase::addMusicToPlaylist(const QString& musicID, const QString& playlistID)
{
    return executeUpdate(QStringLiteral("INSERT INTO devicePlaylistIDs (playlistID,musicID) VALUES(?,?)"),
                         {playlistID, musicID});
}

bool PCDeviceSyncDatabase::updatePlaylistModifyDate(const QString& playlistID)
{
    const qint32 now = qint32(OBLClock::current()->wallTime().toSecsSinceEpoch());
    return executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistModificationDate = ? WHERE id = ?"),
                         {now, playlistID});
}

QList<PCDeviceSyncDatabase::DocumentFolder> PCDeviceSyncDatabase::documentFolders()
{
    QList<DocumentFolder> folders;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT id, documentName, documentPath FROM deviceDocument"));
        while (rows && rows->next()) {
            const QString chosen = rows->stringForColumn(QStringLiteral("documentName"));
            folders.append({rows->stringForColumn(QStringLiteral("id")),
                            chosen.isEmpty() ? rows->stringForColumn(QStringLiteral("documentPath")) : chosen});
        }
    });
    return folders;
}

QString PCDeviceSyncDatabase::documentFolderID(const QString& path)
{
    const auto keyOf = [](QString folder) {
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        return PCMediaKey(folder);
    };
    const QString key = keyOf(path);
    for (const DocumentFolder& folder : documentFolders()) {
        if (keyOf(folder.path) == key)
            return folder.id;
    }
    return QString();
}

QString PCDeviceSyncDatabase::insertDocumentFolder(const QString& path)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    bool inserted = false;
    executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        inserted = db.executeUpdate(
            QStringLiteral("INSERT INTO deviceDocument (id,documentName,documentPath) VALUES(?,?,?)"), {id, path, path});
    });
    return inserted ? id : QString();
}
