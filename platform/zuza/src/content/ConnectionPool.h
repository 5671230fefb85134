#pragma once
// Open database connections that no resolver uses at the moment, so that a
// query need not open, configure and read the schema of its database anew.
// A connection is taken by one resolver and given back once the resolver
// and every cursor it made have let go of it; it is handed out again only
// for the same database file (same path, same file on disk) and only while
// the phone root it lies in is the one open.
#include "SqliteConnection.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zuza::content::detail {

class ConnectionPool {
public:
    static ConnectionPool& shared();

    ConnectionPool() = default;
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // An idle connection to the database at path (below root), or null.
    std::unique_ptr<SqliteConnection> take(const std::string& root, const std::string& path);
    // Keeps the connection for a later take when it is clean (no running
    // statement, no open transaction), else closes it.
    void give(std::unique_ptr<SqliteConnection> connection);

    static void close(std::unique_ptr<SqliteConnection> connection);
    // Notes the file the connection's path names now; false when there is none.
    static bool identify(SqliteConnection& connection);

private:
    // Two for each database of a phone root. Each idle connection keeps its
    // page cache (SQLite's default, about 2 MB at most).
    static constexpr size_t kMaxIdle = 16;

    std::mutex mutex;
    std::string root;
    std::vector<std::unique_ptr<SqliteConnection>> idle;
};

} // namespace zuza::content::detail
