#include "VLDatabase.h"

#include "VLDatabaseFaults.h"
#include "VLResultSet.h"
#include "VLWalWrites.h"

#include <QDateTime>
#include <QStringView>

#include <atomic>
#include <utility>

#include <sqlite3.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

std::atomic<int> nextStatementSlot{0};

bool hasLoneSurrogate(const QString& text)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Every text bound is scanned: eight units at a time, the few with any
    // surrogate checked closely.
    const __m128i surrogateBits = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, surrogateBits), surrogate)) != 0)
            return !QStringView(text).isValidUtf16();
    }
#endif
    for (; i < size; ++i) {
        if ((units[i] & 0xF800) == 0xD800)
            return !QStringView(text).isValidUtf16();
    }
    return false;
}

// SQLite keeps texts as UTF-8 here: handed over as UTF-8 (Qt's conversion
// is the faster one) they need no conversion of SQLite's. A text with a lone
// surrogate, which the two conversions treat differently, goes as UTF-16 so
// that it is stored as it always was. With `keep` the bytes live there until
// the step and are not copied again.
int bindTextValue(sqlite3_stmt* statement, int position, const QString& text, QByteArray* keep)
{
    if (hasLoneSurrogate(text))
        return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    QByteArray utf8 = text.toUtf8();
    // A null array's constData() is still "", so a null text binds as empty text, not NULL.
    if (!keep)
        return sqlite3_bind_text64(statement, position, utf8.constData(), sqlite3_uint64(utf8.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    *keep = std::move(utf8);
    return sqlite3_bind_text64(statement, position, keep->constData(), sqlite3_uint64(keep->size()), SQLITE_STATIC,
                               SQLITE_UTF8);
}

double secondsSince1970(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

// A statement kept for reuse; null when the text does not prepare.
sqlite3_stmt* preparePersistent(sqlite3* db, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK
        || !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

// Steps an update through whatever rows it yields; YES when it finished.
bool stepToEnd(sqlite3_stmt* statement)
{
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    return code == SQLITE_DONE;
}

} // namespace

VLStatementKey::VLStatementKey(QString sql) : m_sql(std::move(sql)), m_slot(nextStatementSlot.fetch_add(1)) {}

void VLBindings::check(int code)
{
    m_ok = m_ok && code == SQLITE_OK;
    ++m_position;
}

void VLBindings::bindNull()
{
    check(sqlite3_bind_null(m_statement, m_position));
}

void VLBindings::bindInteger(qint64 value)
{
    check(sqlite3_bind_int64(m_statement, m_position, value));
}

void VLBindings::bind(double value)
{
    check(sqlite3_bind_double(m_statement, m_position, value));
}

void VLBindings::bind(const QString& text)
{
    m_texts.append(QByteArray());
    check(bindTextValue(m_statement, m_position, text, &m_texts.back()));
}

void VLBindings::bind(const QDateTime& date)
{
    check(sqlite3_bind_double(m_statement, m_position, secondsSince1970(date)));
}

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
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                     VLWalWrites::vfsName());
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
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                     VLWalWrites::vfsName());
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
    for (const auto& [sql, cached] : m_statements)
        sqlite3_finalize(cached.statement);
    m_statements.clear();
    for (sqlite3_stmt* statement : m_keyed)
        sqlite3_finalize(statement);
    m_keyed.clear();
    // An open transaction is rolled back by the close.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void VLDatabase::setBusyTimeout(int milliseconds)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

sqlite3_stmt* VLDatabase::prepared(const QString& sql, VLCachedStatement*& entry)
{
    entry = nullptr;
    if (!m_db)
        return nullptr;
    auto it = m_statements.find(sql);
    if (it != m_statements.end() && !it->second.inUse) {
        it->second.inUse = true;
        entry = &it->second;
        return it->second.statement;
    }
    sqlite3_stmt* statement = preparePersistent(m_db, sql);
    if (!statement)
        return nullptr;
    if (it == m_statements.end())
        entry = &m_statements.emplace(sql, VLCachedStatement{statement, true}).first->second;
    return statement;
}

void VLDatabase::release(sqlite3_stmt* statement, VLCachedStatement* entry)
{
    if (!statement)
        return;
    if (!entry) {
        // close_v2 keeps the connection until its last statement goes.
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    entry->inUse = false;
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
                code = sqlite3_bind_double(statement, position, secondsSince1970(value.toDateTime()));
                break;
            case QMetaType::QString:
                code = bindTextValue(statement, position, *static_cast<const QString*>(value.constData()), nullptr);
                break;
            default:
                code = bindTextValue(statement, position, value.toString(), nullptr);
                break;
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
    if (VLDatabaseFaults::shouldFail(sql))
        return false;
    VLCachedStatement* entry = nullptr;
    sqlite3_stmt* statement = prepared(sql, entry);
    if (!statement)
        return false;
    const bool ok = bind(statement, arguments) && stepToEnd(statement);
    release(statement, entry);
    return ok;
}

sqlite3_stmt* VLDatabase::keyedStatement(const VLStatementKey& key)
{
    if (!m_db)
        return nullptr;
    if (size_t(key.slot()) >= m_keyed.size())
        m_keyed.resize(size_t(key.slot()) + 1, nullptr);
    sqlite3_stmt*& statement = m_keyed[size_t(key.slot())];
    if (!statement)
        statement = preparePersistent(m_db, key.sql());
    return statement;
}

bool VLDatabase::runKeyed(const VLStatementKey& key, const std::function<void(VLBindings&)>& bindValues,
                          bool rowWanted)
{
    if (VLDatabaseFaults::shouldFail(key.sql()))
        return false;
    sqlite3_stmt* statement = keyedStatement(key);
    if (!statement)
        return false;
    VLBindings bindings(statement);
    if (bindValues)
        bindValues(bindings);
    const bool ok = bindings.m_ok && bindings.m_position - 1 == sqlite3_bind_parameter_count(statement)
                    && (rowWanted ? sqlite3_step(statement) == SQLITE_ROW : stepToEnd(statement));
    // The bound texts go with `bindings`: nothing may point at them after this.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

bool VLDatabase::executeUpdate(const VLStatementKey& key, const std::function<void(VLBindings&)>& bindValues)
{
    return runKeyed(key, bindValues, false);
}

bool VLDatabase::hasRow(const VLStatementKey& key, const std::function<void(VLBindings&)>& bindValues)
{
    return runKeyed(key, bindValues, true);
}

bool VLDatabase::executeStatements(const QString& sql)
{
    return m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::unique_ptr<VLResultSet> VLDatabase::executeQuery(const QString& sql, const QVariantList& arguments)
{
    VLCachedStatement* entry = nullptr;
    sqlite3_stmt* statement = prepared(sql, entry);
    if (!statement)
        return nullptr;
    if (!bind(statement, arguments)) {
        release(statement, entry);
        return nullptr;
    }
    std::unique_ptr<VLResultSet> rows(new VLResultSet(this, statement, entry));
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
