#include "OBLEventDBManager.h"

#include "OBLEvent.h"
#include "OBLEventMapPool.h"
#include "OBLGEOInfo.h"
#include "OBLLocalTime.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "VLDatabase.h"
#include "VLDatabaseQueue.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// SQLite allows far more, but long IN lists cost in the parser and in the
// limit of bound variables of older builds.
constexpr qsizetype eventDBMaxIDs = 1000;

const char* const eventDBSchema[] = {
    "CREATE TABLE IF NOT EXISTS tDBVersion ('id' INTEGER, 'version' INTEGER, 'needRebuild' INTEGER, "
    "'reserved1' VARCHAR(50), 'reserved2' VARCHAR(50), 'reserved3' VARCHAR(50), 'reserved4' INTEGER, "
    "'reserved5' INTEGER, 'reserved6' INTEGER)",
    // The version row, only when the table has none.
    "INSERT INTO tDBVersion (id, version, needRebuild) SELECT ?, ?, ? "
    "WHERE NOT EXISTS (SELECT 1 FROM tDBVersion WHERE id = 1)",
    "CREATE TABLE IF NOT EXISTS tEvents ('id' VARCHAR(48) PRIMARY KEY, 'type' INTEGER, 'status' INTEGER, "
    "'name' VARCHAR(1024), 'itemCount' INTEGER, 'portraitUUID' VARCHAR(1024), 'date' double, 'accessTime' double, "
    "'lat' double default 255, 'lng' double default 255, 'latMin' double default 255, 'latMax' double default 255, "
    "'lngMin' double default 255, 'lngMax' double default 255)",
    "CREATE TABLE IF NOT EXISTS tEventAndSubEvent ('root' VARCHAR(48), 'sub' VARCHAR(48))",
    "CREATE TABLE IF NOT EXISTS tEventAndItem ('eventUUID' VARCHAR(48), 'itemUUID' VARCHAR(1024), "
    "'itemType' INTEGER)",
    "CREATE INDEX IF NOT EXISTS eventUUIDIndex ON tEventAndItem (eventUUID)",
    "CREATE INDEX IF NOT EXISTS itemUUIDIndex ON tEventAndItem (itemUUID)",
    "CREATE TABLE IF NOT EXISTS tEventOnRemoteDevice ('localEventUUID' VARCHAR(48), 'remoteEventUUID' VARCHAR(48), "
    "'importSnapshot' VARCHAR(1024), 'remoteDeviceUUID' VARCHAR(1024))",
    "CREATE TABLE IF NOT EXISTS tGEOInfo ('latitude' double, 'longitude' double, 'country' VARCHAR(1024), "
    "'administrativeArea' VARCHAR(1024), 'subAdministrativeArea' VARCHAR(1024), 'locality' VARCHAR(1024), "
    "'subLocality' VARCHAR(1024))",
    // A count moved by every committed change of the events and their links
    // that the makers read, so a run can tell that nothing changed since the
    // last one; a new name or access time changes no grouping. The store's
    // own commits move it, once per transaction. The token is new with every
    // new table, so a store made afresh never repeats an old mark.
    "CREATE TABLE IF NOT EXISTS tEventGeneration (id INTEGER PRIMARY KEY CHECK (id = 1), token TEXT NOT NULL, "
    "generation INTEGER NOT NULL)",
    "INSERT OR IGNORE INTO tEventGeneration (id, token, generation) VALUES (1, lower(hex(randomblob(16))), 0)",
    // Files of an earlier version moved the count by triggers, a statement
    // for every row written: a large run paid for it row by row.
    "DROP TRIGGER IF EXISTS tEvents_generation_insert",
    "DROP TRIGGER IF EXISTS tEvents_generation_update",
    "DROP TRIGGER IF EXISTS tEvents_generation_delete",
    "DROP TRIGGER IF EXISTS tEventAndItem_generation_insert",
    "DROP TRIGGER IF EXISTS tEventAndItem_generation_update",
    "DROP TRIGGER IF EXISTS tEventAndItem_generation_delete",
    "DROP TRIGGER IF EXISTS tEventAndSubEvent_generation_insert",
    "DROP TRIGGER IF EXISTS tEventAndSubEvent_generation_update",
    "DROP TRIGGER IF EXISTS tEventAndSubEvent_generation_delete",
    // What the makers' last completed run saw, by key.
    "CREATE TABLE IF NOT EXISTS tMakerMarks (key TEXT PRIMARY KEY, value TEXT)",
};

// A missing text binds as NULL.
QVariant dbText(const QString& value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}

