#include "zuza/content/ContentResolver.h"

#include "ConnectionPool.h"
#include "ProviderDefinition.h"
#include "SqliteCursor.h"

#include "zuza/base/Log.h"
#include "zuza/content/FileStore.h"
#include "zuza/core/CancellationSignal.h"
#include "zuza/core/Context.h"
#include "zuza/system/PhoneRoot.h"
#include "zuza/system/SystemProperties.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace zuza::core {

using content::ContentProviderOperation;
using content::ContentProviderResult;
using content::ContentValues;
using content::detail::ProviderRoute;
using content::detail::ProviderDefinition;
using content::detail::AuthorizerState;
using content::detail::ConnectionPool;
using content::detail::QueryGuard;
using content::detail::SqliteConnection;

namespace {

constexpr const char* kTag = "zuza-content";

const ProviderDefinition* providerOf(const std::string& authority)
{
    static const ProviderDefinition* const kProviders[] = {&content::detail::mediaProviderDefinition(),
                                                     &content::detail::updaterProviderDefinition(),
                                                     &content::detail::contactsProviderDefinition(),
                                                     &content::detail::browserProviderDefinition(),
                                                     &content::detail::callLogProviderDefinition(),
                                                     &content::detail::smsProviderDefinition(),
                                                     &content::detail::calendarProviderDefinition()};
    for (const ProviderDefinition* provider : kProviders) {
        if (provider->authority == authority)
            return provider;
    }
    return nullptr;
}

struct Match {
    const ProviderDefinition* provider = nullptr;
    const ProviderRoute* route = nullptr;
    std::string database;
    std::vector<int64_t> numbers;
    // The URI up to the route's last table segment (where inserts add ids).
    net::Uri baseUri;
};

bool isNumber(const std::string& text)
{
    if (text.empty() || text.size() > 18)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isWord(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

bool matchUri(const net::Uri& uri, Match& match)
{
    if (uri.getScheme().string() != "content")
        return false;
    const ProviderDefinition* provider = providerOf(uri.getAuthority().string());
    if (!provider)
        return false;
    const std::vector<std::string> segments = uri.getPathSegments();
    for (const ProviderRoute& route : provider->routes) {
        if (route.pattern.size() != segments.size())
            continue;
        Match candidate;
        bool fits = true;
        for (size_t i = 0; i < segments.size() && fits; ++i) {
            const std::string& part = route.pattern[i];
            if (part == "*") {
                fits = isWord(segments[i]);
                if (candidate.database.empty())
                    candidate.database = segments[i];
            } else if (part == "#") {
                fits = isNumber(segments[i]);
                if (fits)
                    candidate.numbers.push_back(std::stoll(segments[i]));
            } else {
                fits = part == segments[i];
            }
        }
        if (!fits)
            continue;
        if (candidate.database.empty())
            candidate.database = provider->database;
        if (candidate.database.empty())
            continue;
        candidate.provider = provider;
        candidate.route = &route;
        candidate.baseUri = uri;
        match = candidate;
        return true;
    }
    return false;
}

std::string sqlName(const std::string& name)
{
    return "\"" + name + "\"";
}

// A caller's selection is one expression: no statement end, no comment that
// would swallow the clauses after it, and no parenthesis that closes one of
// ours.
bool isOneExpression(const std::string& text)
{
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (c == ';') {
            return false;
        } else if ((c == '-' && i + 1 < text.size() && text[i + 1] == '-')
                   || (c == '/' && i + 1 < text.size() && text[i + 1] == '*')) {
            return false;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return false;
        }
    }
    return depth == 0 && quote == 0;
}

int authorize(void* data, int action, const char* third, const char*, const char*, const char* trigger)
{
    const auto* state = static_cast<const AuthorizerState*>(data);
    if (!state->checking)
        return SQLITE_OK;
    const std::string table = third ? third : "";
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:  // our own batches; a caller's text is one expression
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_READ:
        return state->anyRead || state->readable.count(table) || (trigger && !state->writable.empty()) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Our own triggers keep the playlists in step.
        return !state->writable.empty() && (table == state->writable || trigger || table == "sqlite_sequence")
                   ? SQLITE_OK
                   : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

std::mutex& schemaMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& preparedDatabases()
{
    static std::set<std::string> paths;
    return paths;
}

// Every statement runs under a budget: a selection the authorizer accepts
// can still be a many-way self join, or build a huge value with SQL
// functions. The progress handler counts the virtual machine's steps while
// statements of the connection are running (steps of statements that overlap
// count together, so a cursor's rows are paid for by the query that made it)
// and stops them past the budget, or once the signal bound to the thread
// that runs them is cancelled (its client has gone, the service stops).
// SQLite then reports SQLITE_INTERRUPT: the query fails.
constexpr int kStepsPerCheck = 10000;
constexpr const char* kStepBudgetProperty = "zuza.content.max_query_steps";
constexpr uint64_t kDefaultStepBudget = 1000000000;
// No text or blob value beyond this, read, bound or built; and no statement
// text beyond this (a caller's selection is part of it).
constexpr int kMaxValueBytes = 16 * 1024 * 1024;
constexpr int kMaxStatementBytes = 1024 * 1024;

uint64_t stepBudget()
{
    const std::string text = system::SystemProperties::get(kStepBudgetProperty).string();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18)
        return kDefaultStepBudget;
    const uint64_t budget = std::stoull(text);
    return budget > 0 ? budget : kDefaultStepBudget;
}

int checkProgress(void* data)
{
    auto* guard = static_cast<QueryGuard*>(data);
    const core::CancellationSignal* signal = core::CancellationSignal::current();
    if (signal && signal->isCanceled()) {
        base::__zuza_glog__(kTag, 4, "the caller of a query has gone => stop the query");
        return 1;
    }
    guard->scratch.clear();
    bool continued = false;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(guard->connection, nullptr); statement;
         statement = sqlite3_next_stmt(guard->connection, statement)) {
        if (!sqlite3_stmt_busy(statement))
            continue;
        const std::pair<sqlite3_stmt*, int> run(statement, sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_RUN, 0));
        continued = continued || std::find(guard->runs.begin(), guard->runs.end(), run) != guard->runs.end();
        guard->scratch.push_back(run);
    }
    guard->runs.swap(guard->scratch);
    if (!continued)
        guard->spent = 0;
    guard->spent += kStepsPerCheck;
    if (guard->spent <= guard->budget)
        return 0;
    base::__zuza_glog__(kTag, 5, "a query ran over its budget of %llu steps => stop the query",
                        static_cast<unsigned long long>(guard->budget));
    return 1;
}

