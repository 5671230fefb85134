#pragma once
// A serial queue on one connection: every block runs alone, on the caller's
// thread, so a connection shared by threads is used by one at a time. A
// block that calls the queue again from inside runs at once (no deadlock).
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class VLDatabase;

class VLDatabaseQueue
{
public:
    // Opens the file; isOpen() tells whether that worked.
    explicit VLDatabaseQueue(const QString& path);
    ~VLDatabaseQueue();

    bool isOpen();
    // Nothing when the queue has no open connection.
    void inDatabase(const std::function<void(VLDatabase&)>& block);
    // In one transaction: committed unless the block sets rollback or a
    // statement of the commit fails. NO when it was rolled back or not run.
    bool inTransaction(const std::function<void(VLDatabase&, bool& rollback)>& block);
    void close();

private:
    std::recursive_mutex m_mutex;
    std::unique_ptr<VLDatabase> m_database;
};
