#pragma once
// Column values of one row to insert or update, in the order added (a
// column added twice keeps its last value).
#include <zuza/base/String.h>

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zuza::base {
class ByteArray;
}

namespace zuza::content {

class ContentValues {
public:
    // A Boolean is stored as the number 0 or 1, bytes as a blob.
    using Blob = std::vector<unsigned char>;
    using Value = std::variant<std::monostate, int64_t, std::string, Blob>;

    void addValue(const base::String& column, const base::String& value);
    void addValue(const base::String& column, int value);
    void addValue(const base::String& column, int64_t value);
    void addValue(const base::String& column, long long value) { addValue(column, static_cast<int64_t>(value)); }
    // Only a real bool: a text literal must not turn into one.
    template <std::same_as<bool> B>
    void addValue(const base::String& column, B value)
    {
        put(column.string(), static_cast<int64_t>(value ? 1 : 0));
    }
    void addValue(const base::String& column, const base::ByteArray& value);
    // SQL NULL.
    void addNull(const base::String& column);
    // Adds every value of the other set, of whatever kind.
    void putAll(const ContentValues& other);
    // Drops the column; false when it was not there.
    bool remove(const base::String& column);
    void clear() { values.clear(); }
    bool isEmpty() const { return values.empty(); }
    // The number of columns.
    int size() const { return static_cast<int>(values.size()); }

    const std::vector<std::pair<std::string, Value>>& entries() const { return values; }

private:
    void put(const std::string& column, Value value);

    std::vector<std::pair<std::string, Value>> values;
};

} // namespace zuza::content