// Cursors may keep a connection past the resolver: it goes back to the pool
// once the last of them lets go. (Should making the shared pointer fail, the
// connection goes back at once.)
struct GiveBack {
    SqliteConnection* connection;
    void operator()(sqlite3*) const { ConnectionPool::shared().give(std::unique_ptr<SqliteConnection>(connection)); }
};

std::shared_ptr<sqlite3> sharedConnection(std::unique_ptr<SqliteConnection> connection)
{
    sqlite3* raw = connection->raw;
    return std::shared_ptr<sqlite3>(raw, GiveBack{connection.release()});
}

bool execute(sqlite3* connection, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    base::__zuza_glog__(kTag, 5, "SQL failed: %s (%s)", error ? error : "?", sql.c_str());
    sqlite3_free(error);
    return false;
}

// A new connection to the database at path, with its limits, budget and
// authorizer, and the provider's schema made on the process's first use.
std::unique_ptr<SqliteConnection> openConnection(const Match& match, const std::string& path,
                                                 const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    auto connection = std::make_unique<SqliteConnection>();
    connection->path = path;
    sqlite3*& raw = connection->raw;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr)
        != SQLITE_OK) {
        base::__zuza_glog__(kTag, 5, "cannot open the database %s", path.c_str());
        ConnectionPool::close(std::move(connection));
        return nullptr;
    }
    connection->guard.budget = stepBudget();
    connection->guard.connection = raw;
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(raw, SQLITE_LIMIT_SQL_LENGTH, kMaxStatementBytes);
    sqlite3_progress_handler(raw, kStepsPerCheck, checkProgress, &connection->guard);
    sqlite3_busy_timeout(raw, 10000);
    // A commit is not flushed to the disk: the write-ahead log keeps the
    // database whole through a crash of the process, and only the last
    // commits before a crash of the whole system could be lost. A flush at
    // every commit would make a request that records one row (a scanned
    // file) wait for the disk to write out everything else that is dirty on
    // it, a large upload just before it among others.
    execute(raw, "PRAGMA synchronous=NORMAL");
    {
        std::lock_guard lock(schemaMutex());
        if (!preparedDatabases().count(path)) {
            bool created = execute(raw, "PRAGMA journal_mode=WAL") && execute(raw, "BEGIN IMMEDIATE");
            for (const std::string& statement : match.provider->schema)
                created = created && execute(raw, statement);
            created = created && execute(raw, "COMMIT");
            if (!created) {
                execute(raw, "ROLLBACK");
                ConnectionPool::close(std::move(connection));
                return nullptr;
            }
            preparedDatabases().insert(path);
        }
    }
    sqlite3_set_authorizer(raw, authorize, &connection->authorizer);
    if (!ConnectionPool::identify(*connection)) {
        ConnectionPool::close(std::move(connection));
        return nullptr;
    }
    return connection;
}

} // namespace