double dbSeconds(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QDateTime dbDateOf(double secondsSince1970)
{
    return OBLLocalTime::fromMSecsSinceEpoch(std::llround(secondsSince1970 * 1000.0));
}

void dbLogFailure(VLDatabase& db, const QString& sql)
{
    PCLogControl::outputLogFormat(PCLogControl::levelError, "OBLEventDB statement failed: %s (%s)",
                                  qUtf8Printable(db.lastErrorMessage()), qUtf8Printable(sql));
}

// Set while a step of a store runs on this thread: a statement that
// changes what the makers group marks it, and the step's commit moves the
// change count once for all its rows.
thread_local bool* dbGroupingChanged = nullptr;

class DBChangeScope
{
public:
    explicit DBChangeScope(bool* changed) : m_previous(std::exchange(dbGroupingChanged, changed)) {}
    ~DBChangeScope() { dbGroupingChanged = m_previous; }
    DBChangeScope(const DBChangeScope&) = delete;
    DBChangeScope& operator=(const DBChangeScope&) = delete;

private:
    bool* const m_previous;
};

// The name after the statement's verb: the table an INSERT, UPDATE or
// DELETE writes; empty for any other statement.
QStringView dbWrittenTable(QStringView sql)
{
    const auto skipWord = [](QStringView text) {
        const qsizetype space = text.indexOf(u' ');
        return space < 0 ? QStringView() : text.sliced(space + 1).trimmed();
    };
    QStringView rest;
    if (sql.startsWith(u"INSERT ", Qt::CaseInsensitive) || sql.startsWith(u"REPLACE ", Qt::CaseInsensitive)) {
        const qsizetype into = sql.indexOf(u" INTO ", 0, Qt::CaseInsensitive);
        if (into < 0)
            return {};
        rest = sql.sliced(into + 6).trimmed();
    } else if (sql.startsWith(u"DELETE FROM ", Qt::CaseInsensitive)) {
        rest = sql.sliced(12).trimmed();
    } else if (sql.startsWith(u"UPDATE ", Qt::CaseInsensitive)) {
        rest = sql.sliced(7).trimmed();
        if (rest.startsWith(u"OR ", Qt::CaseInsensitive))
            rest = skipWord(skipWord(rest));
    } else {
        return {};
    }
    qsizetype end = 0;
    while (end < rest.size() && (rest.at(end).isLetterOrNumber() || rest.at(end) == u'_'))
        ++end;
    return rest.first(end);
}

// An update of events that sets only their names and access times.
bool dbSetsOnlyNameOrAccessTime(QStringView sql)
{
    const qsizetype set = sql.indexOf(u" SET ", 0, Qt::CaseInsensitive);
    if (set < 0)
        return false;
    QStringView assignments = sql.sliced(set + 5);
    const qsizetype where = assignments.indexOf(u" WHERE ", 0, Qt::CaseInsensitive);
    if (where >= 0)
        assignments = assignments.first(where);
    // An assignment whose value holds a comma splits into a piece without
    // a column, which counts as a change.
    for (QStringView assignment : assignments.tokenize(u',')) {
        const qsizetype equals = assignment.indexOf(u'=');
        const QStringView column = equals < 0 ? QStringView() : assignment.first(equals).trimmed();
        if (column.compare(u"name", Qt::CaseInsensitive) != 0 && column.compare(u"accessTime", Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Whether a statement that changed rows changed what the makers group: the
// events (other than their names and access times), their item links or
// their sub-event links.
bool dbChangesGrouping(QStringView sql)
{
    const QStringView table = dbWrittenTable(sql);
    if (table.compare(u"tEventAndItem", Qt::CaseInsensitive) == 0
        || table.compare(u"tEventAndSubEvent", Qt::CaseInsensitive) == 0)
        return true;
    return table.compare(u"tEvents", Qt::CaseInsensitive) == 0
           && !(sql.startsWith(u"UPDATE ", Qt::CaseInsensitive) && dbSetsOnlyNameOrAccessTime(sql));
}

void dbNoteChange(VLDatabase& db, const QString& sql)
{
    if (dbGroupingChanged && !*dbGroupingChanged && dbChangesGrouping(sql) && db.changes() > 0)
        *dbGroupingChanged = true;
}

bool dbExec(VLDatabase& db, const QString& sql, const QVariantList& arguments = {})
{
    if (db.executeUpdate(sql, arguments)) {
        dbNoteChange(db, sql);
        return true;
    }
    dbLogFailure(db, sql);
    return false;
}

// Moves the change count, inside the transaction that made the change.
bool dbMoveGeneration(VLDatabase& db)
{
    return dbExec(db, QStringLiteral("UPDATE tEventGeneration SET generation = generation + 1 WHERE id = 1"));
}

// A statement run once per row of a large write, kept prepared by key.
bool dbExec(VLDatabase& db, const VLStatementKey& statement, const std::function<void(VLBindings&)>& bindValues)
{
    if (db.executeUpdate(statement, bindValues)) {
        dbNoteChange(db, statement.sql());
        return true;
    }
    dbLogFailure(db, statement.sql());
    return false;
}

// Runs the query and hands each row to the block; NO (logged) when it could
// not run or stopped on an error.
bool dbForEachRow(VLDatabase& db, const QString& sql, const QVariantList& arguments,
                const std::function<bool(VLResultSet&)>& row)
{
    std::unique_ptr<VLResultSet> rows = db.executeQuery(sql, arguments);
    if (!rows) {
        dbLogFailure(db, sql);
        return false;
    }
    while (rows->next()) {
        if (!row(*rows))
            return true;
    }
    if (rows->lastErrorCode() != 0) {
        dbLogFailure(db, sql);
        return false;
    }
    return true;
}

// "count" of the first row; -1 when the query failed.
qint64 dbCount(VLDatabase& db, const QString& sql, const QVariantList& arguments)
{
    qint64 result = 0;
    if (!dbForEachRow(db, sql, arguments, [&](VLResultSet& row) {
            result = row.longLongIntForColumn(QStringLiteral("count"));
            return false;
        }))
        return -1;
    return result;
}

QStringList dbTexts(VLDatabase& db, const QString& sql, const QVariantList& arguments, const QString& column,
                  bool* ok)
{
    QStringList result;
    *ok = dbForEachRow(db, sql, arguments, [&](VLResultSet& row) {
        result.append(row.stringForColumn(column));
        return true;
    });
    return result;
}

QString dbPlaceholders(qsizetype n)
{
    QString list;
    list.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        list += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return list;
}

QString dbOrderColumn(int order)
{
    return order == 1 ? QStringLiteral("itemCount") : QStringLiteral("date");
}

bool dbMissingCoordinate(double value)
{
    return std::isnan(value) || value == OBLEvent::NoCoordinate;
}

} // namespace

// The statements of one event, run inside a step of the caller.
class OBLEventDBManager::Step
{
public:
    static std::shared_ptr<OBLEvent> eventFromRow(VLResultSet& row)
    {
        auto event = OBLEvent::eventOfType(row.intForColumn(QStringLiteral("type")));
        if (!event)
            return nullptr;
        const QString uuid = row.columnIsNull(QStringLiteral("id")) ? QString() : row.stringForColumn(QStringLiteral("id"));
        const QString name =
            row.columnIsNull(QStringLiteral("name")) ? QString() : row.stringForColumn(QStringLiteral("name"));
        const QString portrait = row.columnIsNull(QStringLiteral("portraitUUID"))
                                     ? QString()
                                     : row.stringForColumn(QStringLiteral("portraitUUID"));
        if (!event->initFields(uuid, row.intForColumn(QStringLiteral("status")), name,
                               row.longLongIntForColumn(QStringLiteral("itemCount")),
                               dbDateOf(row.doubleForColumn(QStringLiteral("date"))),
                               dbDateOf(row.doubleForColumn(QStringLiteral("accessTime"))), portrait,
                               row.doubleForColumn(QStringLiteral("lat")), row.doubleForColumn(QStringLiteral("lng")),
                               row.doubleForColumn(QStringLiteral("latMin")),
                               row.doubleForColumn(QStringLiteral("latMax")),
                               row.doubleForColumn(QStringLiteral("lngMin")),
                               row.doubleForColumn(QStringLiteral("lngMax"))))
            return nullptr;
        return event;
    }

    static QVariantList rowValues(const OBLEvent& event)
    {
        return {event.type(),
                event.status(),
                dbText(event.name()),
                event.itemCount(),
                dbText(event.portraitUUID()),
                dbSeconds(event.eventDate()),
                dbSeconds(OBLLocalTime::currentDateTime()),
                event.latitude(),
                event.longitude(),
                event.latitudeMin(),
                event.latitudeMax(),
                event.longitudeMin(),
                event.longitudeMax()};
    }

    static bool hasEvent(VLDatabase& db, const QString& uuid, bool* ok)
    {
        bool found = false;
        *ok = dbForEachRow(db, QStringLiteral("SELECT * FROM tEvents WHERE id = ? LIMIT 1"), {uuid},
                         [&](VLResultSet&) {
                             found = true;
                             return false;
                         });
        return found;
    }

    static bool removeEvent(VLDatabase& db, const QString& uuid)
    {
        static const char* const statements[] = {
            "DELETE FROM tEventOnRemoteDevice WHERE localEventUUID = ?",
            "DELETE FROM tEventAndItem WHERE eventUUID = ?",
            "DELETE FROM tEventAndSubEvent WHERE sub = ?",
            "DELETE FROM tEventAndSubEvent WHERE root = ?",
            "DELETE FROM tEvents WHERE id = ?",
        };
        for (const char* statement : statements) {
            if (!dbExec(db, QString::fromLatin1(statement), {uuid}))
                return false;
        }
        return true;
    }

    // removeEvent over a list, a thousand identifiers per statement.
    static bool removeEventList(VLDatabase& db, const QStringList& uuids)
    {
        static const char* const statements[] = {
            "DELETE FROM tEventOnRemoteDevice WHERE localEventUUID IN (%1)",
            "DELETE FROM tEventAndItem WHERE eventUUID IN (%1)",
            "DELETE FROM tEventAndSubEvent WHERE sub IN (%1)",
            "DELETE FROM tEventAndSubEvent WHERE root IN (%1)",
            "DELETE FROM tEvents WHERE id IN (%1)",
        };
        for (qsizetype start = 0; start < uuids.size(); start += eventDBMaxIDs) {
            const QStringList chunk = uuids.mid(start, eventDBMaxIDs);
            const QVariantList ids(chunk.cbegin(), chunk.cend());
            const QString list = dbPlaceholders(chunk.size());
            for (const char* statement : statements) {
                if (!dbExec(db, QString::fromLatin1(statement).arg(list), ids))
                    return false;
            }
        }
        return true;
    }

    static bool softDeleteEvent(VLDatabase& db, const QString& uuid)
    {
        return dbExec(db, QStringLiteral("DELETE FROM tEventAndItem WHERE eventUUID = ?"), {uuid})
            && dbExec(db, QStringLiteral("UPDATE tEvents SET status = ?, itemCount = ? WHERE id = ?"),
                    {int(OBLEvent::SoftDeleted), 0, uuid});
    }

    static QStringList subEvents(VLDatabase& db, const QString& root, bool* ok)
    {
        return dbTexts(db, QStringLiteral("SELECT sub FROM tEventAndSubEvent WHERE root = ?"), {root},
                     QStringLiteral("sub"), ok);
    }

    // Events without any item go: phone-made and basket ones soft-deleted,
    // the others outright. Answers those removed outright.
    static bool cleanEmptyEvents(VLDatabase& db, QStringList* removed)
    {
        QStringList soft;
        const bool ok = dbForEachRow(
            db, QStringLiteral("SELECT id, type FROM tEvents WHERE id NOT IN (SELECT DISTINCT eventUUID FROM tEventAndItem)"),
            {}, [&](VLResultSet& row) {
                const int type = row.intForColumn(QStringLiteral("type"));
                (type == OBLEvent::PhoneMade || type == OBLEvent::Basket ? soft : *removed)
                    .append(row.stringForColumn(QStringLiteral("id")));
                return true;
            });
        if (!ok)
            return false;
        for (const QString& uuid : std::as_const(*removed)) {
            if (!removeEvent(db, uuid))
                return false;
        }
        for (const QString& uuid : std::as_const(soft)) {
            if (!softDeleteEvent(db, uuid))
                return false;
        }
        return true;
    }

    // The file's oldest link names one of the owners (an event and its
    // sub-events).
    static bool firstLinkAmong(VLDatabase& db, const QStringList& owners, const QString& mediaID, bool* ok)
    {
        QString first;
        bool found = false;
        *ok = dbForEachRow(db, QStringLiteral("SELECT eventUUID FROM tEventAndItem WHERE itemUUID = ?"), {mediaID},
                         [&](VLResultSet& row) {
                             first = row.stringForColumn(QStringLiteral("eventUUID"));
                             found = true;
                             return false;
                         });
        return *ok && found && owners.contains(first);
    }

    // The event's oldest link names it or one of its sub-events.
    static bool pairInDB(VLDatabase& db, const QString& uuid, const QString& mediaID, bool* ok)
    {
        QString first;
        bool found = false;
        *ok = dbForEachRow(db, QStringLiteral("SELECT eventUUID FROM tEventAndItem WHERE itemUUID = ?"), {mediaID},
                         [&](VLResultSet& row) {
                             first = row.stringForColumn(QStringLiteral("eventUUID"));
                             found = true;
                             return false;
                         });
        if (!*ok || !found)
            return false;
        if (first == uuid)
            return true;
        return subEvents(db, uuid, ok).contains(first);
    }

    // Some link names one of the events.
    static bool hasLinks(VLDatabase& db, const QStringList& uuids, bool* ok)
    {
        bool found = false;
        *ok = true;
        for (qsizetype start = 0; start < uuids.size() && *ok && !found; start += eventDBMaxIDs) {
            const QStringList chunk = uuids.mid(start, eventDBMaxIDs);
            *ok = dbForEachRow(db,
                               QStringLiteral("SELECT 1 FROM tEventAndItem WHERE eventUUID IN (%1) LIMIT 1")
                                   .arg(dbPlaceholders(chunk.size())),
                               QVariantList(chunk.cbegin(), chunk.cend()), [&](VLResultSet&) {
                                   found = true;
                                   return false;
                               });
        }
        return found;
    }

    static bool isGEOInfoCached(VLDatabase& db, double latitude, double longitude, bool* ok)
    {
        *ok = true;
        if (dbMissingCoordinate(latitude) || dbMissingCoordinate(longitude))
            return false;
        const qint64 n = dbCount(db,
                               QStringLiteral("SELECT COUNT(*) as count FROM tGEOInfo WHERE ABS(latitude - ?) < 1e-5 "
                                              "AND ABS(longitude - ?) < 1e-5"),
                               {latitude, longitude});
        *ok = n >= 0;
        return n > 0;
    }
};

OBLEventDBManager::OBLEventDBManager() : OBLEventDBManager(defaultDatabasePath())
{
}

OBLEventDBManager::OBLEventDBManager(const QString& path)
{
    open(path);
}

OBLEventDBManager::~OBLEventDBManager() = default;

std::shared_ptr<OBLEventDBManager> OBLEventDBManager::sharedOBLEventDBManager()
{
    return OBLSingleton<OBLEventDBManager>::instance();
}

QString OBLEventDBManager::defaultDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder + QStringLiteral("/OBLEventDB.db");
}

void OBLEventDBManager::open(const QString& path)
{
    const std::scoped_lock lock(m_mutex);
    m_databasePath = path;
    const bool existed = QFileInfo::exists(path);
    if (!existed)
        PCLogControl::outputLog("OBLEventDB.db not exist. %s", qUtf8Printable(path));
    const auto createSchema = [this] {
        return runStep(true, [](VLDatabase& db) {
            for (const char* statement : eventDBSchema) {
                const QString sql = QString::fromLatin1(statement);
                if (!dbExec(db, sql, sql.startsWith(QLatin1String("INSERT INTO tDBVersion")) ? QVariantList{1, 1, 1} : QVariantList{}))
                    return false;
            }
            return true;
        });
    };
    // A file made afresh switches to the log and gets its tables without a
    // sync: on the launch's main thread, six syncs of the disk for a file
    // that holds nothing yet. A crash of the process loses nothing; a power
    // loss in those moments leaves at worst no tables, which the next start
    // makes.
    bool notADatabase = false;
    const auto openAndMake = [&] {
        const bool fresh = QFileInfo(path).size() == 0;
        m_queue = std::make_unique<VLDatabaseQueue>(path);
        if (!m_queue->isOpen()) {
            m_queue.reset();
            return false;
        }
        const auto synchronous = [this](const char* level) {
            m_queue->inDatabase([level](VLDatabase& db) {
                db.executeStatements(QStringLiteral("PRAGMA synchronous = ") + QLatin1String(level));
            });
        };
        if (fresh)
            synchronous("OFF");
        m_queue->inDatabase(&OBLEventDBManager::configureConnection);
        const bool made = createSchema();
        m_queue->inDatabase([&](VLDatabase& db) { notADatabase = db.lastErrorCode() == 26 /* SQLITE_NOTADB */; });
        synchronous("NORMAL");
        return made;
    };
    if (openAndMake() || !m_queue)
        return;
    // A file that is no SQLite database is kept aside and a fresh one made.
    if (!notADatabase || !existed)
        return;
    m_queue.reset();
    const QString aside = path + QStringLiteral(".broken-")
                          + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    PCLogControl::outputLogFormat(PCLogControl::levelError, "OBLEventDB: not a database, moved aside to %s",
                                  qUtf8Printable(aside));
    if (!QFile::rename(path, aside))
        return;
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    openAndMake();
}

// Synchronous NORMAL once the tables are made (open): in WAL a commit
// survives the process being killed without a sync of its own; a power loss
// may take the last commits, never the file. With a sync per commit, the
// event making that closes every import waited for the disk a dozen times,
// and under other writers each wait was tens of milliseconds.
void OBLEventDBManager::configureConnection(VLDatabase& db)
{
    db.setBusyTimeout(5000);
    db.executeStatements(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The makers write a large library's links in one transaction, some
    // megabytes of table and index pages: in SQLite's default cache of 2 MB
    // they spilled to the log while the transaction went on and were read
    // back for the next rows. The cache grows only as pages are used; past
    // 4 MB (a library of some tens of thousands of photos) it would stand
    // beside every record the makers hold, at the run's peak of memory.
    db.executeStatements(QStringLiteral("PRAGMA cache_size = -4096"));
}

void OBLEventDBManager::close()
{
    {
        const std::scoped_lock lock(m_mutex);
        if (m_queue)
            m_queue->close();
        m_queue.reset();
        m_databasePath.clear();
    }
    OBLSingleton<OBLEventDBManager>::reset();
}

QString OBLEventDBManager::databasePath() const
{
    const std::scoped_lock lock(m_mutex);
    return m_databasePath;
}

bool OBLEventDBManager::isOpen() const
{
    const std::scoped_lock lock(m_mutex);
    return m_queue != nullptr;
}

bool OBLEventDBManager::runStep(bool transaction, const std::function<bool(VLDatabase&)>& step)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_queue)
        return false;
    bool ok = false;
    m_queue->inDatabase([&](VLDatabase& db) {
        const DBChangeScope changes(&m_groupingChanged);
        if (m_transactionDepth > 0) {
            ok = step(db);
            if (!ok)
                m_transactionFailed = true;
            return;
        }
        m_groupingChanged = false;
        if (!transaction) {
            // Its statements committed one by one: the count follows them.
            ok = step(db);
            if (std::exchange(m_groupingChanged, false) && !dbMoveGeneration(db))
                ok = false;
            return;
        }
        if (!dbExec(db, QStringLiteral("BEGIN EXCLUSIVE TRANSACTION")))
            return;
        ok = step(db) && (!m_groupingChanged || dbMoveGeneration(db))
             && dbExec(db, QStringLiteral("COMMIT TRANSACTION"));
        if (!ok)
            db.executeUpdate(QStringLiteral("ROLLBACK TRANSACTION"));
        m_groupingChanged = false;
    });
    return ok;
}

void OBLEventDBManager::releaseCacheMemory()
{
    const std::scoped_lock lock(m_mutex);
    if (!m_queue || m_transactionDepth > 0)
        return;
    m_queue->inDatabase([](VLDatabase& db) { db.executeStatements(QStringLiteral("PRAGMA shrink_memory")); });
}

bool OBLEventDBManager::inStoreTransaction(const std::function<bool()>& block)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_queue || !block)
        return false;
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        const bool ok = block();
        --m_transactionDepth;
        if (!ok)
            m_transactionFailed = true;
        return ok;
    }
    bool ok = false;
    m_queue->inDatabase([&](VLDatabase& db) {
        const DBChangeScope changes(&m_groupingChanged);
        if (!dbExec(db, QStringLiteral("BEGIN EXCLUSIVE TRANSACTION")))
            return;
        m_transactionDepth = 1;
        m_transactionFailed = false;
        m_groupingChanged = false;
        ok = block();
        m_transactionDepth = 0;
        ok = ok && !m_transactionFailed && (!m_groupingChanged || dbMoveGeneration(db))
             && dbExec(db, QStringLiteral("COMMIT TRANSACTION"));
        if (!ok)
            db.executeUpdate(QStringLiteral("ROLLBACK TRANSACTION"));
        m_transactionFailed = false;
        m_groupingChanged = false;
    });
    const QList<MapPoolNotice> notices = std::exchange(m_mapPoolNotices, {});
    if (ok) {
        for (const MapPoolNotice& notice : notices)
            deliverToMapPool(notice);
    }
    return ok;
}

