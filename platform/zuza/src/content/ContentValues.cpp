#include "zuza/content/ContentValues.h"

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

void ContentValues::addNull(const base::String& column)
{
    put(column.string(), std::monostate());
}

} // namespace zuza::content