class ContentResolver::Impl {
public:
    struct Database {
        std::shared_ptr<sqlite3> connection;
        // The connection's own state, which lives as long as the connection.
        SqliteConnection* state = nullptr;
        std::map<std::string, std::set<std::string>> columns;
        // Statements prepared (or taken from the connection's cache) and not
        // yet given back -> the key they go back under.
        std::unordered_map<sqlite3_stmt*, std::string> lent;
    };

    Database* open(const Match& match);
    const std::set<std::string>& columnsOf(Database& database, const std::string& table);
    // Whether the table has the column; a name the cached list lacks is
    // looked up again, since another connection may have changed the table.
    bool hasColumn(Database& database, const std::string& table, const std::string& column);
    sqlite3_stmt* prepare(Database& database, const std::string& sql, const AuthorizerState& allowed);
    // Gives a statement of prepare back for a later use of the same text.
    void release(Database& database, sqlite3_stmt* statement);
    // Hands a statement of prepare to a cursor: what gives it back when the
    // cursor is done with it.
    std::function<void(sqlite3_stmt*)> lend(Database& database, sqlite3_stmt* statement);
    bool bindArguments(sqlite3_stmt* statement, const base::StringArray* arguments,
                       const std::map<std::string, ContentValues::Value>& named);
    bool checkValues(Database& database, const std::string& table, const ContentValues& values);

    // Rows changed, -1 on failure.
    // The WHERE clause (with " WHERE ") and its named values.
    std::string whereClause(const Match& match, const base::String* selection,
                            std::map<std::string, ContentValues::Value>& named);
    bool sortClause(Database& database, const std::string& table, const std::string& sortOrder, std::string& sql);

    net::Uri insert(const Match& match, const ContentValues& values);
    int change(const Match& match, const ContentValues* values, const base::String* selection,
               const base::StringArray* arguments);
    // The provider's bookkeeping at the end of a write, in its transaction.
    bool afterWrite(Database& database, const Match& match);
    // One write with the provider's bookkeeping after it, in a transaction
    // of its own when the provider keeps any; ok tells a write that did what
    // it should.
    template <class Write, class Ok>
    auto writeOnce(const Match& match, Write write, Ok ok) -> decltype(write());

    std::map<std::string, Database> databases;
};

ContentResolver::Impl::Database* ContentResolver::Impl::open(const Match& match)
{
    const std::string root = system::PhoneRoot::getPath();
    if (root.empty())
        return nullptr;
    const std::string folder = root + "/data/databases/" + match.provider->authority;
    const std::string path = folder + "/" + match.database + ".db";
    auto found = databases.find(path);
    if (found != databases.end())
        return &found->second;
    std::unique_ptr<SqliteConnection> connection = ConnectionPool::shared().take(root, path);
    if (connection) {
        connection->guard.budget = stepBudget();
    } else {
        connection = openConnection(match, path, folder);
        if (!connection)
            return nullptr;
    }
    Database& database = databases[path];
    database.state = connection.get();
    database.connection = sharedConnection(std::move(connection));
    return &database;
}