void OBLEventDBManager::tellMapPool(MapPoolNotice notice)
{
    if (notice.updated.isEmpty() && notice.removed.isEmpty())
        return;
    const std::scoped_lock lock(m_mutex);
    if (m_transactionDepth > 0)
        m_mapPoolNotices.append(std::move(notice));
    else
        deliverToMapPool(notice);
}

void OBLEventDBManager::deliverToMapPool(const MapPoolNotice& notice)
{
    const auto pool = OBLEventMapPool::sharedOBLEventMapPool();
    if (!notice.updated.isEmpty())
        pool->updateEventArrayMapStatus(notice.updated);
    if (!notice.removed.isEmpty())
        pool->removeEventMapStatusWithArray(notice.removed);
}

QString OBLEventDBManager::changeGeneration()
{
    QString mark;
    runStep(false, [&](VLDatabase& db) {
        return dbForEachRow(db, QStringLiteral("SELECT token, generation FROM tEventGeneration WHERE id = 1"), {},
                            [&](VLResultSet& row) {
                                mark = row.stringForColumnIndex(0) + QLatin1Char(':')
                                       + QString::number(row.longLongIntForColumnIndex(1));
                                return false;
                            });
    });
    return mark;
}

QString OBLEventDBManager::makerMark(const QString& key)
{
    QString value;
    runStep(false, [&](VLDatabase& db) {
        return dbForEachRow(db, QStringLiteral("SELECT value FROM tMakerMarks WHERE key = ?"), {key},
                            [&](VLResultSet& row) {
                                value = row.stringForColumnIndex(0);
                                return false;
                            });
    });
    return value;
}

bool OBLEventDBManager::setMakerMark(const QString& key, const QString& value)
{
    return runStep(true, [&](VLDatabase& db) {
        return value.isEmpty() ? dbExec(db, QStringLiteral("DELETE FROM tMakerMarks WHERE key = ?"), {key})
                               : dbExec(db, QStringLiteral("INSERT OR REPLACE INTO tMakerMarks (key, value) VALUES (?, ?)"),
                                        {key, value});
    });
}

