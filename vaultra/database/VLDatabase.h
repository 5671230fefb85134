#pragma once
// One SQLite connection. Statements take "?" placeholders whose values are
// always bound, never pasted into the text; prepared statements are kept
// per text and reused. A connection belongs to one thread at a time: callers
// that share one serialise through VLDatabaseQueue or a lock of their own.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <QVariantList>

#include <QHash>
#include <QSet>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class VLResultSet;

// A statement of the cache by text; inUse while a result set holds it.
struct VLCachedStatement
{
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
};

// A statement run so often that looking its text up costs: made once (a
// static of its caller, living as long as the process), it names a slot in
// which every connection keeps the statement prepared on its first run.
class VLStatementKey
{
public:
    explicit VLStatementKey(QString sql);
    VLStatementKey(const VLStatementKey&) = delete;
    VLStatementKey& operator=(const VLStatementKey&) = delete;

    const QString& sql() const { return m_sql; }
    int slot() const { return m_slot; }

private:
    const QString m_sql;
    const int m_slot;
};

// The values of one run of a keyed statement, bound in placeholder order
// with the kinds executeUpdate gives QVariant values: whole numbers as
// integers, floating numbers as reals, texts as text (a null text as empty
// text), dates as real seconds since 1970, an absent optional as NULL.
class VLBindings
{
public:
    void bindNull();
    template<std::integral Integer>
    void bind(Integer value)
    {
        bindInteger(qint64(value));
    }
    void bind(double value);
    void bind(const QString& text);
    void bind(const QDateTime& date);
    template<class Value>
    void bind(const std::optional<Value>& value)
    {
        if (value)
            bind(*value);
        else
            bindNull();
    }

private:
    friend class VLDatabase;
    explicit VLBindings(sqlite3_stmt* statement) : m_statement(statement) {}
    void bindInteger(qint64 value);
    void check(int code);

    sqlite3_stmt* m_statement = nullptr;
    int m_position = 1;
    bool m_ok = true;
    // Texts are bound without a copy: their UTF-8 lives here until the step.
    QVarLengthArray<QByteArray, 32> m_texts;
};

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
    // The keyed statement with the values bindValues binds; YES on success,
    // NO also when it binds another number of values than the statement takes.
    bool executeUpdate(const VLStatementKey& statement, const std::function<void(VLBindings&)>& bindValues);
    // The keyed query, bound the same way, yields a row; NO also when it
    // cannot run.
    bool hasRow(const VLStatementKey& statement, const std::function<void(VLBindings&)>& bindValues);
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
    // The statement of the text; `entry` is its place in the cache, or
    // null for a statement of its own (the cached one being in use).
    sqlite3_stmt* prepared(const QString& sql, VLCachedStatement*& entry);
    bool bind(sqlite3_stmt* statement, const QVariantList& arguments);
    // The keyed statement, prepared in its slot on first use; null when it
    // does not prepare.
    sqlite3_stmt* keyedStatement(const VLStatementKey& key);
    // Binds the values to the keyed statement and steps it: to its end, or
    // once when a row is wanted (true when it gives one).
    bool runKeyed(const VLStatementKey& key, const std::function<void(VLBindings&)>& bindValues, bool rowWanted);
    void release(sqlite3_stmt* statement, VLCachedStatement* entry);

    sqlite3* m_db = nullptr;
    QString m_path;
    // Cached statements by text. Entries stay where they are while others
    // come, so a run releases its statement without looking the text up again.
    std::unordered_map<QString, VLCachedStatement> m_statements;
    // Keyed statements by their slot; null until first run.
    std::vector<sqlite3_stmt*> m_keyed;
    // Open result sets, cut loose by close().
    QSet<VLResultSet*> m_resultSets;
};
