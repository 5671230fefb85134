#include "PCCoreDataMgr.h"

#include "OBLError.h"
#include "OBLEventManager.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaData.h"
#include "PCMime.h"
#include "VLDatabase.h"
#include "VLResultSet.h"


#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kStoreLayoutVersion = 1;
std::atomic<quint64> nextCoordinator{1};
std::atomic<int> busyTimeoutMilliseconds{10'000};

// The contexts of this thread, one per manager; closed (unsaved work rolled
// back) when the thread ends, so no thread inherits another's work.
struct ThreadContexts
{
    std::vector<std::pair<quint64, PCContextPtr>> entries;
    ~ThreadContexts()
    {
        for (auto& entry : entries)
            entry.second->close();
    }
};
thread_local ThreadContexts t_contexts;

std::mutex readerMutex;
PCCoreDataMgr::MetadataReader& readerSlot()
{
    static PCCoreDataMgr::MetadataReader reader = [] {
        PCCoreDataMgr::MetadataReader r;
        r.getMediaData = [](const PCMediaFilePtr& file) { return PCMediaData::sharedPCMediaData()->getMediaData(file); };
        r.readMediaData = [](const QString& mediaID, const QString& path) {
            PCMediaData::sharedPCMediaData()->readMediaData(mediaID, path);
        };
        return r;
    }();
    return reader;
}

template<class T>
const char* sqlType(const std::optional<T>&)
{
    if constexpr (std::is_integral_v<T>)
        return "INTEGER";
    else if constexpr (std::is_floating_point_v<T> || std::is_same_v<T, QDateTime>)
        return "REAL"; // dates: seconds since 1970
    else
        return "TEXT";
}

QString schemaSQL()
{
    QStringList columns{QStringLiteral("id INTEGER PRIMARY KEY")};
    PCMediaFields probe;
    PCMediaFields::forEach(probe, [&](const char* name, const auto& field) {
        columns.append(QStringLiteral("%1 %2").arg(QLatin1StringView(name), QLatin1StringView(sqlType(field))));
    });
    columns.append(PCDBFile::pathKeyColumn() + QStringLiteral(" TEXT"));
    return QStringLiteral(
               "CREATE TABLE MediaThumbnail (id INTEGER PRIMARY KEY, mediaID TEXT NOT NULL, mediaThumbnail TEXT NOT NULL);"
               "CREATE TABLE MediaFile (%1);"
               "CREATE INDEX MediaFile_mediaID ON MediaFile (mediaID);"
               "CREATE INDEX MediaFile_mediaPathKey ON MediaFile (mediaPathKey);"
               "CREATE INDEX MediaFile_mediaParentID ON MediaFile (mediaParentID);"
               "CREATE INDEX MediaFile_mediaSize_mediaClass ON MediaFile (mediaSize, mediaClass);"
               "PRAGMA user_version = %2;")
        .arg(columns.join(QStringLiteral(", ")))
        .arg(kStoreLayoutVersion);
}

// The music pages group songs by these: a distinct fetch or a count of one
// artist's, album's or genre's songs reads the index alone. Made at every
// open, so stores made before them get them too.
const char* groupingIndexesSQL()
{
    return "CREATE INDEX IF NOT EXISTS MediaFile_mediaClass_mediaArtist ON MediaFile (mediaClass, mediaArtist);"
           "CREATE INDEX IF NOT EXISTS MediaFile_mediaClass_mediaAlbum ON MediaFile (mediaClass, mediaAlbum);"
           "CREATE INDEX IF NOT EXISTS MediaFile_mediaClass_mediaGenre ON MediaFile (mediaClass, mediaGenre);";
}

// A count bumped by every change of a record, so a reader can tell cheaply
// that nothing changed since it last looked; the token is new with every
// new table, so a store made afresh never repeats an old mark. Made at
// every open, so stores made before it get it too.
const char* changeGenerationSQL()
{
    return "CREATE TABLE IF NOT EXISTS MediaFileGeneration (id INTEGER PRIMARY KEY CHECK (id = 1), "
           "token TEXT NOT NULL, generation INTEGER NOT NULL);"
           "INSERT OR IGNORE INTO MediaFileGeneration (id, token, generation) VALUES (1, lower(hex(randomblob(16))), 0);"
           "CREATE TRIGGER IF NOT EXISTS MediaFile_generation_insert AFTER INSERT ON MediaFile "
           "BEGIN UPDATE MediaFileGeneration SET generation = generation + 1 WHERE id = 1; END;"
           "CREATE TRIGGER IF NOT EXISTS MediaFile_generation_update AFTER UPDATE ON MediaFile "
           "BEGIN UPDATE MediaFileGeneration SET generation = generation + 1 WHERE id = 1; END;"
           "CREATE TRIGGER IF NOT EXISTS MediaFile_generation_delete AFTER DELETE ON MediaFile "
           "BEGIN UPDATE MediaFileGeneration SET generation = generation + 1 WHERE id = 1; END;";
}

// Keys of the records' fields are their columns; a path is compared by its key.
const VLPredicate::ColumnMap& columnMap()
{
    static const VLPredicate::ColumnMap map = [](const QString& key) -> std::optional<VLPredicate::Column> {
        if (key == u"mediaPath")
            return VLPredicate::Column{PCDBFile::pathKeyColumn(), [](const QVariant& value) {
                                           return value.isNull() ? value : QVariant(PCMediaFile::pathKey(value.toString()));
                                       }};
        if (PCDBFile::columnNames().contains(key))
            return VLPredicate::Column{key, {}};
        return std::nullopt;
    };
    return map;
}

VLPredicate byMediaID(const std::optional<QString>& mediaID)
{
    return VLPredicate::equal(QStringLiteral("mediaID"), mediaID ? QVariant(*mediaID) : QVariant());
}

VLPredicate softDeleted()
{
    return VLPredicate::like(QStringLiteral("mediaRootID"), QStringLiteral("*") + PCCoreDataMgr::softDeleteMark);
}

bool orderBy(const QList<VLSortDescriptor>& sortDesc, QString& sql)
{
    if (sortDesc.isEmpty())
        return true;
    QStringList terms;
    for (const VLSortDescriptor& sort : sortDesc) {
        if (!PCDBFile::columnNames().contains(sort.key))
            return false;
        terms.append(sort.key + (sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    return true;
}

void limitAndOffset(int fetchLimit, int fetchOffset, QString& sql, QVariantList& arguments)
{
    if (fetchLimit <= 0 && fetchOffset <= 0)
        return;
    sql += QStringLiteral(" LIMIT ?");
    arguments.append(fetchLimit > 0 ? fetchLimit : -1);
    if (fetchOffset > 0) {
        sql += QStringLiteral(" OFFSET ?");
        arguments.append(fetchOffset);
    }
}

// The statement text of a fetch of `what` (columns) with the predicate,
// sort, limit and offset; empty when a key is no column.
QString selectSQL(const QString& what, const VLPredicate& predicate, const QList<VLSortDescriptor>& sortDesc,
                  int fetchLimit, int fetchOffset, QVariantList& arguments)
{
    QString sql = QStringLiteral("SELECT %1 FROM MediaFile WHERE ").arg(what);
    if (!predicate.toSQL(columnMap(), sql, arguments) || !orderBy(sortDesc, sql)) {
        PCLogControl::outputLog("MediaFile fetch with a key that is no field");
        return QString();
    }
    limitAndOffset(fetchLimit, fetchOffset, sql, arguments);
    return sql;
}

int mediaClassIndex(const QString& mediaClass)
{
    return int(PCCoreDataMgr::mediaClassTable().indexOf(mediaClass));
}

void clearCaches()
{
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    collection->clearMediaCollection(1);
    collection->clearMediaCollection(0);
}

QString fileReadError(const QString& path)
{
    return QFileInfo::exists(path) ? QStringLiteral("The file “%1” couldn’t be opened.").arg(QFileInfo(path).fileName())
                                   : QStringLiteral("The file “%1” couldn’t be opened because there is no such file.")
                                         .arg(QFileInfo(path).fileName());
}

// An existing regular file, links followed, and its attributes. One stat
// call: every file an import adds comes through here.
bool fileReadable(const QString& path, struct stat& attributes)
{
    return !path.isEmpty() && PCMediaData::statusOf(path, attributes) && S_ISREG(attributes.st_mode);
}

bool fileReadable(const QString& path)
{
    struct stat attributes = {};
    return fileReadable(path, attributes);
}

} // namespace

const QString PCCoreDataMgr::didSaveNotification = QStringLiteral("NSManagedObjectContextDidSaveNotification");
const QString PCCoreDataMgr::softDeleteMark = QStringLiteral("<flag=1>");

const QStringList& PCCoreDataMgr::mediaClassTable()
{
    static const QStringList table{QStringLiteral("object.item.videoItem.movie"),
                                   QStringLiteral("object.item.audioItem.musicTrack"),
                                   QStringLiteral("object.item.imageItem.photo")};
    return table;
}

PCCoreDataMgr::PCCoreDataMgr() : PCCoreDataMgr(storageFile())
{
}

PCCoreDataMgr::PCCoreDataMgr(const QString& storeFile) : m_storeFile(storeFile), m_coordinator(nextCoordinator++)
{
    openStore();
    if (!m_open)
        return;
    m_didSaveObserver = int(OBLNotificationCenter::defaultCenter()->addObserver(
        didSaveNotification, [this](const OBLNotification& notification) { mergeCoreData(notification); }));
}

PCCoreDataMgr::~PCCoreDataMgr()
{
    if (m_didSaveObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(OBLNotificationCenter::ObserverId(m_didSaveObserver));
    const std::scoped_lock lock(m_mutex);
    // Not a quit (close() saves): whatever is unsaved goes.
    for (const auto& weak : m_contexts) {
        if (const PCContextPtr context = weak.lock())
            context->close();
    }
    if (m_mainContext)
        m_mainContext->close();
}

std::shared_ptr<PCCoreDataMgr> PCCoreDataMgr::sharedPCCoreDataMgr()
{
    return OBLSingleton<PCCoreDataMgr>::instance();
}

QString PCCoreDataMgr::storageFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder); // a failure shows when the store opens
    return folder + QStringLiteral("/PCMediaThumbnail.db3");
}

void PCCoreDataMgr::setBusyTimeout(int milliseconds)
{
    busyTimeoutMilliseconds = milliseconds;
}

PCCoreDataMgr::MetadataReader PCCoreDataMgr::setMetadataReader(MetadataReader reader)
{
    const std::scoped_lock lock(readerMutex);
    return std::exchange(readerSlot(), std::move(reader));
}

PCCoreDataMgr::MetadataReader PCCoreDataMgr::metadataReader()
{
    const std::scoped_lock lock(readerMutex);
    return readerSlot();
}

QString PCCoreDataMgr::storeError() const
{
    const std::scoped_lock lock(m_mutex);
    return m_storeError;
}

bool PCCoreDataMgr::isStoreOpen() const
{
    return m_open;
}

bool PCCoreDataMgr::tryOpenStore(VLDatabase& db, QString& failure)
{
    const bool fresh = QFileInfo(m_storeFile).size() == 0;
    if (!db.open(m_storeFile)) {
        failure = QStringLiteral("unable to open database file");
        return false;
    }
    db.setBusyTimeout(busyTimeoutMilliseconds);
    const auto fail = [&] {
        failure = db.lastErrorMessage();
        return false;
    };
    // As on the contexts: the check or the making of the layout waits for
    // the disk only when the log is checkpointed, not at each step; on a
    // busy disk the syncs of a store made afresh held the first scan up.
    // A store made afresh waits for none at all: its switch to the log and
    // the log's first frames would sync it four times while the first start
    // waits, for a file that holds nothing yet (one left broken by a crash
    // is moved aside and made again).
    db.executeStatements(fresh ? QStringLiteral("PRAGMA synchronous = OFF") : QStringLiteral("PRAGMA synchronous = NORMAL"));
    {
        auto mode = db.executeQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
        if (!mode || !mode->next())
            return fail();
    }
    if (!db.beginImmediateTransaction())
        return fail();
    int version = -1;
    int tables = -1;
    {
        auto rows = db.executeQuery(QStringLiteral(
            "SELECT (SELECT user_version FROM pragma_user_version), "
            "(SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%')"));
        if (!rows || !rows->next()) {
            fail();
            db.rollback();
            return false;
        }
        version = rows->intForColumnIndex(0);
        tables = rows->intForColumnIndex(1);
    }
    bool ok = true;
    if (version == 0 && tables == 0) {
        ok = db.executeStatements(schemaSQL());
        if (!ok)
            failure = db.lastErrorMessage();
    } else {
        ok = version == kStoreLayoutVersion && db.tableExists(QStringLiteral("MediaThumbnail"));
        for (const QString& column : PCDBFile::columnNames() + QStringList{PCDBFile::pathKeyColumn()})
            ok = ok && db.columnExists(column, PCDBFile::tableName());
        if (!ok)
            failure = QStringLiteral("The model used to open the store is incompatible with the one used to create the store.");
    }
    if (ok && !db.executeStatements(QString::fromLatin1(groupingIndexesSQL()) + QString::fromLatin1(changeGenerationSQL()))) {
        ok = false;
        failure = db.lastErrorMessage();
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    if (!db.commit())
        return fail();
    return true;
}

void PCCoreDataMgr::openStore()
{
    const std::scoped_lock lock(m_mutex);
    QDir().mkpath(QFileInfo(m_storeFile).absolutePath());
    QString failure;
    // Open until the main context is: the close of a store's last
    // connection checkpoints the log and waits for the disk.
    VLDatabase check;
    if (!tryOpenStore(check, failure)) {
        check.close();
        PCLogControl::outputLog("Store Configuration Failure\n%s", qPrintable(failure.isEmpty() ? QStringLiteral("Unknown Error") : failure));
        // Kept beside, never deleted: the library may be worth recovering.
        QString aside = m_storeFile + QStringLiteral(".broken-")
                        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        for (int n = 2; QFile::exists(aside); ++n)
            aside += QStringLiteral("-%1").arg(n);
        if (!QFile::rename(m_storeFile, aside) && QFile::exists(m_storeFile))
            PCLogControl::outputLog("Store Configuration Failure\n%s", qPrintable(QStringLiteral("cannot move %1 aside").arg(m_storeFile)));
        // The journal files belong to the old file: a new store must not replay them.
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(m_storeFile + suffix))
                QFile::rename(m_storeFile + suffix, aside + suffix);
        }
        if (!tryOpenStore(check, failure)) {
            PCLogControl::outputLog("Store Configuration Failure\n%s", qPrintable(failure.isEmpty() ? QStringLiteral("Unknown Error") : failure));
            m_storeError = QStringLiteral("The media store %1 cannot be opened: %2").arg(m_storeFile, failure);
            return;
        }
    }
    m_mainContext = std::make_shared<PCManagedObjectContext>(m_storeFile, m_coordinator, busyTimeoutMilliseconds);
    if (!m_mainContext->isValid()) {
        m_mainContext.reset();
        m_storeError = QStringLiteral("The media store %1 cannot be opened: unable to open database file").arg(m_storeFile);
        return;
    }
    m_open = true;
}

PCContextPtr PCCoreDataMgr::makeContext()
{
    auto context = std::make_shared<PCManagedObjectContext>(m_storeFile, m_coordinator, busyTimeoutMilliseconds);
    if (!context->isValid())
        return nullptr;
    const std::scoped_lock lock(m_mutex);
    if (!m_open)
        return nullptr;
    std::erase_if(m_contexts, [](const auto& weak) { return weak.expired(); });
    m_contexts.push_back(context);
    return context;
}

PCContextPtr PCCoreDataMgr::createManagedObjectContext()
{
    return m_open ? makeContext() : nullptr;
}

PCContextPtr PCCoreDataMgr::mainThreadManagedObjectContext()
{
    const std::scoped_lock lock(m_mutex);
    return m_mainContext;
}

PCContextPtr PCCoreDataMgr::contextForCurrentThread()
{
    if (!m_open)
        return nullptr;
    if (OBLMainThread::isMainThread())
        return mainThreadManagedObjectContext();
    auto& entries = t_contexts.entries;
    for (const auto& [coordinator, context] : entries) {
        if (coordinator == m_coordinator)
            return context->isValid() ? context : nullptr;
    }
    PCContextPtr context = makeContext();
    if (context) {
        std::erase_if(entries, [](const auto& entry) { return !entry.second->isValid(); });
        entries.emplace_back(m_coordinator, context);
    }
    return context;
}

void PCCoreDataMgr::releaseThreadCache()
{
    if (!m_open)
        return;
    if (OBLMainThread::isMainThread()) {
        if (const PCContextPtr context = mainThreadManagedObjectContext())
            context->releaseCache();
        return;
    }
    for (const auto& [coordinator, context] : t_contexts.entries) {
        if (coordinator == m_coordinator)
            context->releaseCache();
    }
}

bool PCCoreDataMgr::save(const PCContextPtr&, OBLError* error)
{
    return internalSave(contextForCurrentThread(), error);
}

bool PCCoreDataMgr::internalSave(const PCContextPtr& context, OBLError* error)
{
    if (!context)
        return true;
    const bool changed = context->hasChanges();
    if (!context->save(error))
        return false;
    if (changed)
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(didSaveNotification, context));
    return true;
}