const std::set<std::string>& ContentResolver::Impl::columnsOf(Database& database, const std::string& table)
{
    auto found = database.columns.find(table);
    if (found != database.columns.end())
        return found->second;
    std::set<std::string> names;
    AuthorizerState allowed;
    allowed.anyRead = true;
    sqlite3_stmt* statement = prepare(database, "SELECT * FROM " + sqlName(table) + " LIMIT 0", allowed);
    if (statement) {
        // Preparing uses the schema this connection last read; a step checks
        // it against the file and prepares again when another connection
        // has changed the table.
        sqlite3_step(statement);
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            names.insert(sqlite3_column_name(statement, i));
        release(database, statement);
    }
    // A table that cannot be read yet is not remembered as having no columns.
    if (names.empty()) {
        static const std::set<std::string> none;
        return none;
    }
    return database.columns[table] = std::move(names);
}

bool ContentResolver::Impl::hasColumn(Database& database, const std::string& table, const std::string& column)
{
    if (columnsOf(database, table).count(column))
        return true;
    database.columns.erase(table);
    return columnsOf(database, table).count(column) > 0;
}

sqlite3_stmt* ContentResolver::Impl::prepare(Database& database, const std::string& sql,
                                             const AuthorizerState& allowed)
{
    // The same text may be allowed different tables at different places: the
    // rules it was checked under are part of the key.
    std::string key = sql;
    key += '\0';
    key += allowed.anyRead ? '1' : '0';
    key += allowed.writable;
    for (const std::string& table : allowed.readable) {
        key += '\0';
        key += table;
    }
    if (sqlite3_stmt* kept = database.state->statements.take(key)) {
        database.lent.emplace(kept, std::move(key));
        return kept;
    }
    AuthorizerState& authorizer = database.state->authorizer;
    authorizer = allowed;
    authorizer.checking = true;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int result = sqlite3_prepare_v2(database.connection.get(), sql.c_str(), static_cast<int>(sql.size()),
                                          &statement, &tail);
    authorizer = AuthorizerState();
    if (result != SQLITE_OK || !statement) {
        base::__zuza_glog__(kTag, 5, "refused statement: %s (%s)", sql.c_str(),
                            sqlite3_errmsg(database.connection.get()));
        sqlite3_finalize(statement);
        return nullptr;
    }
    // Exactly one statement, whatever the caller's texts held.
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r') {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    database.lent.emplace(statement, std::move(key));
    return statement;
}

void ContentResolver::Impl::release(Database& database, sqlite3_stmt* statement)
{
    const auto found = database.lent.find(statement);
    if (found == database.lent.end()) {
        sqlite3_finalize(statement);
        return;
    }
    database.state->statements.give(found->second, statement);
    database.lent.erase(found);
}

std::function<void(sqlite3_stmt*)> ContentResolver::Impl::lend(Database& database, sqlite3_stmt* statement)
{
    const auto found = database.lent.find(statement);
    if (found == database.lent.end())
        return {};
    // The cursor keeps the connection, and so its cache, alive.
    content::detail::StatementCache* cache = &database.state->statements;
    std::function<void(sqlite3_stmt*)> giveBack = [cache, key = std::move(found->second)](sqlite3_stmt* kept) {
        cache->give(key, kept);
    };
    database.lent.erase(found);
    return giveBack;
}

bool ContentResolver::Impl::bindArguments(sqlite3_stmt* statement, const base::StringArray* arguments,
                                          const std::map<std::string, ContentValues::Value>& named)
{
    size_t next = 0;
    const int count = sqlite3_bind_parameter_count(statement);
    for (int index = 1; index <= count; ++index) {
        const char* name = sqlite3_bind_parameter_name(statement, index);
        int result = SQLITE_OK;
        if (name && name[0] == ':') {
            auto found = named.find(name);
            if (found == named.end())
                return false;
            const ContentValues::Value& value = found->second;
            if (const auto* text = std::get_if<std::string>(&value))
                result = sqlite3_bind_text(statement, index, text->c_str(), static_cast<int>(text->size()),
                                           SQLITE_TRANSIENT);
            else if (const auto* number = std::get_if<int64_t>(&value))
                result = sqlite3_bind_int64(statement, index, *number);
            else if (const auto* blob = std::get_if<ContentValues::Blob>(&value))
                result = sqlite3_bind_blob64(statement, index, blob->data(), blob->size(), SQLITE_TRANSIENT);
            else
                result = sqlite3_bind_null(statement, index);
        } else if (name) {
            // "?NNN", "@x", "$x" in a caller's selection: not ours to fill.
            return false;
        } else if (arguments && next < arguments->size()) {
            const std::string& text = (*arguments)[next++].string();
            result = sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK)
            return false;
    }
    // More arguments than places for them is the caller's mistake.
    return !arguments || next == arguments->size();
}