bool OBLEventDBManager::isNeedRebuild()
{
    bool flag = false;
    runStep(false, [&](VLDatabase& db) {
        return dbForEachRow(db, QStringLiteral("SELECT needRebuild FROM tDBVersion WHERE id = 1"), {},
                          [&](VLResultSet& row) {
                              flag = row.intForColumn(QStringLiteral("needRebuild")) != 0;
                              return false;
                          });
    });
    return flag;
}

void OBLEventDBManager::setNeedRebuildFlag(bool flag)
{
    runStep(false, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("UPDATE tDBVersion SET needRebuild = ? WHERE id = 1"), {flag ? 1 : 0});
    });
}

quint64 OBLEventDBManager::eventCountIncludSubEvent(bool include)
{
    qint64 n = 0;
    runStep(false, [&](VLDatabase& db) {
        n = include ? dbCount(db, QStringLiteral("SELECT COUNT(*) as count FROM tEvents"), {})
                    : dbCount(db, QStringLiteral("SELECT COUNT(*) as count FROM tEvents WHERE status = ?"),
                            {int(OBLEvent::Normal)});
        return n >= 0;
    });
    return n > 0 ? quint64(n) : 0;
}

bool OBLEventDBManager::collectEvents(const QString& sql, const QList<QVariant>& arguments, const EventBlock& block)
{
    if (!block)
        return false;
    const std::scoped_lock lock(m_mutex);
    QList<std::shared_ptr<OBLEvent>> events;
    if (!runStep(true, [&](VLDatabase& db) {
            return dbForEachRow(db, sql, arguments, [&](VLResultSet& row) {
                if (auto event = Step::eventFromRow(row))
                    events.append(std::move(event));
                return true;
            });
        }))
        return false;
    bool stop = false;
    for (int i = 0; i < events.size() && !stop; ++i)
        block(events.at(i), i, stop);
    return true;
}

bool OBLEventDBManager::enumerateEventWithOrder(int order, bool includSubEvent, const EventBlock& block)
{
    if (includSubEvent)
        return collectEvents(QStringLiteral("SELECT * FROM tEvents ORDER BY %1 DESC").arg(dbOrderColumn(order)), {},
                             block);
    return collectEvents(QStringLiteral("SELECT * FROM tEvents WHERE status = ? ORDER BY %1 DESC").arg(dbOrderColumn(order)),
                         {int(OBLEvent::Normal)}, block);
}

QStringList OBLEventDBManager::eventUUIDsOfType(int type)
{
    QStringList uuids;
    if (!runStep(true, [&](VLDatabase& db) {
            bool ok = false;
            uuids = dbTexts(db, QStringLiteral("SELECT id FROM tEvents WHERE type = ?"), {type}, QStringLiteral("id"),
                            &ok);
            return ok;
        }))
        return {};
    return uuids;
}

bool OBLEventDBManager::enumerateEventByType(int type, int order, bool includSubEvent, const EventBlock& block)
{
    if (includSubEvent)
        return collectEvents(
            QStringLiteral("SELECT * FROM tEvents WHERE type = ? ORDER BY %1 DESC").arg(dbOrderColumn(order)), {type},
            block);
    return collectEvents(
        QStringLiteral("SELECT * FROM tEvents WHERE type = ? AND status = ? ORDER BY %1 DESC").arg(dbOrderColumn(order)),
        {type, int(OBLEvent::Normal)}, block);
}

bool OBLEventDBManager::enumerateMCPAndBasketEventForDevice(const QString& deviceUUID, const EventBlock& block)
{
    if (deviceUUID.isNull())
        return false;
    return collectEvents(
        QStringLiteral("SELECT * FROM tEvents JOIN tEventOnRemoteDevice ON tEvents.id = "
                       "tEventOnRemoteDevice.localEventUUID WHERE (tEvents.type = ? OR tEvents.type = ?) AND "
                       "tEventOnRemoteDevice.remoteDeviceUUID = ?"),
        {int(OBLEvent::PhoneMade), int(OBLEvent::Basket), deviceUUID}, block);
}

std::shared_ptr<OBLEvent> OBLEventDBManager::queryEventByUUID(const QString& uuid)
{
    if (uuid.isNull())
        return nullptr;
    std::shared_ptr<OBLEvent> event;
    runStep(true, [&](VLDatabase& db) {
        return dbForEachRow(db, QStringLiteral("SELECT * FROM tEvents WHERE id = ? LIMIT 1"), {uuid},
                          [&](VLResultSet& row) {
                              event = Step::eventFromRow(row);
                              return false;
                          });
    });
    return event;
}

bool OBLEventDBManager::addOrUpdateEvents(const QList<std::shared_ptr<OBLEvent>>& events, QSet<QString>* insertedRows)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_queue)
        return false;
    if (events.isEmpty())
        return true;
    // A record's count turns from -1 to 0 only once its row is in.
    QList<std::shared_ptr<OBLEvent>> inserted;
    const bool ok = runStep(true, [&](VLDatabase& db) {
        for (const auto& event : events) {
            if (!event || event->uuid().isNull())
                continue;
            bool queried = false;
            const bool exists = Step::hasEvent(db, event->uuid(), &queried);
            if (!queried)
                return false;
            QVariantList values = Step::rowValues(*event);
            if (exists) {
                values.append(event->uuid());
                if (!dbExec(db,
                          QStringLiteral("UPDATE tEvents SET type = ?, status = ?, name = ?, itemCount = ?, "
                                         "portraitUUID = ?, date = ?, accessTime = ?, lat = ?, lng = ?, latMin = ?, "
                                         "latMax = ?, lngMin = ?, lngMax = ? WHERE id = ?"),
                          values))
                    return false;
                continue;
            }
            if (event->itemCount() == 0)
                continue;
            if (event->itemCount() == -1) {
                values[3] = 0;
                inserted.append(event);
            }
            values.prepend(event->uuid());
            if (!dbExec(db,
                      QStringLiteral("INSERT INTO tEvents (id, type, status, name, itemCount, portraitUUID, date, "
                                     "accessTime, lat, lng, latMin, latMax, lngMin, lngMax) VALUES(?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, ?, ?, ?)"),
                      values))
                return false;
            if (insertedRows)
                insertedRows->insert(event->uuid());
        }
        return true;
    });
    if (ok) {
        for (const auto& event : std::as_const(inserted))
            event->setItemCount(0);
    }
    return ok;
}

bool OBLEventDBManager::addEvents(const QList<std::shared_ptr<OBLEvent>>& events)
{
    return addOrUpdateEvents(events);
}

bool OBLEventDBManager::addEventWithItems(const std::shared_ptr<OBLEvent>& event, const QStringList& mediaIDs,
                                          const QList<int>& types)
{
    if (!event)
        return false;
    const std::scoped_lock lock(m_mutex);
    return inStoreTransaction([&] {
        QSet<QString> inserted;
        if (!addOrUpdateEvents({event}, &inserted))
            return false;
        if (mediaIDs.isEmpty())
            return true;
        if (!inserted.contains(event->uuid()))
            return addItems(mediaIDs, types, event->uuid());
        if (types.isEmpty() || mediaIDs.size() != types.size())
            return false;
        return runStep(true, [&](VLDatabase& db) { return insertItems(db, event->uuid(), mediaIDs, types, false); });
    });
}

bool OBLEventDBManager::updateEvents(const QList<std::shared_ptr<OBLEvent>>& events)
{
    const std::scoped_lock lock(m_mutex);
    const bool stored = addOrUpdateEvents(events);
    // Asked also when the rows were not written: the pool then recomputes
    // from what the store still holds.
    tellMapPool({events, {}});
    return stored;
}

bool OBLEventDBManager::updateAccessTimeByEventUUID(const QString& uuid)
{
    if (uuid.isNull())
        return false;
    return runStep(false, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("UPDATE tEvents SET accessTime = ? WHERE id = ?"),
                    {dbSeconds(OBLLocalTime::currentDateTime()), uuid});
    });
}

bool OBLEventDBManager::updateUUIDForEvent(const QString& uuid, const QString& newUUID)
{
    if (uuid.isNull() || newUUID.isNull())
        return false;
    return runStep(true, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("UPDATE tEvents SET id = ? WHERE id = ?"), {newUUID, uuid})
            && dbExec(db, QStringLiteral("UPDATE tEventAndItem SET eventUUID = ? WHERE eventUUID = ?"), {newUUID, uuid})
            && dbExec(db, QStringLiteral("UPDATE tEventAndSubEvent SET root = ? WHERE root = ?"), {newUUID, uuid})
            && dbExec(db, QStringLiteral("UPDATE tEventAndSubEvent SET sub = ? WHERE sub = ?"), {newUUID, uuid})
            && dbExec(db, QStringLiteral("UPDATE tEventOnRemoteDevice SET localEventUUID = ? WHERE localEventUUID = ?"),
                    {newUUID, uuid});
    });
}

bool OBLEventDBManager::restoreAllSubEvents()
{
    return runStep(true, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("UPDATE tEvents SET status = ? WHERE status = ?"),
                    {int(OBLEvent::Normal), int(OBLEvent::SubEvent)});
    });
}