bool PCCoreDataMgr::mergeCoreData(const OBLNotification& notification)
{
    const auto* context = std::any_cast<PCContextPtr>(&notification.object());
    if (!context || !*context || (*context)->coordinator() != m_coordinator || *context == mainThreadManagedObjectContext())
        return false;
    // The main context reads committed rows, and fetches hand out copies:
    // the main thread only hears of the save, in order with its other work.
    OBLMainThread::async([notification] {
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification(QStringLiteral("PCCoreDataMgr_mergedChanges"), notification.userInfo()));
    });
    return true;
}

void PCCoreDataMgr::close()
{
    if (!OBLMainThread::isMainThread()) {
        PCLogControl::outputLog("CoreData should close in main thread!");
        return;
    }
    if (m_didSaveObserver) {
        OBLNotificationCenter::defaultCenter()->removeObserver(OBLNotificationCenter::ObserverId(m_didSaveObserver));
        m_didSaveObserver = 0;
    }
    const std::scoped_lock lock(m_mutex);
    m_open = false;
    const auto saveAndClose = [](const PCContextPtr& context) {
        OBLError error;
        if (!context->save(&error))
            PCLogControl::outputLog("%s", qPrintable(error.localizedDescription()));
        context->close();
    };
    for (const auto& weak : m_contexts) {
        if (const PCContextPtr context = weak.lock())
            saveAndClose(context);
    }
    m_contexts.clear();
    if (m_mainContext)
        saveAndClose(m_mainContext);
    m_mainContext.reset();
}