bool ContentResolver::Impl::checkValues(Database& database, const std::string& table, const ContentValues& values)
{
    for (const auto& entry : values.entries()) {
        if (!hasColumn(database, table, entry.first)) {
            base::__zuza_glog__(kTag, 5, "no column %s in %s", entry.first.c_str(), table.c_str());
            return false;
        }
    }
    return true;
}

std::string ContentResolver::Impl::whereClause(const Match& match, const base::String* selection,
                                               std::map<std::string, ContentValues::Value>& named)
{
    std::vector<std::string> terms;
    // The caller's selection first, so that its "?" are the first places.
    if (selection && !selection->trim().isEmpty())
        terms.push_back("(" + selection->string() + ")");
    for (size_t i = 0; i < match.route->fixedValues.size(); ++i) {
        const std::string name = ":zf" + std::to_string(i);
        terms.push_back(sqlName(match.route->fixedValues[i].column) + " = " + name);
        named[name] = match.route->fixedValues[i].value;
    }
    for (size_t i = 0; i < match.route->numberColumns.size() && i < match.numbers.size(); ++i) {
        const std::string name = ":zn" + std::to_string(i);
        terms.push_back(sqlName(match.route->numberColumns[i]) + " = " + name);
        named[name] = match.numbers[i];
    }
    std::string clause;
    for (const std::string& term : terms)
        clause += (clause.empty() ? " WHERE " : " AND ") + term;
    return clause;
}

// "col [ASC|DESC], ... [LIMIT n] [OFFSET m]" with columns of the table.
bool ContentResolver::Impl::sortClause(Database& database, const std::string& table, const std::string& sortOrder,
                                       std::string& sql)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : sortOrder + " ") {
        if (c == ' ' || c == '\t' || c == '\n' || c == ',') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
            if (c == ',')
                tokens.push_back(",");
        } else {
            token += c;
        }
    }
    auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return text;
    };
    std::string order;
    size_t at = 0;
    bool expectColumn = true;
    while (at < tokens.size()) {
        const std::string word = upper(tokens[at]);
        if (word == "LIMIT" || word == "OFFSET")
            break;
        if (expectColumn) {
            if (!hasColumn(database, table, tokens[at]))
                return false;
            order += (order.empty() ? "" : ", ") + sqlName(tokens[at]);
            expectColumn = false;
        } else if (word == "ASC" || word == "DESC") {
            order += " " + word;
        } else if (tokens[at] == ",") {
            expectColumn = true;
        } else {
            return false;
        }
        ++at;
    }
    if (expectColumn && !order.empty())
        return false;
    std::string limit = "-1";
    std::string offset;
    if (at < tokens.size() && upper(tokens[at]) == "LIMIT") {
        if (at + 1 >= tokens.size() || !isNumber(tokens[at + 1]))
            return false;
        limit = tokens[at + 1];
        at += 2;
    }
    if (at < tokens.size() && upper(tokens[at]) == "OFFSET") {
        if (at + 1 >= tokens.size() || !isNumber(tokens[at + 1]))
            return false;
        offset = tokens[at + 1];
        at += 2;
    }
    if (at != tokens.size())
        return false;
    sql.clear();
    if (!order.empty())
        sql += " ORDER BY " + order;
    // SQLite knows OFFSET only after a LIMIT: an offset alone pages from
    // there to the end.
    if (limit != "-1" || !offset.empty())
        sql += " LIMIT " + limit;
    if (!offset.empty())
        sql += " OFFSET " + offset;
    return true;
}