bool OBLEventDBManager::removeEvents(const QStringList& uuids)
{
    if (!isOpen())
        return false;
    if (uuids.isEmpty())
        return true;
    // A whole run's automatic events go at once: statements over lists of
    // identifiers, not one round per event.
    const std::scoped_lock lock(m_mutex);
    QStringList gone;
    QStringList cleaned;
    const bool removed = runStep(true, [&](VLDatabase& db) {
        gone.clear();
        cleaned.clear();
        QSet<QString> phoneMade;
        for (qsizetype start = 0; start < uuids.size(); start += eventDBMaxIDs) {
            const QStringList chunk = uuids.mid(start, eventDBMaxIDs);
            if (!dbForEachRow(db,
                              QStringLiteral("SELECT id, type FROM tEvents WHERE id IN (%1)")
                                  .arg(dbPlaceholders(chunk.size())),
                              QVariantList(chunk.cbegin(), chunk.cend()), [&](VLResultSet& row) {
                                  const int type = row.intForColumn(QStringLiteral("type"));
                                  if (type == OBLEvent::PhoneMade || type == OBLEvent::Basket)
                                      phoneMade.insert(row.stringForColumn(QStringLiteral("id")));
                                  return true;
                              }))
                return false;
        }
        QStringList others;
        for (const QString& uuid : uuids) {
            if (phoneMade.contains(uuid)) {
                if (!Step::softDeleteEvent(db, uuid))
                    return false;
            } else {
                others.append(uuid);
            }
        }
        // Each event goes with its sub-events.
        for (qsizetype start = 0; start < others.size(); start += eventDBMaxIDs) {
            const QStringList chunk = others.mid(start, eventDBMaxIDs);
            bool ok = false;
            gone += dbTexts(db,
                            QStringLiteral("SELECT sub FROM tEventAndSubEvent WHERE root IN (%1)")
                                .arg(dbPlaceholders(chunk.size())),
                            QVariantList(chunk.cbegin(), chunk.cend()), QStringLiteral("sub"), &ok);
            if (!ok)
                return false;
        }
        gone += others;
        if (!Step::removeEventList(db, gone))
            return false;
        return Step::cleanEmptyEvents(db, &cleaned);
    });
    // Phone-made events, only soft-deleted, keep their statuses.
    if (removed) {
        tellMapPool({{}, gone});
        tellMapPool({{}, cleaned});
    }
    return removed;
}

bool OBLEventDBManager::renewEvents(const QStringList& previous, const QList<std::shared_ptr<OBLEvent>>& events)
{
    if (previous.size() != events.size() || !isOpen())
        return false;
    if (previous.isEmpty())
        return true;
    const std::scoped_lock lock(m_mutex);
    QStringList subs;
    const bool renewedAll = runStep(true, [&](VLDatabase& db) {
        subs.clear();
        // Sub-events go with their root unless renewed themselves.
        const QSet<QString> renewed(previous.cbegin(), previous.cend());
        for (qsizetype start = 0; start < previous.size(); start += eventDBMaxIDs) {
            const QStringList chunk = previous.mid(start, eventDBMaxIDs);
            bool ok = false;
            const QStringList found = dbTexts(db,
                                              QStringLiteral("SELECT sub FROM tEventAndSubEvent WHERE root IN (%1)")
                                                  .arg(dbPlaceholders(chunk.size())),
                                              QVariantList(chunk.cbegin(), chunk.cend()), QStringLiteral("sub"), &ok);
            if (!ok)
                return false;
            for (const QString& sub : found) {
                if (!renewed.contains(sub))
                    subs.append(sub);
            }
        }
        if (!Step::removeEventList(db, subs))
            return false;
        for (qsizetype start = 0; start < previous.size(); start += eventDBMaxIDs) {
            const QStringList chunk = previous.mid(start, eventDBMaxIDs);
            const QVariantList ids(chunk.cbegin(), chunk.cend());
            const QString list = dbPlaceholders(chunk.size());
            for (const char* statement : {"DELETE FROM tEventOnRemoteDevice WHERE localEventUUID IN (%1)",
                                          "DELETE FROM tEventAndSubEvent WHERE sub IN (%1)",
                                          "DELETE FROM tEventAndSubEvent WHERE root IN (%1)"}) {
                if (!dbExec(db, QString::fromLatin1(statement).arg(list), ids))
                    return false;
            }
        }
        static const VLStatementKey moveRow(
            QStringLiteral("UPDATE tEvents SET id = ?, type = ?, status = ?, name = ?, itemCount = ?, "
                           "portraitUUID = ?, date = ?, accessTime = ?, lat = ?, lng = ?, latMin = ?, "
                           "latMax = ?, lngMin = ?, lngMax = ? WHERE id = ?"));
        static const VLStatementKey moveLinks(
            QStringLiteral("UPDATE tEventAndItem SET eventUUID = ? WHERE eventUUID = ?"));
        const double now = dbSeconds(OBLLocalTime::currentDateTime());
        const auto bindText = [](VLBindings& values, const QString& text) {
            if (text.isNull())
                values.bindNull();
            else
                values.bind(text);
        };
        for (qsizetype i = 0; i < previous.size(); ++i) {
            const OBLEvent& event = *events.at(i);
            if (!dbExec(db, moveRow,
                        [&](VLBindings& values) {
                            values.bind(event.uuid());
                            values.bind(event.type());
                            values.bind(event.status());
                            bindText(values, event.name());
                            values.bind(event.itemCount());
                            bindText(values, event.portraitUUID());
                            values.bind(dbSeconds(event.eventDate()));
                            values.bind(now);
                            values.bind(event.latitude());
                            values.bind(event.longitude());
                            values.bind(event.latitudeMin());
                            values.bind(event.latitudeMax());
                            values.bind(event.longitudeMin());
                            values.bind(event.longitudeMax());
                            values.bind(previous.at(i));
                        })
                || !dbExec(db, moveLinks, [&](VLBindings& values) {
                       values.bind(event.uuid());
                       values.bind(previous.at(i));
                   }))
                return false;
        }
        return true;
    });
    if (!renewedAll)
        return false;
    // The identifiers renewed away are gone, with the sub-events of theirs
    // that went; the makers have the pool recompute the renewed events.
    QStringList gone = subs;
    for (qsizetype i = 0; i < previous.size(); ++i) {
        if (events.at(i) && events.at(i)->uuid() != previous.at(i))
            gone.append(previous.at(i));
    }
    tellMapPool({{}, gone});
    return true;
}

bool OBLEventDBManager::removeEventsInculdSoftDelete(const QStringList& uuids)
{
    if (!isOpen())
        return false;
    if (uuids.isEmpty())
        return true;
    const std::scoped_lock lock(m_mutex);
    QStringList gone;
    const bool removed = runStep(true, [&](VLDatabase& db) {
        gone.clear();
        for (const QString& uuid : uuids) {
            bool ok = false;
            const QStringList subs = Step::subEvents(db, uuid, &ok);
            if (!ok)
                return false;
            for (const QString& sub : subs) {
                if (!Step::removeEvent(db, sub))
                    return false;
                gone.append(sub);
            }
            if (!Step::removeEvent(db, uuid))
                return false;
            gone.append(uuid);
        }
        return true;
    });
    if (removed)
        tellMapPool({{}, gone});
    return removed;
}

bool OBLEventDBManager::removeSoftDeleteEvent(const QStringList& uuids, const QString& deviceUUID)
{
    if (deviceUUID.isNull() || !isOpen())
        return false;
    if (uuids.isEmpty())
        return true;
    return runStep(true, [&](VLDatabase& db) {
        for (const QString& uuid : uuids) {
            const qint64 others = dbCount(db,
                                        QStringLiteral("SELECT COUNT(*) as count FROM tEventOnRemoteDevice WHERE "
                                                       "localEventUUID = ? AND remoteDeviceUUID != ?"),
                                        {uuid, deviceUUID});
            if (others < 0)
                return false;
            if (others != 0)
                continue;
            if (!Step::removeEvent(db, uuid)
                || !dbExec(db,
                         QStringLiteral("DELETE FROM tEventOnRemoteDevice WHERE localEventUUID = ? AND "
                                        "remoteDeviceUUID = ?"),
                         {uuid, deviceUUID}))
                return false;
        }
        return true;
    });
}

QStringList OBLEventDBManager::checkForCleanEmptyEvent()
{
    QStringList removed;
    if (!runStep(true, [&](VLDatabase& db) { return Step::cleanEmptyEvents(db, &removed); }))
        return {};
    return removed;
}

bool OBLEventDBManager::removeItemsFromAllEvents(const QStringList& mediaIDs)
{
    if (!isOpen())
        return false;
    if (mediaIDs.isEmpty())
        return true;
    const std::scoped_lock lock(m_mutex);
    QStringList cleaned;
    return inStoreTransaction([&] {
        QHash<QString, qint64> plainRemoved;
        const bool removed = runStep(true, [&](VLDatabase& db) {
            for (qsizetype start = 0; start < mediaIDs.size(); start += eventDBMaxIDs) {
                const QStringList chunk = mediaIDs.mid(start, eventDBMaxIDs);
                const QVariantList ids(chunk.cbegin(), chunk.cend());
                const QString list = dbPlaceholders(chunk.size());
                if (!dbForEachRow(db,
                                QStringLiteral("SELECT eventUUID, SUM(itemType = 0) AS plain FROM tEventAndItem "
                                               "WHERE itemUUID IN (%1) GROUP BY eventUUID")
                                    .arg(list),
                                ids, [&](VLResultSet& row) {
                                    plainRemoved[row.stringForColumn(QStringLiteral("eventUUID"))] +=
                                        row.longLongIntForColumn(QStringLiteral("plain"));
                                    return true;
                                })
                    || !dbExec(db, QStringLiteral("DELETE FROM tEventAndItem WHERE itemUUID IN (%1)").arg(list), ids))
                    return false;
            }
            for (auto it = plainRemoved.cbegin(); it != plainRemoved.cend(); ++it) {
                if (!dbExec(db, QStringLiteral("UPDATE tEvents SET itemCount = MAX(itemCount - ?, 0) WHERE id = ?"),
                          {it.value(), it.key()}))
                    return false;
            }
            cleaned.clear();
            return Step::cleanEmptyEvents(db, &cleaned);
        });
        if (!removed)
            return false;
        tellMapPool({{}, cleaned});
        // The events that keep files get their date, cover and place again.
        for (auto it = plainRemoved.cbegin(); it != plainRemoved.cend(); ++it) {
            const auto event = queryEventByUUID(it.key());
            if (!event || event->status() == OBLEvent::SoftDeleted)
                continue;
            const std::scoped_lock eventLock(event->lock());
            event->updateEventDatePortraitUUIDAndLatLng();
            if (!addOrUpdateEvents({event}))
                return false;
        }
        return true;
    });
}

