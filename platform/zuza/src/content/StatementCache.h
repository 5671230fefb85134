#pragma once
// Prepared statements of one connection that wait for their next use:
// listings and batches run the same few statements again and again, and
// preparing one costs more than running it on a small table. A statement is
// lent to one user at a time, and comes back reset, without bindings.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace zuza::content::detail {

class StatementCache {
public:
    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement kept under key, now the caller's; null when none waits.
    sqlite3_stmt* take(const std::string& key);
    // Keeps the statement under key for the next take, or finalizes it when
    // the key is not worth keeping.
    void give(const std::string& key, sqlite3_stmt* statement);
    // Finalizes every waiting statement.
    void clear();

private:
    // Statements with long texts (a selection listing many ids) seldom come
    // again.
    static constexpr size_t kMaxKeyBytes = 2048;
    static constexpr size_t kMaxStatements = 48;

    struct Entry {
        std::string key;
        sqlite3_stmt* statement;
    };

    std::mutex mutex;
    // Oldest first.
    std::vector<Entry> entries;
};

} // namespace zuza::content::detail