void PCCoreDataMgr::doActionInCoreData(const std::function<void(const PCContextPtr&)>& block)
{
    if (block)
        block(createNewContextForCurrentThread());
}

PCMediaFilePtr PCCoreDataMgr::transferDBFileToMediaFile(const PCDBFilePtr& dbFile)
{
    return PCMediaFile::initByDBFile(dbFile);
}

QList<PCMediaFilePtr> PCCoreDataMgr::transferDBFileArrayToMediaFileArray(const QList<PCDBFilePtr>& dbFiles)
{
    QList<PCMediaFilePtr> files;
    for (const PCDBFilePtr& dbFile : dbFiles) {
        if (PCMediaFilePtr file = transferDBFileToMediaFile(dbFile))
            files.append(std::move(file));
    }
    return files;
}

PCDBFilePtr PCCoreDataMgr::existingObjectWithID(qint64 objectID, const PCContextPtr& context)
{
    if (!context)
        return nullptr;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return nullptr;
    auto rows = db->executeQuery(QStringLiteral("SELECT %1 FROM MediaFile WHERE id = ?").arg(PCDBFile::selectColumns()),
                                 {objectID});
    if (!rows || !rows->next())
        return nullptr;
    return std::make_shared<PCDBFile>(context, objectID, PCDBFile::readRow(*rows));
}

