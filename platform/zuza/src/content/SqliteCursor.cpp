#include "SqliteCursor.h"

#include <sqlite3.h>

#include <cstring>

namespace zuza::content::detail {

SqliteCursor::SqliteCursor(std::shared_ptr<sqlite3> connection, sqlite3_stmt* statement)
    : connection(std::move(connection)), statement(statement)
{
    const int count = sqlite3_column_count(statement);
    columns.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        columns.emplace_back(sqlite3_column_name(statement, i));
    // The views point into `columns`, which no longer changes.
    for (int i = 0; i < count; ++i)
        columnIndexes.emplace(columns[static_cast<size_t>(i)], i);
}

SqliteCursor::SqliteCursor(std::shared_ptr<sqlite3> connection, sqlite3_stmt* statement, bool firstRow,
                           std::function<void(sqlite3_stmt*)> giveBack)
    : SqliteCursor(std::move(connection), statement)
{
    this->giveBack = std::move(giveBack);
    firstStepTaken = true;
    onRow = firstRow;
}

SqliteCursor::~SqliteCursor()
{
    close();
}

bool SqliteCursor::moveToFirst()
{
    if (!statement)
        return false;
    if (firstStepTaken) {
        firstStepTaken = false;
        started = true;
        return onRow;
    }
    if (started)
        sqlite3_reset(statement);
    started = true;
    onRow = sqlite3_step(statement) == SQLITE_ROW;
    return onRow;
}

bool SqliteCursor::moveToNext()
{
    if (!statement)
        return false;
    if (!started)
        return moveToFirst();
    if (!onRow)
        return false;
    onRow = sqlite3_step(statement) == SQLITE_ROW;
    return onRow;
}

int SqliteCursor::getCount()
{
    if (!statement)
        return 0;
    // Counting runs the statement through; the cursor then stands before
    // its first row again.
    sqlite3_reset(statement);
    int count = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++count;
    sqlite3_reset(statement);
    started = false;
    onRow = false;
    firstStepTaken = false;
    return count;
}

int SqliteCursor::getColumnIndex(const base::String& name) const
{
    const auto found = columnIndexes.find(name.string());
    return found == columnIndexes.end() ? -1 : found->second;
}

base::String SqliteCursor::getColumnName(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < columns.size() ? base::String(columns[index]) : base::String();
}

bool SqliteCursor::valid(int index) const
{
    return statement && onRow && !firstStepTaken && index >= 0 && static_cast<size_t>(index) < columns.size();
}

base::String SqliteCursor::getString(int index) const
{
    if (!valid(index))
        return base::String();
    const unsigned char* text = sqlite3_column_text(statement, index);
    const int size = sqlite3_column_bytes(statement, index);
    return text ? base::String(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)))
                : base::String();
}

int SqliteCursor::getInt(int index) const
{
    return valid(index) ? sqlite3_column_int(statement, index) : 0;
}

int64_t SqliteCursor::getLong(int index) const
{
    return valid(index) ? static_cast<int64_t>(sqlite3_column_int64(statement, index)) : 0;
}

base::ByteArray SqliteCursor::getBlob(int index) const
{
    if (!valid(index))
        return base::ByteArray();
    const void* bytes = sqlite3_column_blob(statement, index);
    const int size = sqlite3_column_bytes(statement, index);
    base::ByteArray blob(bytes && size > 0 ? static_cast<size_t>(size) : 0);
    if (blob.size() > 0)
        std::memcpy(blob.array(), bytes, blob.size());
    return blob;
}

bool SqliteCursor::isNull(int index) const
{
    return !valid(index) || sqlite3_column_type(statement, index) == SQLITE_NULL;
}

void SqliteCursor::close()
{
    if (statement) {
        if (giveBack)
            giveBack(statement);
        else
            sqlite3_finalize(statement);
        statement = nullptr;
    }
    onRow = false;
}

} // namespace zuza::content::detail
