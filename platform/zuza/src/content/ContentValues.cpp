#include "zuza/content/ContentValues.h"

#include "zuza/base/ByteArray.h"

namespace zuza::content {

void ContentValues::put(const std::string& column, Value value)
{
    for (auto& entry : values) {
        if (entry.first == column) {
            entry.second = std::move(value);
            return;
        }
    }
    values.emplace_back(column, std::move(value));
}

void ContentValues::addValue(const base::String& column, const base::String& value)
{
    put(column.string(), value.string());
}

void ContentValues::addValue(const base::String& column, int value)
{
    put(column.string(), static_cast<int64_t>(value));
}

void ContentValues::addValue(const base::String& column, int64_t value)
{
    put(column.string(), value);
}

void ContentValues::addValue(const base::String& column, const base::ByteArray& value)
{
    put(column.string(), Blob(value.array(), value.array() + value.size()));
}

void ContentValues::putAll(const ContentValues& other)
{
    for (const auto& [column, value] : other.values)
        put(column, value);
}

bool ContentValues::remove(const base::String& column)
{
    for (auto entry = values.begin(); entry != values.end(); ++entry) {
        if (entry->first == column.string()) {
            values.erase(entry);
            return true;
        }
    }
    return false;
}

void ContentValues::addNull(const base::String& column)
{
    put(column.string(), std::monostate());
}

} // namespace zuza::content