QList<PCMediaFilePtr> PCCoreDataMgr::transferDBFileUUIDArrayToMediaFileArray(const QList<qint64>& objectIDs,
                                                                             const PCContextPtr& context)
{
    QList<PCMediaFilePtr> files;
    if (!context)
        return files;
    for (const qint64 objectID : objectIDs) {
        if (PCMediaFilePtr file = transferDBFileUUIDToMediaFile(objectID, context))
            files.append(std::move(file));
    }
    return files;
}

PCMediaFilePtr PCCoreDataMgr::transferDBFileUUIDToMediaFile(qint64 objectID, const PCContextPtr& context)
{
    const PCDBFilePtr dbFile = existingObjectWithID(objectID, context);
    if (!dbFile && context)
        PCLogControl::outputLog("%s", qPrintable(QStringLiteral("No object with ID %1").arg(objectID)));
    return PCMediaFile::initByDBFile(dbFile);
}

VLPredicate PCCoreDataMgr::getMediaFileCoumpoundPredicate(const VLPredicate& predicate)
{
    return predicate && !softDeleted();
}

QList<PCMediaFilePtr> PCCoreDataMgr::fetch(const VLPredicate& predicate, const QList<VLSortDescriptor>& sortDesc,
                                           int fetchLimit, int fetchOffset)
{
    return internalFetchAllMediaFiles(createNewContextForCurrentThread(), predicate, sortDesc, fetchLimit, fetchOffset);
}

QList<PCMediaFilePtr> PCCoreDataMgr::fetchMediaFiles(const PCContextPtr&, const VLPredicate& predicate,
                                                     const QList<VLSortDescriptor>& sortDesc, int fetchLimit,
                                                     int fetchOffset)
{
    return fetch(getMediaFileCoumpoundPredicate(predicate), sortDesc, fetchLimit, fetchOffset);
}

QList<PCMediaFilePtr> PCCoreDataMgr::fetchAllMediaFiles(const PCContextPtr&, const VLPredicate& predicate,
                                                        const QList<VLSortDescriptor>& sortDesc, int fetchLimit,
                                                        int fetchOffset)
{
    return fetch(predicate, sortDesc, fetchLimit, fetchOffset);
}

QList<PCMediaFilePtr> PCCoreDataMgr::fetchAllMediaFilesWithPath(const QString& path)
{
    if (path.isNull())
        return fetchAllMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaPath"), path));
    // The text selectSQL makes of that predicate, so the two share one
    // prepared statement.
    static const QString sql = [] {
        QVariantList unused;
        return selectSQL(PCDBFile::selectColumns(), VLPredicate::equal(QStringLiteral("mediaPath"), QStringLiteral("/")),
                         {}, 0, 0, unused);
    }();
    QList<PCMediaFilePtr> files;
    const PCContextPtr context = createNewContextForCurrentThread();
    if (!context)
        return files;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return files;
    auto rows = db->executeQuery(sql, {PCMediaFile::pathKey(path)});
    while (rows && rows->next())
        files.append(PCMediaFile::initByDBFields(PCDBFile::readRow(*rows)));
    return files;
}

QList<qint64> PCCoreDataMgr::internalFetchAllDBFiles(const PCContextPtr& context, const VLPredicate& predicate,
                                                     const QList<VLSortDescriptor>& sortDesc, int fetchLimit,
                                                     int fetchOffset)
{
    QList<qint64> objectIDs;
    if (!context)
        return objectIDs;
    QVariantList arguments;
    const QString sql = selectSQL(QStringLiteral("id"), predicate, sortDesc, fetchLimit, fetchOffset, arguments);
    if (sql.isEmpty())
        return objectIDs;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return objectIDs;
    auto rows = db->executeQuery(sql, arguments);
    while (rows && rows->next())
        objectIDs.append(rows->longLongIntForColumnIndex(0));
    return objectIDs;
}

QList<PCMediaFilePtr> PCCoreDataMgr::internalFetchAllMediaFiles(const PCContextPtr& context,
                                                                const VLPredicate& predicate,
                                                                const QList<VLSortDescriptor>& sortDesc,
                                                                int fetchLimit, int fetchOffset)
{
    QList<PCMediaFilePtr> files;
    if (!context)
        return files;
    QVariantList arguments;
    const QString sql = selectSQL(PCDBFile::selectColumns(), predicate, sortDesc, fetchLimit, fetchOffset, arguments);
    if (sql.isEmpty())
        return files;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return files;
    // One statement reads the rows whole: the same copies as resolving each
    // object ID, without a second query per record. A scan holds every
    // record of the library at once: the texts many records share (folder,
    // class, album, artist...) are held once, not once per record.
    auto rows = db->executeQuery(sql, arguments);
    VLTextCache texts;
    while (rows && rows->next())
        files.append(PCMediaFile::initByDBFields(PCDBFile::readRow(*rows, PCDBFile::Dates::Local, &texts)));
    return files;
}

PCDBFilePtr PCCoreDataMgr::findFirst(const PCContextPtr& context, const VLPredicate& predicate)
{
    if (!context)
        return nullptr;
    QVariantList arguments;
    const QString sql = selectSQL(PCDBFile::selectColumns(), predicate, {}, 1, 0, arguments);
    if (sql.isEmpty())
        return nullptr;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return nullptr;
    auto rows = db->executeQuery(sql, arguments);
    if (!rows || !rows->next())
        return nullptr;
    return std::make_shared<PCDBFile>(context, rows->longLongIntForColumnIndex(0), PCDBFile::readRow(*rows));
}

