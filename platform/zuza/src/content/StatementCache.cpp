#include "StatementCache.h"

#include <sqlite3.h>

namespace zuza::content::detail {

StatementCache::~StatementCache()
{
    clear();
}

sqlite3_stmt* StatementCache::take(const std::string& key)
{
    std::lock_guard lock(mutex);
    for (auto at = entries.rbegin(); at != entries.rend(); ++at) {
        if (at->key == key) {
            sqlite3_stmt* statement = at->statement;
            entries.erase(std::next(at).base());
            return statement;
        }
    }
    return nullptr;
}

void StatementCache::give(const std::string& key, sqlite3_stmt* statement)
{
    if (!statement)
        return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (key.size() > kMaxKeyBytes) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_stmt* dropped = nullptr;
    {
        std::lock_guard lock(mutex);
        if (entries.size() >= kMaxStatements) {
            dropped = entries.front().statement;
            entries.erase(entries.begin());
        }
        entries.push_back({key, statement});
    }
    sqlite3_finalize(dropped);
}

void StatementCache::clear()
{
    std::vector<Entry> all;
    {
        std::lock_guard lock(mutex);
        all.swap(entries);
    }
    for (const Entry& entry : all)
        sqlite3_finalize(entry.statement);
}

} // namespace zuza::content::detail
