#pragma once
// One thread's working context on the media store: its own connection to
// the store file. The first change opens a write transaction, which holds
// the store's write lock until save() commits it (other threads see the
// changes only then) or the context goes (rolled back). Reads on the context
// see its own unsaved changes. A context is used by its own thread; its lock
// lets the manager save and close it at quit.
#include <QString>

#include <memory>
#include <mutex>

class OBLError;
class PCWalCheckpointer;
class VLDatabase;

class PCManagedObjectContext
{
public:
    // Opens a connection to the store file; isValid() tells whether it worked.
    PCManagedObjectContext(const QString& storeFile, quint64 coordinator, int busyTimeoutMilliseconds);
    ~PCManagedObjectContext();
    PCManagedObjectContext(const PCManagedObjectContext&) = delete;
    PCManagedObjectContext& operator=(const PCManagedObjectContext&) = delete;

    // The manager that made it; contexts of another manager are not its own.
    quint64 coordinator() const { return m_coordinator; }
    bool isValid();

    // Hold the lock while using database(); null once closed.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }
    VLDatabase* database() { return m_database.get(); }

    // Opens the write transaction at the first change; NO with an error when
    // the store's write lock is not had within the busy timeout.
    bool beginChange(OBLError* error);
    bool hasChanges();
    // Commits; YES when there was nothing to commit. A failed commit is
    // rolled back and reported.
    bool save(OBLError* error);
    void rollback();
    // Rolls back what is unsaved and closes the connection.
    void close();
    // Gives the pages the connection caches back to the heap; they are read
    // again when next wanted.
    void releaseCache();

    static OBLError databaseError(VLDatabase& database);

private:
    std::recursive_mutex m_mutex;
    std::unique_ptr<VLDatabase> m_database;
    // While the connection is open; goes before it closes.
    std::unique_ptr<PCWalCheckpointer> m_checkpointer;
    quint64 m_coordinator = 0;
};

using PCContextPtr = std::shared_ptr<PCManagedObjectContext>;