qint64 PCCoreDataMgr::countForPredicate(const VLPredicate& predicate)
{
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return 0;
    QVariantList arguments;
    const QString sql = selectSQL(QStringLiteral("count(*)"), predicate, {}, 0, 0, arguments);
    if (sql.isEmpty())
        return 0;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return 0;
    auto rows = db->executeQuery(sql, arguments);
    return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : 0;
}

QString PCCoreDataMgr::changeGeneration()
{
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return QString();
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return QString();
    auto rows = db->executeQuery(QStringLiteral("SELECT token, generation FROM MediaFileGeneration WHERE id = 1"));
    if (!rows || !rows->next())
        return QString();
    return rows->stringForColumnIndex(0) + QLatin1Char(':') + QString::number(rows->longLongIntForColumnIndex(1));
}

QStringList PCCoreDataMgr::fetchDistinctValues(const VLPredicate& predicate, const QString& key)
{
    QStringList values;
    if (!PCDBFile::columnNames().contains(key) || key == u"mediaPath")
        return values;
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return values;
    QVariantList arguments;
    const QString sql = selectSQL(QStringLiteral("DISTINCT ") + key, predicate, {}, 0, 0, arguments);
    if (sql.isEmpty())
        return values;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return values;
    auto rows = db->executeQuery(sql, arguments);
    while (rows && rows->next()) {
        if (!rows->columnIsNull(0))
            values.append(rows->stringForColumnIndex(0));
    }
    return values;
}

namespace {

// A field that can be named in a grouped read: a text column of the record.
bool isGroupableField(const QString& key)
{
    return key != u"mediaPath" && PCDBFile::columnNames().contains(key);
}

} // namespace

QList<PCCoreDataMgr::ValueGroup> PCCoreDataMgr::fetchValueGroups(const VLPredicate& predicate, const QString& key,
                                                                 const QString& distinctKey, const QString& firstKey)
{
    QList<ValueGroup> groups;
    if (!isGroupableField(key) || !isGroupableField(distinctKey) || !isGroupableField(firstKey))
        return groups;
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return groups;
    // With min() the only min or max of the select, SQLite reads the bare
    // column from the row holding that minimum: the group's first record.
    QVariantList arguments;
    QString sql = selectSQL(QStringLiteral("%1, count(*), count(DISTINCT %2), min(id), %3").arg(key, distinctKey, firstKey),
                            predicate && !VLPredicate::equal(key, QVariant()), {}, 0, 0, arguments);
    if (sql.isEmpty())
        return groups;
    sql += QStringLiteral(" GROUP BY ") + key;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return groups;
    auto rows = db->executeQuery(sql, arguments);
    while (rows && rows->next()) {
        ValueGroup group;
        group.value = rows->stringForColumnIndex(0);
        group.count = rows->longLongIntForColumnIndex(1);
        group.distinctCount = rows->longLongIntForColumnIndex(2);
        if (!rows->columnIsNull(4))
            group.firstValue = rows->stringForColumnIndex(4);
        groups.append(std::move(group));
    }
    return groups;
}

QHash<QString, QStringList> PCCoreDataMgr::fetchFirstValuesPerGroup(const VLPredicate& predicate, const QString& key,
                                                                     const QString& valueKey, int limit)
{
    QHash<QString, QStringList> values;
    if (limit <= 0 || !isGroupableField(key) || !isGroupableField(valueKey))
        return values;
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return values;
    QVariantList arguments;
    QString inner = selectSQL(QStringLiteral("%1, %2, row_number() OVER (PARTITION BY %1 ORDER BY id) AS place")
                                  .arg(key, valueKey),
                              predicate && !VLPredicate::equal(key, QVariant()), {}, 0, 0, arguments);
    if (inner.isEmpty())
        return values;
    const QString sql = QStringLiteral("SELECT %1, %2 FROM (%3) WHERE place <= ? ORDER BY %1, place")
                            .arg(key, valueKey, inner);
    arguments << limit;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return values;
    auto rows = db->executeQuery(sql, arguments);
    while (rows && rows->next()) {
        QStringList& list = values[rows->stringForColumnIndex(0)];
        if (!rows->columnIsNull(1))
            list.append(rows->stringForColumnIndex(1));
    }
    return values;
}

QList<PCMediaFilePtr> PCCoreDataMgr::fetchMediaFileFields(const VLPredicate& predicate, const QStringList& keys)
{
    QList<PCMediaFilePtr> files;
    forEachMediaFileFields(predicate, keys, [&](const PCMediaFields& fields) {
        files.append(PCMediaFile::initByDBFields(fields));
        return true;
    });
    return files;
}

void PCCoreDataMgr::forEachMediaFileFields(const VLPredicate& predicate, const QStringList& keys,
                                           const std::function<bool(const PCMediaFields&)>& visit,
                                           bool withSoftDeleted)
{
    const PCContextPtr context = contextForCurrentThread();
    if (!context || keys.isEmpty())
        return;
    if (!std::all_of(keys.begin(), keys.end(), [](const QString& key) { return PCMediaFields::isField(key); })) {
        PCLogControl::outputLog("MediaFile fetch with a key that is no field");
        return;
    }
    QVariantList arguments;
    const QString sql = selectSQL(QStringLiteral("id, ") + keys.join(u", "),
                                  withSoftDeleted ? predicate : getMediaFileCoumpoundPredicate(predicate), {}, 0, 0,
                                  arguments);
    if (sql.isEmpty())
        return;
    const QList<int> columns = PCDBFile::columnsOfFields(keys);
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return;
    auto rows = db->executeQuery(sql, arguments);
    while (rows && rows->next()) {
        if (!visit(PCDBFile::readRow(*rows, columns)))
            break;
    }
}

