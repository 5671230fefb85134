#include "ConnectionPool.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace zuza::content::detail {

ConnectionPool& ConnectionPool::shared()
{
    // Never destroyed: a cursor or resolver that a static object holds may
    // give its connection back while the program ends. What is idle then is
    // closed with the process; the databases' logs stay valid.
    static ConnectionPool* const pool = new ConnectionPool;
    return *pool;
}

ConnectionPool::~ConnectionPool()
{
    for (auto& connection : idle)
        close(std::move(connection));
}

bool ConnectionPool::identify(SqliteConnection& connection)
{
    struct stat status {};
    if (::stat(connection.path.c_str(), &status) != 0)
        return false;
    connection.device = status.st_dev;
    connection.inode = status.st_ino;
    return true;
}

void ConnectionPool::close(std::unique_ptr<SqliteConnection> connection)
{
    if (!connection)
        return;
    connection->statements.clear();
    if (!connection->raw)
        return;
    // The last connection to close checkpoints the log into the database and
    // deletes the log by its name. When the file the connection opened is no
    // longer the one at its path, that name may be a newer database's log:
    // such a connection closes without touching either.
    struct stat status {};
    if (::stat(connection->path.c_str(), &status) != 0 || status.st_dev != connection->device ||
        status.st_ino != connection->inode)
        sqlite3_db_config(connection->raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(connection->raw);
}

std::unique_ptr<SqliteConnection> ConnectionPool::take(const std::string& currentRoot, const std::string& path)
{
    std::vector<std::unique_ptr<SqliteConnection>> stale;
    std::unique_ptr<SqliteConnection> found;
    {
        std::lock_guard lock(mutex);
        // Another phone root: what waits here belongs to one that is gone.
        if (currentRoot != root) {
            stale.swap(idle);
            root = currentRoot;
        }
        for (auto at = idle.rbegin(); at != idle.rend(); ++at) {
            if ((*at)->path == path) {
                found = std::move(*at);
                idle.erase(std::next(at).base());
                break;
            }
        }
    }
    for (auto& connection : stale)
        close(std::move(connection));
    if (!found)
        return nullptr;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || status.st_dev != found->device || status.st_ino != found->inode) {
        close(std::move(found));
        return nullptr;
    }
    return found;
}

void ConnectionPool::give(std::unique_ptr<SqliteConnection> connection)
{
    if (!connection)
        return;
    bool clean = connection->raw && sqlite3_get_autocommit(connection->raw);
    for (sqlite3_stmt* statement = clean ? sqlite3_next_stmt(connection->raw, nullptr) : nullptr; statement;
         statement = sqlite3_next_stmt(connection->raw, statement))
        clean = clean && !sqlite3_stmt_busy(statement);
    if (!clean) {
        close(std::move(connection));
        return;
    }
    connection->authorizer = AuthorizerState();
    connection->guard.spent = 0;
    connection->guard.runs.clear();
    connection->guard.scratch.clear();
    std::unique_ptr<SqliteConnection> dropped;
    {
        std::lock_guard lock(mutex);
        const bool belowRoot = !root.empty() && connection->path.size() > root.size() &&
                               connection->path.compare(0, root.size(), root) == 0 &&
                               connection->path[root.size()] == '/';
        if (!belowRoot) {
            dropped = std::move(connection);
        } else {
            if (idle.size() >= kMaxIdle) {
                dropped = std::move(idle.front());
                idle.erase(idle.begin());
            }
            idle.push_back(std::move(connection));
        }
    }
    close(std::move(dropped));
}

} // namespace zuza::content::detail