net::Uri ContentResolver::Impl::insert(const Match& match, const ContentValues& values)
{
    if (!match.route->pattern.empty() && match.route->pattern.back() == "#"
        && match.route->numberColumns.size() == match.numbers.size()
        && match.route->numberColumns.back() == "_id")
        return net::Uri::EMPTY();
    Database* database = open(match);
    if (!database || !checkValues(*database, match.route->writeTable, values))
        return net::Uri::EMPTY();
    std::map<std::string, ContentValues::Value> named;
    std::string columns;
    std::string places;
    auto add = [&](const std::string& column, const ContentValues::Value& value) {
        const std::string name = ":zv" + std::to_string(named.size());
        columns += (columns.empty() ? "" : ", ") + sqlName(column);
        places += (places.empty() ? "" : ", ") + name;
        named[name] = value;
    };
    for (const auto& [column, value] : values.entries()) {
        bool fixed = false;
        for (const auto& fixedValue : match.route->fixedValues)
            fixed = fixed || column == fixedValue.column;
        for (const auto& numberColumn : match.route->numberColumns)
            fixed = fixed || column == numberColumn;
        if (!fixed)
            add(column, value);
    }
    for (const auto& fixedValue : match.route->fixedValues)
        add(fixedValue.column, fixedValue.value);
    for (size_t i = 0; i < match.route->numberColumns.size() && i < match.numbers.size(); ++i)
        add(match.route->numberColumns[i], match.numbers[i]);
    const std::string sql = columns.empty()
                                ? "INSERT INTO " + sqlName(match.route->writeTable) + " DEFAULT VALUES"
                                : "INSERT INTO " + sqlName(match.route->writeTable) + " (" + columns + ") VALUES ("
                                      + places + ")";
    AuthorizerState allowed;
    allowed.writable = match.route->writeTable;
    sqlite3_stmt* statement = prepare(*database, sql, allowed);
    if (!statement)
        return net::Uri::EMPTY();
    const bool done = bindArguments(statement, nullptr, named) && sqlite3_step(statement) == SQLITE_DONE;
    const sqlite3_int64 row = sqlite3_last_insert_rowid(database->connection.get());
    release(*database, statement);
    if (!done)
        return net::Uri::EMPTY();
    return match.baseUri.buildUpon(std::to_string(row));
}

int ContentResolver::Impl::change(const Match& match, const ContentValues* values, const base::String* selection,
                                  const base::StringArray* arguments)
{
    Database* database = open(match);
    if (!database || (selection && !isOneExpression(selection->string())))
        return -1;
    if (values && (values->isEmpty() || !checkValues(*database, match.route->writeTable, *values)))
        return -1;
    std::map<std::string, ContentValues::Value> named;
    const std::string where = whereClause(match, selection, named);
    std::string sql;
    if (values) {
        std::string assignments;
        size_t index = 0;
        for (const auto& [column, value] : values->entries()) {
            const std::string name = ":zv" + std::to_string(index++);
            assignments += (assignments.empty() ? "" : ", ") + sqlName(column) + " = " + name;
            named[name] = value;
        }
        sql = "UPDATE " + sqlName(match.route->writeTable) + " SET " + assignments + where;
    } else {
        sql = "DELETE FROM " + sqlName(match.route->writeTable) + where;
    }
    AuthorizerState allowed;
    allowed.writable = match.route->writeTable;
    allowed.readable = {match.route->writeTable};
    sqlite3_stmt* statement = prepare(*database, sql, allowed);
    if (!statement)
        return -1;
    const bool done = bindArguments(statement, arguments, named) && sqlite3_step(statement) == SQLITE_DONE;
    const int changed = sqlite3_changes(database->connection.get());
    release(*database, statement);
    return done ? changed : -1;
}

bool ContentResolver::Impl::afterWrite(Database& database, const Match& match)
{
    for (const std::string& statement : match.provider->afterWrite) {
        if (!execute(database.connection.get(), statement))
            return false;
    }
    return true;
}