QHash<QString, qint64> PCCoreDataMgr::fetchMediaOriginalDates(const QSet<QString>& mediaIDs)
{
    constexpr qsizetype chunkSize = 1000;
    QHash<QString, qint64> dates;
    const PCContextPtr context = contextForCurrentThread();
    if (!context || mediaIDs.isEmpty())
        return dates;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return dates;
    dates.reserve(mediaIDs.size());
    const auto read = [&](const QString& sql, const QVariantList& arguments, bool filter) {
        auto rows = db->executeQuery(sql, arguments);
        while (rows && rows->next()) {
            QString mediaID = rows->stringForColumnIndex(0);
            if (filter && !mediaIDs.contains(mediaID))
                continue;
            // Milliseconds as a record's date is read, so that equal dates stay equal.
            dates.insert(std::move(mediaID), rows->columnIsNull(1)
                                                 ? undatedMedia
                                                 : std::llround(rows->doubleForColumnIndex(1) * 1000.0));
        }
        return bool(rows);
    };
    const QString columns = QStringLiteral("mediaID, mediaOriginalDate");
    // Each record sought by its ID is a read at a random place of the file:
    // when the IDs are a good share of the records, one pass over all of
    // them in storage order costs less.
    qint64 lastKey = 0;
    if (mediaIDs.size() > chunkSize) {
        auto rows = db->executeQuery(QStringLiteral("SELECT MAX(id) FROM MediaFile"));
        if (rows && rows->next())
            lastKey = rows->longLongIntForColumnIndex(0);
    }
    if (mediaIDs.size() > chunkSize && mediaIDs.size() * 4 >= lastKey) {
        QVariantList arguments;
        const QString sql = selectSQL(columns, !softDeleted(), {}, 0, 0, arguments);
        if (sql.isEmpty() || !read(sql, arguments, true))
            return {};
        return dates;
    }
    QStringList sorted(mediaIDs.cbegin(), mediaIDs.cend());
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype start = 0; start < sorted.size(); start += chunkSize) {
        const QStringList chunk = sorted.mid(start, chunkSize);
        QVariantList arguments;
        const QString sql = selectSQL(
            columns,
            getMediaFileCoumpoundPredicate(VLPredicate::in(QStringLiteral("mediaID"), QVariantList(chunk.cbegin(), chunk.cend()))),
            {}, 0, 0, arguments);
        if (sql.isEmpty() || !read(sql, arguments, false))
            return {};
    }
    return dates;
}

QList<PCCoreDataMgr::RecordGroup> PCCoreDataMgr::fetchRecordGroups(const VLPredicate& predicate, const QString& key,
                                                                   const QStringList& firstKeys,
                                                                   const VLPredicate& marked)
{
    QList<RecordGroup> groups;
    const bool fieldsKnown = std::all_of(firstKeys.begin(), firstKeys.end(),
                                         [](const QString& field) { return PCMediaFields::isField(field); });
    if (!isGroupableField(key) || !fieldsKnown)
        return groups;
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return groups;
    QString markedSQL;
    QString condition;
    QVariantList markedArguments;
    QVariantList arguments;
    if (!marked.toSQL(columnMap(), markedSQL, markedArguments)
        || !getMediaFileCoumpoundPredicate(predicate).toSQL(columnMap(), condition, arguments)) {
        PCLogControl::outputLog("MediaFile fetch with a key that is no field");
        return groups;
    }
    // One pass over the matching records through the condition's index,
    // grouped here by the key's stored bytes: grouping in SQL sorted them all
    // in a temporary tree and then looked each group's first records up
    // again, before a page could show its first row. A record's fields
    // other than its key are read only when it is its group's first (or
    // first marked) one so far.
    QStringList columns{QStringLiteral("id"), key, QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(markedSQL),
                        QStringLiteral("mediaID")};
    columns.append(firstKeys);
    const QString sql = QStringLiteral("SELECT %1 FROM MediaFile WHERE %2").arg(columns.join(u", "), condition);
    constexpr int firstFieldColumn = 4;
    QList<int> fieldColumns = PCDBFile::columnsOfFields(firstKeys);
    for (int& column : fieldColumns) {
        if (column > 0)
            column += firstFieldColumn - 1;
    }
    struct Group
    {
        qint64 firstID = std::numeric_limits<qint64>::max();
        qint64 markedID = std::numeric_limits<qint64>::max();
        RecordGroup record;
    };
    // An absent key and the empty text read as the same empty bytes: one
    // group, other values compared byte for byte.
    QHash<QByteArray, qsizetype> groupOfKey;
    std::vector<Group> found;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return groups;
    auto rows = db->executeQuery(sql, markedArguments + arguments);
    while (rows && rows->next()) {
        const qint64 id = rows->longLongIntForColumnIndex(0);
        const QByteArray value = rows->dataForColumnIndex(1);
        auto at = groupOfKey.constFind(value);
        if (at == groupOfKey.cend()) {
            at = groupOfKey.insert(value, qsizetype(found.size()));
            found.emplace_back();
        }
        Group& group = found[size_t(*at)];
        ++group.record.count;
        if (id < group.firstID) {
            group.firstID = id;
            group.record.first = PCDBFile::readRow(*rows, fieldColumns);
        }
        if (id < group.markedID && rows->intForColumnIndex(2) == 1) {
            group.markedID = id;
            group.record.firstMarkedID =
                rows->columnIsNull(3) ? std::nullopt : std::optional<QString>(rows->stringForColumnIndex(3));
        }
    }
    groups.reserve(qsizetype(found.size()));
    for (Group& group : found)
        groups.append(std::move(group.record));
    return groups;
}

QList<PCMediaFilePtr> PCCoreDataMgr::fetchMediaFilesAfterKey(const VLPredicate& predicate, qint64 afterKey, int limit,
                                                             qint64& lastKey, const QStringList& keys)
{
    return fetchMediaFilesInKeyRange(predicate, afterKey, std::numeric_limits<qint64>::max(), limit, lastKey, keys);
}

qint64 PCCoreDataMgr::largestMediaFileKey()
{
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return 0;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return 0;
    auto rows = db->executeQuery(QStringLiteral("SELECT max(id) FROM MediaFile"));
    return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : 0;
}

QList<PCMediaFilePtr> PCCoreDataMgr::fetchMediaFilesInKeyRange(const VLPredicate& predicate, qint64 afterKey,
                                                               qint64 upToKey, int limit, qint64& lastKey,
                                                               const QStringList& keys)
{
    QList<PCMediaFilePtr> files;
    readMediaFieldsInKeyRange(predicate, afterKey, upToKey, limit, lastKey, keys, [&files](PCMediaFields& fields) {
        files.append(PCMediaFile::initByFields(fields));
    });
    return files;
}

