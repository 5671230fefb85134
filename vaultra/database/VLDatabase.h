#pragma once
// One SQLite connection. Statements take "?" placeholders whose values are
// always bound, never pasted into the text; prepared statements are kept
// per text and reused. A connection belongs to one thread at a time: callers
// that share one serialise through VLDatabaseQueue or a lock of their own.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <QHash>
#include <QSet>

struct sqlite3;
struct sqlite3_stmt;
class VLResultSet;

class VLDatabase
{
public:
    VLDatabase();
    ~VLDatabase();
    VLDatabase(const VLDatabase&) = delete;
    VLDatabase& operator=(const VLDatabase&) = delete;

    // Opens the file, creating it when absent. A file that is not a database
    // shows only at the first statement (SQLite reads lazily): callers that
    // must know run one (the stores check their schema).
    bool open(const QString& path);
    // Opens an existing file for reading only; false when it is missing.
    bool openReadOnly(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }

    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(int milliseconds);

    // YES on success. Values bind by kind: null or invalid as NULL, whole
    // numbers and Booleans as integers, floating numbers as reals, texts as
    // text, byte arrays as blobs, dates as real seconds since 1970.
    bool executeUpdate(const QString& sql, const QVariantList& arguments = {});
    // Several statements without arguments (a schema); YES when all ran.
    bool executeStatements(const QString& sql);
    // Null when the statement does not prepare or bind. The result set holds
    // the connection's statement until it is closed or destroyed; a text
    // that is already in use gets a statement of its own.
    std::unique_ptr<VLResultSet> executeQuery(const QString& sql, const QVariantList& arguments = {});

    bool tableExists(const QString& table);
    bool columnExists(const QString& column, const QString& table);

    bool beginTransaction();          // deferred: the write lock at the first write
    bool beginImmediateTransaction(); // the write lock now
    bool commit();
    bool rollback();
    bool inTransaction() const;

    qint64 lastInsertRowId() const;
    int changes() const;
    int lastErrorCode() const;
    QString lastErrorMessage() const;

    sqlite3* handle() const { return m_db; }

private:
    friend class VLResultSet;
    sqlite3_stmt* prepared(const QString& sql, bool& cached);
    bool bind(sqlite3_stmt* statement, const QVariantList& arguments);
    void release(const QString& sql, sqlite3_stmt* statement, bool cached);

    sqlite3* m_db = nullptr;
    QString m_path;
    // Cached statements by text; the flag marks one a result set holds.
    struct Cached
    {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    QHash<QString, Cached> m_statements;
    // Open result sets, cut loose by close().
    QSet<VLResultSet*> m_resultSets;
};
