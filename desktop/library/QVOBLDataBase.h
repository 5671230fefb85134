#pragma once
// A library database on the database library's serial queue: every use runs
// alone on the queue. Made without a path it has no queue, and every block
// handed to it is dropped. A subclass builds its schema in createDB(), which
// runs only for a file that did not exist before initWithPath().
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class OBLError;
class VLDatabase;
class VLDatabaseQueue;

// The schema version of a library database (table tDBVersion).
struct QVDBVersion
{
    qint32 major = 0;
    qint32 minor = 0;
    qint32 build = 0;
    qint32 revision = 0;
    friend bool operator==(const QVDBVersion&, const QVDBVersion&) = default;
};

class QVOBLDataBase
{
public:
    using Block = std::function<void(VLDatabase& db)>;
    using TransactionBlock = std::function<void(VLDatabase& db, bool* rollback)>;

    QVOBLDataBase();
    virtual ~QVOBLDataBase();
    QVOBLDataBase(const QVOBLDataBase&) = delete;
    QVOBLDataBase& operator=(const QVOBLDataBase&) = delete;

    // Opens the queue on the path (the file is made when absent) and builds
    // the schema of a file that did not exist. NO for an empty path or when
    // the file does not open.
    bool initWithPath(const QString& path);
    virtual void createDB(VLDatabaseQueue& queue);

    QString path() const;
    VLDatabaseQueue* queue() const;

    void inDatabase(const Block& block);
    // NO when the block did not run or the transaction was rolled back.
    bool inTransaction(const TransactionBlock& block);
    bool inDeferredTransaction(const TransactionBlock& block);
    // Inside a savepoint of the queue's connection, so it nests inside a
    // running transaction; the error is the database's when the savepoint
    // could not be made or released, else empty.
    OBLError inSavePoint(const TransactionBlock& block);

    static QVariant bindInt(qint32 value) { return QVariant(value); }
    static QVariant bindDouble(double value) { return QVariant(value); }
    static QVariant bindBool(bool value) { return QVariant(value); }
    static QVariant bindDate(const QDateTime& date);
    static QDateTime unbindDate(double seconds);
    // 'x1','x2','x3' for use inside IN (...); null for none. Quotes inside an
    // ID are doubled, so the text stays one list of literals.
    static QString getInStringForSQLWith(const QStringList& ids);

private:
    bool runTransaction(const char* begin, const TransactionBlock& block);

    // Guards the initialisation. The queue is read without it: blocks run
    // under the queue's own lock and may reach the queue again.
    mutable std::recursive_mutex m_lock;
    QString m_path;
    std::unique_ptr<VLDatabaseQueue> m_queue;
    std::atomic<VLDatabaseQueue*> m_openQueue{nullptr};
    int m_savePointDepth = 0;
};