bool OBLEventDBManager::enumerateItemsForEvent(const QString& uuid, int order, bool includePhotoGroup,
                                               const ItemBlock& block)
{
    if (uuid.isNull() || !block)
        return false;
    const std::scoped_lock lock(m_mutex);
    QStringList itemIDs;
    if (!runStep(true, [&](VLDatabase& db) {
            bool ok = false;
            QStringList events = Step::subEvents(db, uuid, &ok);
            if (!ok)
                return false;
            events.append(uuid);
            for (const QString& event : std::as_const(events)) {
                const QStringList ids =
                    includePhotoGroup
                        ? dbTexts(db, QStringLiteral("SELECT itemUUID FROM tEventAndItem WHERE eventUUID = ?"), {event},
                                QStringLiteral("itemUUID"), &ok)
                        : dbTexts(db,
                                QStringLiteral("SELECT itemUUID FROM tEventAndItem WHERE eventUUID = ? AND itemType = ?"),
                                {event, int(OBLEvent::PlainItem)}, QStringLiteral("itemUUID"), &ok);
                if (!ok)
                    return false;
                itemIDs += ids;
            }
            return true;
        }))
        return false;
    itemIDs.removeDuplicates();
    QList<PCMediaFilePtr> files;
    if (!itemIDs.isEmpty()) {
        const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto context = library->contextForCurrentThread();
        for (qsizetype start = 0; start < itemIDs.size(); start += eventDBMaxIDs) {
            const QStringList chunk = itemIDs.mid(start, eventDBMaxIDs);
            files += library->fetchMediaFiles(context, VLPredicate::in(QStringLiteral("mediaID"),
                                                                       QVariantList(chunk.cbegin(), chunk.cend())));
        }
    }
    const auto date = [](const PCMediaFilePtr& file) { return file->mediaOriginalDate().value_or(QDateTime()); };
    const auto name = [](const PCMediaFilePtr& file) { return file->mediaName().value_or(QString()); };
    if (order == 0)
        std::stable_sort(files.begin(), files.end(), [&](const auto& a, const auto& b) { return date(a) > date(b); });
    else if (order == 1)
        std::stable_sort(files.begin(), files.end(), [&](const auto& a, const auto& b) { return date(a) < date(b); });
    else
        std::stable_sort(files.begin(), files.end(), [&](const auto& a, const auto& b) {
            return name(a).compare(name(b), Qt::CaseInsensitive) < 0;
        });
    bool stop = false;
    for (int i = 0; i < files.size() && !stop; ++i)
        block(files.at(i), i, stop);
    return true;
}

std::optional<QHash<QString, QStringList>> OBLEventDBManager::itemIDsForEvents(const QStringList& uuids)
{
    QHash<QString, QStringList> linked;
    linked.reserve(uuids.size());
    for (const QString& uuid : uuids)
        linked.insert(uuid, {});
    if (uuids.isEmpty())
        return linked;
    // Links come grouped by event: the last event's list is found again
    // without a lookup.
    QString lastEvent;
    QStringList* lastList = nullptr;
    const auto add = [&](const QString& event, const QString& item) {
        if (!lastList || event != lastEvent) {
            const auto found = linked.find(event);
            lastEvent = event;
            lastList = found == linked.end() ? nullptr : &*found;
            if (!lastList)
                return;
        }
        lastList->append(item);
    };
    // Each chunk's list is bound twice: an event's own links, then those of
    // its sub-events.
    constexpr qsizetype chunkSize = eventDBMaxIDs / 2;
    {
        const std::scoped_lock lock(m_mutex);
        const bool read = runStep(true, [&](VLDatabase& db) {
            if (uuids.size() > chunkSize) {
                // Most events: all links in one pass, in storage order.
                QHash<QString, QStringList> subs;
                if (!dbForEachRow(db, QStringLiteral("SELECT root, sub FROM tEventAndSubEvent"), {},
                                  [&](VLResultSet& row) {
                                      if (linked.contains(row.stringForColumnIndex(0)))
                                          subs[row.stringForColumnIndex(1)].append(row.stringForColumnIndex(0));
                                      return true;
                                  }))
                    return false;
                return dbForEachRow(db, QStringLiteral("SELECT eventUUID, itemUUID FROM tEventAndItem"), {},
                                    [&](VLResultSet& row) {
                                        const QString event = row.stringForColumnIndex(0);
                                        const QString item = row.stringForColumnIndex(1);
                                        add(event, item);
                                        const auto roots = subs.constFind(event);
                                        if (roots != subs.constEnd()) {
                                            for (const QString& root : *roots)
                                                add(root, item);
                                        }
                                        return true;
                                    });
            }
            QVariantList arguments(uuids.cbegin(), uuids.cend());
            arguments += arguments;
            const QString list = dbPlaceholders(uuids.size());
            return dbForEachRow(db,
                                QStringLiteral("SELECT eventUUID, itemUUID FROM tEventAndItem WHERE eventUUID IN (%1) "
                                               "UNION ALL SELECT s.root, i.itemUUID FROM tEventAndSubEvent AS s "
                                               "JOIN tEventAndItem AS i ON i.eventUUID = s.sub WHERE s.root IN (%1)")
                                    .arg(list),
                                arguments, [&](VLResultSet& row) {
                                    add(row.stringForColumnIndex(0), row.stringForColumnIndex(1));
                                    return true;
                                });
        });
        if (!read)
            return std::nullopt;
    }
    return linked;
}

std::optional<QHash<QString, QStringList>> OBLEventDBManager::itemIDsNewestFirstForEvents(const QStringList& uuids)
{
    std::optional<QHash<QString, QStringList>> read = itemIDsForEvents(uuids);
    if (!read)
        return std::nullopt;
    QHash<QString, QStringList>& linked = *read;
    QSet<QString> itemIDs;
    for (const QStringList& items : std::as_const(linked)) {
        for (const QString& item : items)
            itemIDs.insert(item);
    }
    if (itemIDs.isEmpty())
        return linked;
    // The library's dates once for all items; each event sorts its own.
    const QHash<QString, qint64> dates = PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaOriginalDates(itemIDs);
    struct Dated
    {
        qint64 date;
        const QString* mediaID;
    };
    QList<Dated> dated;
    for (QStringList& items : linked) {
        dated.clear();
        for (const QString& item : std::as_const(items)) {
            const auto found = dates.constFind(item);
            if (found != dates.constEnd())
                dated.append({*found, &found.key()});
        }
        // As the items come: newest first, equal dates by ID.
        std::sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
            return a.date != b.date ? a.date > b.date : *a.mediaID < *b.mediaID;
        });
        dated.erase(std::unique(dated.begin(), dated.end(),
                                [](const Dated& a, const Dated& b) { return a.mediaID == b.mediaID; }),
                    dated.end());
        items.clear();
        items.reserve(dated.size());
        for (const Dated& item : std::as_const(dated))
            items.append(*item.mediaID);
    }
    return linked;
}

bool OBLEventDBManager::addItems(const QStringList& mediaIDs, const QList<int>& types, const QString& uuid)
{
    if (uuid.isNull() || mediaIDs.isEmpty() || types.isEmpty() || mediaIDs.size() != types.size())
        return false;
    return runStep(true, [&](VLDatabase& db) {
        bool ok = false;
        if (!Step::hasEvent(db, uuid, &ok))
            return ok;
        return insertItems(db, uuid, mediaIDs, types, true);
    });
}

namespace {

// The links of `uuid` to the files at `rows` of mediaIDs, in that order.
bool insertLinkRows(VLDatabase& db, const QString& uuid, const QStringList& mediaIDs, const QList<int>& types,
                    const std::vector<qsizetype>& rows)
{
    // Many links to a statement: a statement of one row paid its set-up (a
    // cursor on the table and on each index) once per file of a large event.
    // The rows go in the order given, so their row IDs are those one
    // statement per row gives. The event is bound once, as ?1, for all its
    // rows; at most 513 values to a statement, within the 999 of older
    // builds.
    struct Batch
    {
        qsizetype rows;
        VLStatementKey statement;
    };
    const auto sql = [](qsizetype rows) {
        QString text = QStringLiteral("INSERT INTO tEventAndItem (eventUUID, itemUUID, itemType) VALUES");
        for (qsizetype row = 0; row < rows; ++row) {
            text += (row ? QStringLiteral(", (?1, ?") : QStringLiteral("(?1, ?")) + QString::number(2 * row + 2)
                    + QStringLiteral(", ?") + QString::number(2 * row + 3) + QLatin1Char(')');
        }
        return text;
    };
    static const Batch batches[] = {
        {256, VLStatementKey(sql(256))}, {32, VLStatementKey(sql(32))}, {4, VLStatementKey(sql(4))},
        {1, VLStatementKey(sql(1))}};
    size_t next = 0;
    for (const Batch& batch : batches) {
        while (rows.size() - next >= size_t(batch.rows)) {
            if (!dbExec(db, batch.statement, [&](VLBindings& values) {
                    values.bind(uuid);
                    for (qsizetype row = 0; row < batch.rows; ++row) {
                        const qsizetype i = rows[next + size_t(row)];
                        values.bind(mediaIDs.at(i));
                        values.bind(types.at(i));
                    }
                }))
                return false;
            next += size_t(batch.rows);
        }
    }
    return true;
}

} // namespace