int PCCoreDataMgr::readMediaFieldsInKeyRange(const VLPredicate& predicate, qint64 afterKey, qint64 upToKey, int limit,
                                             qint64& lastKey, const QStringList& keys,
                                             const std::function<void(PCMediaFields&)>& each, VLTextCache* texts)
{
    const PCContextPtr context = contextForCurrentThread();
    if (!context || limit <= 0)
        return 0;
    QString condition;
    QVariantList arguments;
    const bool everyField = keys.isEmpty();
    const bool fieldsKnown =
        std::all_of(keys.begin(), keys.end(), [](const QString& key) { return PCMediaFields::isField(key); });
    if (!fieldsKnown || !predicate.toSQL(columnMap(), condition, arguments)) {
        PCLogControl::outputLog("MediaFile fetch with a key that is no field");
        return 0;
    }
    const QList<int> columns = everyField ? QList<int>() : PCDBFile::columnsOfFields(keys);
    const QString selected = everyField ? PCDBFile::selectColumns() : QStringLiteral("id, ") + keys.join(u", ");
    // By the row key, never by an index of the condition: through the
    // mediaClass indexes SQLite would read and sort every matching record
    // for each page (a list of n songs cost n * n / limit rows), while the
    // key order stops after the page's rows.
    const QString sql =
        QStringLiteral("SELECT %1 FROM MediaFile NOT INDEXED WHERE (%2) AND id > ? AND id <= ? ORDER BY id LIMIT ?")
            .arg(selected, condition);
    arguments << afterKey << upToKey << limit;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    if (!db)
        return 0;
    auto rows = db->executeQuery(sql, arguments);
    int read = 0;
    while (rows && rows->next()) {
        lastKey = rows->longLongIntForColumnIndex(0);
        PCMediaFields fields = everyField ? PCDBFile::readRow(*rows, PCDBFile::Dates::Instants, texts)
                                          : PCDBFile::readRow(*rows, columns, PCDBFile::Dates::Instants, texts);
        PCMediaFile::nameStoredFields(fields);
        each(fields);
        ++read;
    }
    return read;
}

