#include "VLDatabase.h"

#include "VLResultSet.h"

#include <QDateTime>

#include <utility>

#include <sqlite3.h>

VLDatabase::VLDatabase() = default;

VLDatabase::~VLDatabase()
{
    close();
}

bool VLDatabase::open(const QString& path)
{
    close();
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    m_path = path;
    return true;
}

bool VLDatabase::openReadOnly(const QString& path)
{
    close();
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    m_path = path;
    return true;
}

void VLDatabase::close()
{
    if (!m_db)
        return;
    const QSet<VLResultSet*> open = std::exchange(m_resultSets, {});
    for (VLResultSet* rows : open)
        rows->close();
    for (const Cached& cached : std::as_const(m_statements))
        sqlite3_finalize(cached.statement);
    m_statements.clear();
    // An open transaction is rolled back by the close.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void VLDatabase::setBusyTimeout(int milliseconds)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

sqlite3_stmt* VLDatabase::prepared(const QString& sql, bool& cached)
{
    cached = false;
    if (!m_db)
        return nullptr;
    auto it = m_statements.find(sql);
    if (it != m_statements.end() && !it->inUse) {
        it->inUse = true;
        cached = true;
        return it->statement;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK
        || !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (it == m_statements.end()) {
        m_statements.insert(sql, Cached{statement, true});
        cached = true;
    }
    return statement;
}

void VLDatabase::release(const QString& sql, sqlite3_stmt* statement, bool cached)
{
    if (!statement)
        return;
    if (!cached) {
        // close_v2 keeps the connection until its last statement goes.
        sqlite3_finalize(statement);
        return;
    }
    // A cached statement that close() already finalized is left alone.
    const auto it = m_statements.find(sql);
    if (it == m_statements.end() || it->statement != statement)
        return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    it->inUse = false;
}

bool VLDatabase::bind(sqlite3_stmt* statement, const QVariantList& arguments)
{
    if (sqlite3_bind_parameter_count(statement) != arguments.size())
        return false;
    int position = 1;
    for (const QVariant& value : arguments) {
        int code = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            code = sqlite3_bind_null(statement, position);
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                code = sqlite3_bind_int64(statement, position, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                code = sqlite3_bind_double(statement, position, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                code = sqlite3_bind_blob64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                           SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime:
                code = sqlite3_bind_double(statement, position, double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0);
                break;
            default: {
                const QString text = value.toString();
                code = sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(char16_t)),
                                           SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (code != SQLITE_OK)
            return false;
        ++position;
    }
    return true;
}

bool VLDatabase::executeUpdate(const QString& sql, const QVariantList& arguments)
{
    bool cached = false;
    sqlite3_stmt* statement = prepared(sql, cached);
    if (!statement)
        return false;
    bool ok = bind(statement, arguments);
    if (ok) {
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        ok = code == SQLITE_DONE;
    }
    release(sql, statement, cached);
    return ok;
}

bool VLDatabase::executeStatements(const QString& sql)
{
    return m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<VLResultSet> VLDatabase::executeQuery(const QString& sql, const QVariantList& arguments)
{
    bool cached = false;
    sqlite3_stmt* statement = prepared(sql, cached);
    if (!statement)
        return nullptr;
    if (!bind(statement, arguments)) {
        release(sql, statement, cached);
        return nullptr;
    }
    std::unique_ptr<VLResultSet> rows(new VLResultSet(this, sql, statement, cached));
    m_resultSets.insert(rows.get());
    return rows;
}

bool VLDatabase::tableExists(const QString& table)
{
    const auto rows = executeQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                                   {table});
    return rows && rows->next();
}

bool VLDatabase::columnExists(const QString& column, const QString& table)
{
    const auto rows = executeQuery(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)"),
                                   {table, column});
    return rows && rows->next();
}

bool VLDatabase::beginTransaction()
{
    return executeUpdate(QStringLiteral("BEGIN DEFERRED"));
}

bool VLDatabase::beginImmediateTransaction()
{
    return executeUpdate(QStringLiteral("BEGIN IMMEDIATE"));
}

bool VLDatabase::commit()
{
    return executeUpdate(QStringLiteral("COMMIT"));
}

bool VLDatabase::rollback()
{
    return executeUpdate(QStringLiteral("ROLLBACK"));
}

bool VLDatabase::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

qint64 VLDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int VLDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

int VLDatabase::lastErrorCode() const
{
    return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
}

QString VLDatabase::lastErrorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database not open");
}