bool OBLEventDBManager::insertItems(VLDatabase& db, const QString& uuid, const QStringList& mediaIDs,
                                    const QList<int>& types, bool checkHeld)
{
    bool ok = true;
    // An event that no link names yet (the makers' new events) holds none
    // of the files: only a file listed twice is skipped, without asking the
    // store file by file.
    QStringList owners{uuid};
    bool linked = false;
    if (checkHeld) {
        owners += Step::subEvents(db, uuid, &ok);
        if (!ok)
            return false;
        linked = Step::hasLinks(db, owners, &ok);
        if (!ok)
            return false;
    }
    if (!linked) {
        std::vector<qsizetype> rows;
        rows.reserve(size_t(mediaIDs.size()));
        QSet<QString> added;
        added.reserve(mediaIDs.size());
        for (qsizetype i = 0; i < mediaIDs.size(); ++i) {
            const auto before = added.size();
            added.insert(mediaIDs.at(i));
            if (added.size() != before)
                rows.push_back(i);
        }
        return insertLinkRows(db, uuid, mediaIDs, types, rows);
    }
    for (qsizetype i = 0; i < mediaIDs.size(); ++i) {
        const bool present = Step::firstLinkAmong(db, owners, mediaIDs.at(i), &ok);
        if (!ok)
            return false;
        // One at a time: a file listed twice finds the link just written.
        if (!present && !insertLinkRows(db, uuid, mediaIDs, types, {i}))
            return false;
    }
    return true;
}

bool OBLEventDBManager::updateItems(const QStringList& mediaIDs, const QString& fromEvent, const QString& toEvent)
{
    if (mediaIDs.isEmpty() || fromEvent.isNull() || toEvent.isNull())
        return false;
    const std::scoped_lock lock(m_mutex);
    QStringList cleaned;
    const bool moved = runStep(true, [&](VLDatabase& db) {
        cleaned.clear();
        bool ok = false;
        if (!Step::hasEvent(db, toEvent, &ok))
            return ok;
        for (const QString& mediaID : mediaIDs) {
            const bool inSource = Step::pairInDB(db, fromEvent, mediaID, &ok);
            if (!ok)
                return false;
            if (inSource
                && !dbExec(db, QStringLiteral("UPDATE tEventAndItem SET eventUUID = ? WHERE itemUUID = ?"),
                         {toEvent, mediaID}))
                return false;
        }
        return Step::cleanEmptyEvents(db, &cleaned);
    });
    if (moved)
        tellMapPool({{}, cleaned});
    return moved;
}

bool OBLEventDBManager::removeItems(const QStringList& mediaIDs, const QString& uuid)
{
    if (mediaIDs.isEmpty() || uuid.isNull())
        return false;
    const std::scoped_lock lock(m_mutex);
    QStringList cleaned;
    const bool removed = runStep(true, [&](VLDatabase& db) {
        cleaned.clear();
        for (const QString& mediaID : mediaIDs) {
            if (!dbExec(db, QStringLiteral("DELETE FROM tEventAndItem WHERE itemUUID = ? AND eventUUID = ?"),
                      {mediaID, uuid}))
                return false;
        }
        return Step::cleanEmptyEvents(db, &cleaned);
    });
    if (removed)
        tellMapPool({{}, cleaned});
    return removed;
}

bool OBLEventDBManager::collectTexts(const QString& sql, const QList<QVariant>& arguments, const QString& column,
                                     const TextBlock& block)
{
    const std::scoped_lock lock(m_mutex);
    QStringList values;
    if (!runStep(true, [&](VLDatabase& db) {
            bool ok = false;
            values = dbTexts(db, sql, arguments, column, &ok);
            return ok;
        }))
        return false;
    bool stop = false;
    for (int i = 0; i < values.size() && !stop; ++i)
        block(values.at(i), i, stop);
    return true;
}

bool OBLEventDBManager::enumerateEventUUIDsForMediaUUID(const QString& mediaID, const TextBlock& block)
{
    if (mediaID.isNull() || !block)
        return false;
    return collectTexts(QStringLiteral("SELECT eventUUID FROM tEventAndItem WHERE itemUUID = ?"), {mediaID},
                        QStringLiteral("eventUUID"), block);
}

bool OBLEventDBManager::isItem(const QString& mediaID, const QString& uuid)
{
    if (mediaID.isNull() || uuid.isNull())
        return false;
    bool found = false;
    runStep(false, [&](VLDatabase& db) {
        bool ok = false;
        QStringList events{uuid};
        const QStringList subs = Step::subEvents(db, uuid, &ok);
        if (!ok)
            return false;
        events += subs;
        for (const QString& event : std::as_const(events)) {
            if (!dbForEachRow(db, QStringLiteral("SELECT * FROM tEventAndItem WHERE eventUUID = ? AND itemUUID = ?"),
                            {event, mediaID}, [&](VLResultSet&) {
                                found = true;
                                return false;
                            }))
                return false;
            if (found)
                break;
        }
        return true;
    });
    return found;
}

bool OBLEventDBManager::isItemBelongToAnyEvent(const QString& mediaID)
{
    if (mediaID.isNull())
        return false;
    qint64 n = 0;
    runStep(false, [&](VLDatabase& db) {
        n = dbCount(db, QStringLiteral("SELECT COUNT(*) as count FROM tEventAndItem WHERE itemUUID = ?"), {mediaID});
        return n >= 0;
    });
    return n > 0;
}

bool OBLEventDBManager::enumerateItemUUIDForAllEvent(const TextBlock& block)
{
    if (!block)
        return false;
    return collectTexts(QStringLiteral("SELECT itemUUID FROM tEventAndItem"), {}, QStringLiteral("itemUUID"), block);
}

bool OBLEventDBManager::enumerateItemUUIDForEventByEventType(int type, const TextBlock& block)
{
    if (!block)
        return false;
    return collectTexts(QStringLiteral("SELECT DISTINCT itemUUID FROM tEventAndItem WHERE eventUUID IN (SELECT "
                                       "DISTINCT id FROM tEvents WHERE type = ?)"),
                        {type}, QStringLiteral("itemUUID"), block);
}

bool OBLEventDBManager::enumerateItemUUIDForAllTimelineEvent(const TextBlock& block)
{
    return enumerateItemUUIDForEventByEventType(OBLEvent::Year, block);
}

bool OBLEventDBManager::enumerateItemLinksForEventType(int type, const LinkBlock& block)
{
    if (!block)
        return false;
    const std::scoped_lock lock(m_mutex);
    struct Link
    {
        QString event;
        QString item;
        int type;
    };
    QList<Link> links;
    if (!runStep(true, [&](VLDatabase& db) {
            return dbForEachRow(db,
                                QStringLiteral("SELECT eventUUID, itemUUID, itemType FROM tEventAndItem WHERE eventUUID "
                                               "IN (SELECT id FROM tEvents WHERE type = ?)"),
                                {type}, [&](VLResultSet& row) {
                                    links.append({row.stringForColumn(QStringLiteral("eventUUID")),
                                                  row.stringForColumn(QStringLiteral("itemUUID")),
                                                  row.intForColumn(QStringLiteral("itemType"))});
                                    return true;
                                });
        }))
        return false;
    for (const Link& link : std::as_const(links))
        block(link.event, link.item, link.type);
    return true;
}

bool OBLEventDBManager::addSubEvents(const QStringList& subEvents, const QString& root)
{
    if (root.isNull() || !isOpen())
        return false;
    if (subEvents.isEmpty())
        return true;
    return runStep(true, [&](VLDatabase& db) {
        for (const QString& sub : subEvents) {
            if (!dbExec(db, QStringLiteral("INSERT INTO tEventAndSubEvent (root, sub) VALUES(?, ?)"), {root, sub}))
                return false;
        }
        return true;
    });
}

bool OBLEventDBManager::removeAllSubEventForRootEvent(const QString& root)
{
    if (root.isNull())
        return false;
    const std::scoped_lock lock(m_mutex);
    QStringList subs;
    const bool removed = runStep(true, [&](VLDatabase& db) {
        bool ok = false;
        subs = Step::subEvents(db, root, &ok);
        if (!ok)
            return false;
        for (const QString& sub : subs) {
            if (!Step::removeEvent(db, sub))
                return false;
        }
        return dbExec(db, QStringLiteral("DELETE FROM tEventAndSubEvent WHERE root = ?"), {root});
    });
    if (removed)
        tellMapPool({{}, subs});
    return removed;
}

bool OBLEventDBManager::removeAllSubRootPairByRootEvent(const QString& root)
{
    if (root.isNull())
        return false;
    return runStep(true, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("DELETE FROM tEventAndSubEvent WHERE root = ?"), {root});
    });
}

