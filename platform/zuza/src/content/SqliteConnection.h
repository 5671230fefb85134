#pragma once
// One open connection to a provider's database and the state the content
// resolver keeps with it: what the statement being prepared may touch, and
// the step budget of the statements running on it. A connection serves one
// resolver (and the cursors it made) at a time; between uses it waits in
// the ConnectionPool.
#include "StatementCache.h"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zuza::content::detail {

// What a statement may touch, checked while it is prepared from text that
// may hold a caller's selection. Outside prepare() nothing is checked: SQLite
// prepares a statement again by itself (same text, already checked) when
// another connection has changed the schema, and that must not fail.
struct AuthorizerState {
    bool checking = false;
    bool anyRead = false;  // our own look at a table's columns
    std::set<std::string> readable;
    std::string writable;
};

struct QueryGuard {
    uint64_t budget = 0;
    uint64_t spent = 0;
    // The runs (statement, run number) open at the last check; a check that
    // finds none of them open starts counting afresh.
    std::vector<std::pair<sqlite3_stmt*, int>> runs;
    std::vector<std::pair<sqlite3_stmt*, int>> scratch;
    sqlite3* connection = nullptr;
};

struct SqliteConnection {
    sqlite3* raw = nullptr;
    std::string path;
    // The file the connection opened: a database file that a test or the
    // phone's owner deleted or replaced since is not read through it.
    dev_t device = 0;
    ino_t inode = 0;
    AuthorizerState authorizer;
    QueryGuard guard;
    StatementCache statements;
    // Table -> its column names, as last read.
    std::map<std::string, std::set<std::string>> columns;
};

} // namespace zuza::content::detail
