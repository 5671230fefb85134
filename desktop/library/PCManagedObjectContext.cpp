#include "PCManagedObjectContext.h"

#include "OBLError.h"
#include "PCWalCheckpointer.h"
#include "VLDatabase.h"

#include <sqlite3.h>

namespace {
const QString kStoreErrorDomain = QStringLiteral("PCCoreDataMgr");
}

PCManagedObjectContext::PCManagedObjectContext(const QString& storeFile, quint64 coordinator,
                                               int busyTimeoutMilliseconds)
    : m_database(std::make_unique<VLDatabase>()), m_coordinator(coordinator)
{
    if (!m_database->open(storeFile)) {
        m_database.reset();
        return;
    }
    m_database->setBusyTimeout(busyTimeoutMilliseconds);
    // WAL: a commit is durable against a crash of the process; a power loss
    // may take the last commits, never the file.
    m_database->executeStatements(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // A record's insert runs the change-count trigger, so each insert keeps
    // a statement journal; in a temporary file, every page split of an index
    // created, wrote and deleted a file (and on a disk mounted with discard,
    // deleting waits for the device). Kept in memory, it is a few pages.
    m_database->executeStatements(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // Only a checkpoint waits for the disk. A scan saves every few files;
    // at the default of 1,000 pages its checkpoints cost as much as its
    // reads. The log is still checkpointed, at 16 MB, mostly on a thread of
    // its own rather than in a save.
    m_checkpointer = std::make_unique<PCWalCheckpointer>(m_database->handle(), storeFile, 4000);
}

PCManagedObjectContext::~PCManagedObjectContext()
{
    close();
}

bool PCManagedObjectContext::isValid()
{
    const std::scoped_lock lock(m_mutex);
    return m_database != nullptr;
}

bool PCManagedObjectContext::beginChange(OBLError* error)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_database) {
        if (error)
            *error = OBLError(kStoreErrorDomain, 21, {{OBLError::localizedDescriptionKey, QStringLiteral("context closed")}});
        return false;
    }
    if (m_database->inTransaction())
        return true;
    if (m_database->beginImmediateTransaction())
        return true;
    if (error)
        *error = databaseError(*m_database);
    return false;
}

bool PCManagedObjectContext::hasChanges()
{
    const std::scoped_lock lock(m_mutex);
    return m_database && m_database->inTransaction();
}

bool PCManagedObjectContext::save(OBLError* error)
{
    const std::scoped_lock lock(m_mutex);
    if (!m_database || !m_database->inTransaction())
        return true;
    if (m_database->commit())
        return true;
    if (error)
        *error = databaseError(*m_database);
    m_database->rollback();
    return false;
}

void PCManagedObjectContext::rollback()
{
    const std::scoped_lock lock(m_mutex);
    if (m_database && m_database->inTransaction())
        m_database->rollback();
}

void PCManagedObjectContext::close()
{
    const std::scoped_lock lock(m_mutex);
    if (!m_database)
        return;
    rollback();
    m_checkpointer.reset();
    m_database.reset();
}

void PCManagedObjectContext::releaseCache()
{
    const std::scoped_lock lock(m_mutex);
    if (m_database && m_database->handle())
        sqlite3_db_release_memory(m_database->handle());
}

OBLError PCManagedObjectContext::databaseError(VLDatabase& database)
{
    return OBLError(kStoreErrorDomain, database.lastErrorCode(),
                    {{OBLError::localizedDescriptionKey, database.lastErrorMessage()}});
}