bool OBLEventDBManager::removeVirtualEventsForAutoEvent(const QStringList& uuids)
{
    if (!isOpen())
        return false;
    if (uuids.isEmpty())
        return true;
    const std::scoped_lock lock(m_mutex);
    const bool removed = runStep(true, [&](VLDatabase& db) {
        for (const QString& uuid : uuids) {
            if (!Step::removeEvent(db, uuid))
                return false;
        }
        return true;
    });
    if (removed)
        tellMapPool({{}, uuids});
    return removed;
}

bool OBLEventDBManager::isLocalEvent(const QString& local, const QString& deviceUUID, const QString& remote)
{
    if (local.isNull() || deviceUUID.isNull() || remote.isNull())
        return false;
    qint64 n = 0;
    runStep(false, [&](VLDatabase& db) {
        n = dbCount(db,
                  QStringLiteral("SELECT COUNT(*) as count FROM tEventOnRemoteDevice WHERE localEventUUID = ? AND "
                                 "remoteEventUUID = ? AND remoteDeviceUUID = ?"),
                  {local, remote, deviceUUID});
        return n >= 0;
    });
    return n > 0;
}

bool OBLEventDBManager::addLocalEvent(const QString& local, const QString& importSnapshot,
                                      const QString& deviceUUID, const QString& remote)
{
    PCLogControl::outputLog("OBLEventDB addLocalEvent:%s onRemoteDevice:%s withRemoteEvent:%s",
                            qUtf8Printable(local), qUtf8Printable(deviceUUID), qUtf8Printable(remote));
    if (local.isNull() || importSnapshot.isNull() || deviceUUID.isNull() || remote.isNull())
        return false;
    // Phones below UI version 5.5 keep no pairings of their events.
    if (const auto phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        const auto device = phone->device();
        if ((device ? device->deviceVeldraVersion().toDouble() : 0.0) < 5.5)
            return false;
    }
    return runStep(false, [&](VLDatabase& db) {
        return dbExec(db,
                    QStringLiteral("INSERT INTO tEventOnRemoteDevice (localEventUUID, remoteEventUUID, importSnapshot, "
                                   "remoteDeviceUUID) VALUES(?, ?, ?, ?)"),
                    {local, remote, importSnapshot, deviceUUID});
    });
}

bool OBLEventDBManager::removeLocalEvent(const QString& local, const QString& deviceUUID)
{
    PCLogControl::outputLog("OBLEventDB removeLocalEvent:%s onRemoteDevice:%s", qUtf8Printable(local),
                            qUtf8Printable(deviceUUID));
    if (local.isNull() || deviceUUID.isNull())
        return false;
    return runStep(false, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("DELETE FROM tEventOnRemoteDevice WHERE localEventUUID = ? AND remoteDeviceUUID = ?"),
                    {local, deviceUUID});
    });
}

bool OBLEventDBManager::removeLocalEventOnAllRemoteDevice(const QString& local)
{
    if (local.isNull())
        return false;
    return runStep(false, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("DELETE FROM tEventOnRemoteDevice WHERE localEventUUID = ?"), {local});
    });
}

bool OBLEventDBManager::removeAllLocalEventOnRemoteDevice(const QString& deviceUUID)
{
    if (deviceUUID.isNull())
        return false;
    return runStep(false, [&](VLDatabase& db) {
        return dbExec(db, QStringLiteral("DELETE FROM tEventOnRemoteDevice WHERE remoteDeviceUUID = ?"), {deviceUUID});
    });
}

bool OBLEventDBManager::removeLocalEventOnRemoteDevice(const QString& deviceUUID, const QString& remote)
{
    PCLogControl::outputLog("OBLEventDB removeLocalEventOnRemoteDevice:%s withRemoteEvent:%s",
                            qUtf8Printable(deviceUUID), qUtf8Printable(remote));
    if (deviceUUID.isNull() || remote.isNull())
        return false;
    return runStep(false, [&](VLDatabase& db) {
        return dbExec(db,
                    QStringLiteral("DELETE FROM tEventOnRemoteDevice WHERE remoteEventUUID = ? AND remoteDeviceUUID = ?"),
                    {remote, deviceUUID});
    });
}

QString OBLEventDBManager::queryRemoteEventUUIDWithLocalEventUUID(const QString& local, const QString& deviceUUID)
{
    if (local.isNull() || deviceUUID.isNull())
        return {};
    QString remote;
    runStep(false, [&](VLDatabase& db) {
        return dbForEachRow(db,
                          QStringLiteral("SELECT remoteEventUUID FROM tEventOnRemoteDevice WHERE localEventUUID = ? "
                                         "AND remoteDeviceUUID = ?"),
                          {local, deviceUUID}, [&](VLResultSet& row) {
                              remote = row.stringForColumn(QStringLiteral("remoteEventUUID"));
                              return false;
                          });
    });
    return remote;
}

QString OBLEventDBManager::queryLocalEventUUIDWithRemoteEventUUID(const QString& remote, const QString& deviceUUID)
{
    if (remote.isNull() || deviceUUID.isNull())
        return {};
    QString local;
    runStep(false, [&](VLDatabase& db) {
        return dbForEachRow(db,
                          QStringLiteral("SELECT localEventUUID FROM tEventOnRemoteDevice WHERE remoteEventUUID = ? "
                                         "AND remoteDeviceUUID = ?"),
                          {remote, deviceUUID}, [&](VLResultSet& row) {
                              local = row.stringForColumn(QStringLiteral("localEventUUID"));
                              return false;
                          });
    });
    return local;
}

bool OBLEventDBManager::enumerateLocalRemotePairForDevice(const QString& deviceUUID, const PairBlock& block)
{
    if (deviceUUID.isNull() || !block)
        return false;
    const std::scoped_lock lock(m_mutex);
    QList<QStringList> pairs;
    if (!runStep(true, [&](VLDatabase& db) {
            return dbForEachRow(db,
                              QStringLiteral("SELECT localEventUUID, remoteEventUUID, importSnapshot FROM "
                                             "tEventOnRemoteDevice WHERE remoteDeviceUUID = ?"),
                              {deviceUUID}, [&](VLResultSet& row) {
                                  pairs.append({row.stringForColumn(QStringLiteral("localEventUUID")),
                                                row.stringForColumn(QStringLiteral("remoteEventUUID")),
                                                row.stringForColumn(QStringLiteral("importSnapshot"))});
                                  return true;
                              });
        }))
        return false;
    bool stop = false;
    for (int i = 0; i < pairs.size() && !stop; ++i)
        block(pairs.at(i).at(0), pairs.at(i).at(1), pairs.at(i).at(2), i, stop);
    return true;
}

bool OBLEventDBManager::isLocalEventOnAnyDevice(const QString& local)
{
    if (local.isNull())
        return false;
    qint64 n = 0;
    runStep(false, [&](VLDatabase& db) {
        n = dbCount(db, QStringLiteral("SELECT COUNT(*) as count FROM tEventOnRemoteDevice WHERE localEventUUID = ?"),
                  {local});
        return n >= 0;
    });
    return n > 0;
}

std::shared_ptr<OBLGEOInfo> OBLEventDBManager::queryGEOInfoWithLatitude(double latitude, double longitude)
{
    if (dbMissingCoordinate(latitude) || dbMissingCoordinate(longitude))
        return nullptr;
    std::shared_ptr<OBLGEOInfo> info;
    const auto textOf = [](VLResultSet& row, const QString& column) {
        return row.columnIsNull(column) ? QString() : row.stringForColumn(column);
    };
    runStep(false, [&](VLDatabase& db) {
        return dbForEachRow(
            db,
            QStringLiteral("SELECT * FROM tGEOInfo WHERE ABS(latitude - ?) < 1e-5 AND ABS(longitude - ?) < 1e-5"),
            {latitude, longitude}, [&](VLResultSet& row) {
                info = std::make_shared<OBLGEOInfo>(
                    latitude, longitude, textOf(row, QStringLiteral("country")),
                    textOf(row, QStringLiteral("administrativeArea")),
                    textOf(row, QStringLiteral("subAdministrativeArea")), textOf(row, QStringLiteral("locality")),
                    textOf(row, QStringLiteral("subLocality")));
                return false;
            });
    });
    return info;
}

bool OBLEventDBManager::addGEOInfos(const QList<std::shared_ptr<OBLGEOInfo>>& infos)
{
    if (!isOpen())
        return false;
    if (infos.isEmpty())
        return true;
    return runStep(true, [&](VLDatabase& db) {
        for (const auto& info : infos) {
            if (!info)
                continue;
            bool ok = false;
            if (Step::isGEOInfoCached(db, info->latitude(), info->longitude(), &ok))
                continue;
            if (!ok)
                return false;
            if (!dbExec(db,
                      QStringLiteral("INSERT INTO tGEOInfo (latitude, longitude, country, administrativeArea, "
                                     "subAdministrativeArea, locality, subLocality) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                      {info->latitude(), info->longitude(), dbText(info->country()), dbText(info->administrativeArea()),
                       dbText(info->subAdministrativeArea()), dbText(info->locality()), dbText(info->subLocality())}))
                return false;
        }
        return true;
    });
}

bool OBLEventDBManager::removeAllGEOInfo()
{
    return runStep(false, [&](VLDatabase& db) { return dbExec(db, QStringLiteral("DELETE FROM tGEOInfo")); });
}