bool PCCoreDataMgr::isAllMediaFileExisted(const PCContextPtr&, const QString& path)
{
    return findFirst(contextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaPath"), path)) != nullptr;
}

bool PCCoreDataMgr::isMediaFileExisted(const PCContextPtr&, const QString& path)
{
    return findFirst(contextForCurrentThread(),
                     getMediaFileCoumpoundPredicate(VLPredicate::equal(QStringLiteral("mediaPath"), path)))
        != nullptr;
}

PCDBFilePtr PCCoreDataMgr::insertNewObject(const PCMediaFields& fields)
{
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return nullptr;
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    OBLError error;
    if (!db || !context->beginChange(&error)) {
        PCLogControl::outputLog("insert MediaFile failed:%s", qPrintable(error.localizedDescription()));
        return nullptr;
    }
    // Every record of an import comes through here: the statement is kept
    // prepared by key, and the values go straight into it.
    static const VLStatementKey insert([] {
        const QStringList columns = PCDBFile::columnNames() + QStringList{PCDBFile::pathKeyColumn()};
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        return QStringLiteral("INSERT INTO MediaFile (%1) VALUES (%2)").arg(columns.join(u", "), marks.join(u", "));
    }());
    if (!db->executeUpdate(insert, [&fields](VLBindings& bindings) { PCDBFile::bindValues(bindings, fields); })) {
        PCLogControl::outputLog("insert MediaFile failed:%s", qPrintable(db->lastErrorMessage()));
        return nullptr;
    }
    return std::make_shared<PCDBFile>(context, db->lastInsertRowId(), fields);
}

PCMediaFilePtr PCCoreDataMgr::addMediaFile(const PCContextPtr&, const QString& path, const QString& mediaID,
                                           const QString& parentID, const QString& rootID, int, bool, bool)
{
    try {
        struct stat attributes = {};
        if (!fileReadable(path, attributes)) {
            PCLogControl::outputLog("addMediaFile attributesOfItemAtPath:%s error:%s", qPrintable(path),
                                    qPrintable(fileReadError(path)));
            return nullptr;
        }
        const PCMimeEntry* mime = PCMime::getMimeType(QFileInfo(path).suffix());
        if (!mime) {
            PCLogControl::outputLog("addMediaFile file:%s get mimeType failed", qPrintable(path));
            return nullptr;
        }
        const int index = mediaClassIndex(mime->mediaClass);
        if (index < 0) {
            PCLogControl::outputLog("addMediaFile file:%s invalid mediaclass:%s", qPrintable(path),
                                    qPrintable(mime->mediaClass));
            return nullptr;
        }
        auto item = std::make_shared<PCMediaFile>();
        item->setMediaID(mediaID);
        item->setMediaPath(path);
        item->setMediaType(index);
        const MetadataReader reader = metadataReader();
        // The reader's check that a record read ahead is still the file's
        // takes the attributes just read rather than asking again.
        const PCMediaData::KnownAttributes known(path, attributes);
        PCMediaFilePtr result = reader.getMediaData ? reader.getMediaData(item) : nullptr;
        if (result) {
            result->setMediaRootID(rootID);
            result->setMediaParentID(parentID);
        }
        if (!result) {
            if (index == 1)
                PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
            else if (index == 2)
                PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
            return nullptr;
        }
        if (!insertNewObject(result->fields()))
            return nullptr;
        return result;
    } catch (const std::exception& e) {
        PCLogControl::outputLog("addMediaFile exception:%s", e.what());
        return nullptr;
    }
}

void PCCoreDataMgr::insertMediaFile(const PCContextPtr&,
                                    const std::function<void(const PCDBFilePtr& record, bool& cancel)>& completionHandler)
{
    const PCContextPtr context = contextForCurrentThread();
    if (!context)
        return;
    auto record = std::make_shared<PCDBFile>(context, 0, PCMediaFields());
    bool cancel = false;
    if (completionHandler)
        completionHandler(record, cancel);
    if (cancel)
        return;
    const std::scoped_lock lock(record->m_mutex);
    if (const PCDBFilePtr written = insertNewObject(record->fields()))
        record->setObjectID(written->objectID());
}

PCMediaFilePtr PCCoreDataMgr::insertMediaFile(const PCContextPtr&)
{
    return transferDBFileToMediaFile(insertNewObject(PCMediaFields()));
}

PCMediaFilePtr PCCoreDataMgr::updateMediaFile(const PCContextPtr&, const QString& path, bool)
{
    const PCContextPtr context = contextForCurrentThread();
    PCMediaFilePtr item;
    const PCDBFilePtr record = findFirst(context, VLPredicate::equal(QStringLiteral("mediaPath"), path));
    if (record) {
        const QString storedClass = record->mediaClass().value_or(QString());
        if (!fileReadable(path)) {
            PCLogControl::outputLog("updateMediaFile attributesOfItemAtPath:%s error:%s", qPrintable(path),
                                    qPrintable(fileReadError(path)));
        } else if (mediaClassIndex(storedClass) < 0) {
            PCLogControl::outputLog("updateMediaFile file:%s in db has invalid mediaclass:%s", qPrintable(path),
                                    qPrintable(storedClass));
        } else {
            auto request = std::make_shared<PCMediaFile>();
            request->setMediaID(record->mediaID());
            request->setMediaPath(path);
            const MetadataReader reader = metadataReader();
            item = reader.getMediaData ? reader.getMediaData(request) : nullptr;
            if (item) {
                // What a re-read must not lose.
                item->setMediaParentID(record->mediaParentID());
                item->setMediaRootID(record->mediaRootID());
                item->setMediaProtocol(record->mediaProtocol());
                item->setMediaType(record->mediaType());
                item->setMediaPlayFrequency(record->mediaPlayFrequency());
            }
        }
    }
    clearCaches();
    if (item && record)
        record->setFields(item->fields());
    if (item && item->mediaID())
        OBLEventManager::sharedOBLEventManager()->removeItems({*item->mediaID()});
    return item;
}

PCMediaFilePtr PCCoreDataMgr::updateMediaFile(const PCMediaFilePtr& item)
{
    if (!item)
        return nullptr;
    return internalUpdateMediaFile(item, contextForCurrentThread());
}

PCMediaFilePtr PCCoreDataMgr::internalUpdateMediaFile(const PCMediaFilePtr& item, const PCContextPtr& context)
{
    if (!item)
        return nullptr;
    const PCDBFilePtr record = findFirst(context, byMediaID(item->mediaID()));
    if (!record)
        return nullptr;
    record->setDataByMediaFile(item);
    clearCaches();
    return transferDBFileToMediaFile(record);
}

void PCCoreDataMgr::updateMediaFileWithMediaID(const QString& mediaID, const QVariantMap& updateDict)
{
    const QList<PCMediaFilePtr> items = fetchMediaFiles(nullptr, byMediaID(mediaID), {}, 1);
    if (items.isEmpty())
        return;
    const PCMediaFilePtr& item = items.first();
    for (auto it = updateDict.cbegin(); it != updateDict.cend(); ++it) {
        if (!item->fields().setValue(it.key(), it.value()))
            PCLogControl::outputLog("updateMediaFileWithMediaID:%s cannot set %s", qPrintable(mediaID),
                                    qPrintable(it.key()));
    }
    updateMediaFile(item);
}

bool PCCoreDataMgr::updateMediaPlayFrequency(const QString& mediaID)
{
    if (mediaID.isNull())
        return false;
    const PCDBFilePtr record = findFirst(contextForCurrentThread(), getMediaFileCoumpoundPredicate(byMediaID(mediaID)));
    if (record)
        record->setMediaPlayFrequency(record->mediaPlayFrequency().value_or(0) + 1);
    return false;
}

bool PCCoreDataMgr::deleteMediaFile(const PCContextPtr&, const PCMediaFilePtr& item, bool keep, bool removeFromEvent)
{
    if (removeFromEvent && item && item->mediaID()) {
        const QString mediaClass = item->mediaClass().value_or(QString());
        if (mediaClass == mediaClassTable().at(0) || mediaClass == mediaClassTable().at(2))
            OBLEventManager::sharedOBLEventManager()->removeItems({*item->mediaID()});
    }
    if (keep)
        softDeleteMediaFile(item);
    else
        internalDeleteMediaFile(contextForCurrentThread(), item);
    return true;
}

void PCCoreDataMgr::softDeleteMediaFile(const PCMediaFilePtr& item)
{
    if (!item)
        return;
    const PCDBFilePtr record = findFirst(contextForCurrentThread(), byMediaID(item->mediaID()));
    if (!record) {
        PCLogControl::outputLog("Can not find managed object %s", qPrintable(item->mediaID().value_or(QString())));
        return;
    }
    const QString root = record->mediaRootID().value_or(QString());
    if (root.contains(softDeleteMark))
        return;
    record->setMediaRootID(root + softDeleteMark);
}

void PCCoreDataMgr::internalDeleteMediaFile(const PCContextPtr& context, const PCMediaFilePtr& item)
{
    if (!item)
        return;
    const PCDBFilePtr record = findFirst(context, byMediaID(item->mediaID()));
    if (!record) {
        PCLogControl::outputLog("Can not find managed object %s", qPrintable(item->mediaID().value_or(QString())));
        return;
    }
    const auto lock = context->lock();
    VLDatabase* db = context->database();
    OBLError error;
    if (!db || !context->beginChange(&error)
        || !db->executeUpdate(QStringLiteral("DELETE FROM MediaFile WHERE id = ?"), {record->objectID()}))
        PCLogControl::outputLog("delete MediaFile failed:%s",
                                qPrintable(db ? db->lastErrorMessage() : error.localizedDescription()));
}

bool PCCoreDataMgr::deleteSoftDeletedFile(const PCContextPtr&, const QString& path)
{
    const PCContextPtr context = contextForCurrentThread();
    const PCDBFilePtr record = findFirst(context, VLPredicate::equal(QStringLiteral("mediaPath"), path) && softDeleted());
    if (!record)
        return false;
    internalDeleteMediaFile(context, PCMediaFile::initByDBFile(record));
    return true;
}

void PCCoreDataMgr::resetMediaRootID(const PCMediaFilePtr& item)
{
    if (!isMediaFileSoftDeleted(item))
        return;
    const QString root = *item->mediaRootID();
    item->setMediaRootID(root.left(root.indexOf(softDeleteMark)));
    const MetadataReader reader = metadataReader();
    if (reader.readMediaData && item->mediaID() && item->mediaPath())
        reader.readMediaData(*item->mediaID(), *item->mediaPath());
    sharedPCCoreDataMgr()->updateMediaFile(item);
}

bool PCCoreDataMgr::isMediaFileSoftDeleted(const PCMediaFilePtr& item)
{
    return item && item->mediaRootID() && item->mediaRootID()->contains(softDeleteMark);
}