template <class Write, class Ok>
auto ContentResolver::Impl::writeOnce(const Match& match, Write write, Ok ok) -> decltype(write())
{
    using Result = decltype(write());
    if (match.provider->afterWrite.empty())
        return write();
    Database* database = open(match);
    if (!database || !execute(database->connection.get(), "BEGIN IMMEDIATE"))
        return Result();
    Result result = write();
    if (!ok(result) || !afterWrite(*database, match) || !execute(database->connection.get(), "COMMIT")) {
        execute(database->connection.get(), "ROLLBACK");
        return ok(result) ? Result() : result;
    }
    return result;
}

ContentResolver::ContentResolver() : impl(std::make_unique<Impl>()) {}

ContentResolver::~ContentResolver() = default;

storage::Cursor* ContentResolver::queryN(const net::Uri& uri, const base::StringArray* projection,
                                         const base::String* selection, const base::StringArray* selectionArgs,
                                         const base::String* sortOrder)
{
    Match match;
    if (!matchUri(uri, match))
        return nullptr;
    Impl::Database* database = impl->open(match);
    if (!database)
        return nullptr;
    const std::string& table = match.route->readTable;
    std::string columns;
    if (projection && projection->size() > 0) {
        for (const base::String& column : *projection) {
            if (!impl->hasColumn(*database, table, column.string())) {
                base::__zuza_glog__(kTag, 5, "no column %s in %s", column.string().c_str(), table.c_str());
                return nullptr;
            }
            columns += (columns.empty() ? "" : ", ") + sqlName(column.string());
        }
    } else {
        columns = "*";
    }
    if (selection && !isOneExpression(selection->string())) {
        base::__zuza_glog__(kTag, 5, "refused selection: %s", selection->string().c_str());
        return nullptr;
    }
    std::string order;
    if (sortOrder && !sortOrder->trim().isEmpty() && !impl->sortClause(*database, table, sortOrder->string(), order)) {
        base::__zuza_glog__(kTag, 5, "refused sort order: %s", sortOrder->string().c_str());
        return nullptr;
    }
    std::map<std::string, ContentValues::Value> named;
    const std::string sql =
        "SELECT " + columns + " FROM " + sqlName(table) + impl->whereClause(match, selection, named) + order;
    AuthorizerState allowed;
    allowed.readable.insert(match.route->readableTables.begin(), match.route->readableTables.end());
    sqlite3_stmt* statement = impl->prepare(*database, sql, allowed);
    if (!statement)
        return nullptr;
    if (!impl->bindArguments(statement, selectionArgs, named)) {
        base::__zuza_glog__(kTag, 5, "selection arguments do not fit: %s", sql.c_str());
        impl->release(*database, statement);
        return nullptr;
    }
    // The first row is fetched here: a query that fails or is stopped before
    // it has one is a query that gave no cursor, not an empty result.
    const int first = sqlite3_step(statement);
    if (first != SQLITE_ROW && first != SQLITE_DONE) {
        base::__zuza_glog__(kTag, 5, "query of %s failed: %s", table.c_str(),
                            sqlite3_errmsg(database->connection.get()));
        impl->release(*database, statement);
        return nullptr;
    }
    return new content::detail::SqliteCursor(database->connection, statement, first == SQLITE_ROW,
                                             impl->lend(*database, statement));
}

net::Uri ContentResolver::insert(const net::Uri& uri, const ContentValues& values)
{
    Match match;
    if (!matchUri(uri, match))
        return net::Uri::EMPTY();
    return impl->writeOnce(
        match, [&] { return impl->insert(match, values); }, [](const net::Uri& added) { return !added.isEmpty(); });
}

int ContentResolver::update(const net::Uri& uri, const ContentValues& values, const base::String* selection,
                            const base::StringArray* selectionArgs)
{
    Match match;
    if (!matchUri(uri, match))
        return 0;
    return std::max(0, impl->writeOnce(
                           match, [&] { return impl->change(match, &values, selection, selectionArgs); },
                           [](int changed) { return changed >= 0; }));
}

int ContentResolver::deleteData(const net::Uri& uri, const base::String* selection,
                                const base::StringArray* selectionArgs)
{
    Match match;
    if (!matchUri(uri, match))
        return 0;
    return std::max(0, impl->writeOnce(
                           match, [&] { return impl->change(match, nullptr, selection, selectionArgs); },
                           [](int changed) { return changed >= 0; }));
}

