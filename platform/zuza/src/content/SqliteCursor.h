#pragma once
// A cursor that steps an SQLite statement as the caller moves; the
// statement's connection stays open while the cursor lives. A statement may
// come with its first step taken (stepped, and whether it gave a row): the
// cursor still stands before its first row.
#include "zuza/content/Cursor.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zuza::content::detail {

class SqliteCursor : public storage::Cursor {
public:
    SqliteCursor(std::shared_ptr<sqlite3> connection, sqlite3_stmt* statement);
    // giveBack, when set, takes the statement when the cursor is closed
    // instead of finalizing it.
    SqliteCursor(std::shared_ptr<sqlite3> connection, sqlite3_stmt* statement, bool firstRow,
                 std::function<void(sqlite3_stmt*)> giveBack = {});
    ~SqliteCursor() override;
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    bool moveToFirst() override;
    bool moveToNext() override;
    int getCount() override;
    int getColumnCount() const override { return static_cast<int>(columns.size()); }
    int getColumnIndex(const base::String& name) const override;
    base::String getColumnName(int index) const override;
    base::String getString(int index) const override;
    int getInt(int index) const override;
    int64_t getLong(int index) const override;
    base::ByteArray getBlob(int index) const override;
    bool isNull(int index) const override;
    void close() override;

private:
    bool valid(int index) const;

    std::shared_ptr<sqlite3> connection;
    sqlite3_stmt* statement;
    std::function<void(sqlite3_stmt*)> giveBack;
    std::vector<std::string> columns;
    // Name -> first column of that name: listings ask for each column on
    // every row.
    std::unordered_map<std::string_view, int> columnIndexes;
    bool onRow = false;
    bool started = false;
    // The first step was taken before the caller's first move.
    bool firstStepTaken = false;
};

} // namespace zuza::content::detail