int ContentResolver::bulkInsert(const net::Uri& uri, const std::vector<ContentValues>& rows)
{
    Match match;
    if (!matchUri(uri, match))
        return 0;
    Impl::Database* database = impl->open(match);
    if (!database || !execute(database->connection.get(), "BEGIN IMMEDIATE"))
        return 0;
    for (const ContentValues& row : rows) {
        if (impl->insert(match, row).isEmpty()) {
            execute(database->connection.get(), "ROLLBACK");
            return 0;
        }
    }
    if (!impl->afterWrite(*database, match) || !execute(database->connection.get(), "COMMIT")) {
        execute(database->connection.get(), "ROLLBACK");
        return 0;
    }
    return static_cast<int>(rows.size());
}

std::vector<ContentProviderResult> ContentResolver::applyBatch(
    const base::String& authority, const std::vector<std::unique_ptr<ContentProviderOperation>>& operations)
{
    std::vector<Match> matches;
    for (const auto& operation : operations) {
        Match match;
        if (!operation || !matchUri(operation->getUri(), match) || match.provider->authority != authority.string()
            || (!matches.empty() && match.database != matches.front().database))
            return {};
        matches.push_back(match);
    }
    if (matches.empty())
        return {};
    Impl::Database* database = impl->open(matches.front());
    if (!database || !execute(database->connection.get(), "BEGIN IMMEDIATE"))
        return {};
    std::vector<ContentProviderResult> results;
    for (size_t i = 0; i < operations.size(); ++i) {
        const ContentProviderOperation& operation = *operations[i];
        ContentProviderResult result;
        bool done = false;
        const base::String selectionText(operation.getSelection().value_or(std::string()));
        const base::String* selection = operation.getSelection() ? &selectionText : nullptr;
        // Selection arguments and back references to earlier inserts.
        if (operation.hasArgumentsOrBackReferences()) {
            ContentValues values;
            const base::StringArray* arguments = operation.getSelectionArgs() ? &*operation.getSelectionArgs() : nullptr;
            if (operation.resolveValues(results, values)) {
                if (operation.getKind() == ContentProviderOperation::Kind::Insert) {
                    result.uri = impl->insert(matches[i], values);
                    done = !result.uri.isEmpty();
                } else {
                    const bool update = operation.getKind() == ContentProviderOperation::Kind::Update;
                    result.count = impl->change(matches[i], update ? &values : nullptr, selection, arguments);
                    done = result.count >= 0;
                }
            }
            if (!done) {
                execute(database->connection.get(), "ROLLBACK");
                return {};
            }
            results.push_back(result);
            continue;
        }
        switch (operation.getKind()) {
        case ContentProviderOperation::Kind::Insert:
            result.uri = impl->insert(matches[i], operation.getValues());
            done = !result.uri.isEmpty();
            break;
        case ContentProviderOperation::Kind::Update:
            result.count = impl->change(matches[i], &operation.getValues(), selection, nullptr);
            done = result.count >= 0;
            break;
        case ContentProviderOperation::Kind::Delete:
            result.count = impl->change(matches[i], nullptr, selection, nullptr);
            done = result.count >= 0;
            break;
        }
        if (!done) {
            execute(database->connection.get(), "ROLLBACK");
            return {};
        }
        results.push_back(result);
    }
    if (!impl->afterWrite(*database, matches.front()) || !execute(database->connection.get(), "COMMIT")) {
        execute(database->connection.get(), "ROLLBACK");
        return {};
    }
    return results;
}

ContentResolver* Context::getContentResolverN() const
{
    return new ContentResolver();
}

} // namespace zuza::core

namespace zuza::content {

storage::Cursor* FileStore::getN(const net::Uri& uri, const base::StringArray* projection,
                                 const base::String* selection, const base::StringArray* selectionArgs,
                                 const base::String* sortOrder) const
{
    // Only the file table answers here, whatever URI is given.
    if (uri.getAuthority().string() != "media" || uri.getPathSegments().size() < 2
        || uri.getPathSegments()[1] != "file")
        return nullptr;
    core::ContentResolver resolver;
    return resolver.queryN(uri, projection, selection, selectionArgs, sortOrder);
}

} // namespace zuza::content
