#pragma once
// Column values of one row to insert or update, in the order added (a
// column added twice keeps its last value).
#include <zuza/base/String.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zuza::content {

class ContentValues {
public:
    using Value = std::variant<std::monostate, int64_t, std::string>;

    void addValue(const base::String& column, const base::String& value);
    void addValue(const base::String& column, int value);
    void addValue(const base::String& column, int64_t value);
    void addValue(const base::String& column, long long value) { addValue(column, static_cast<int64_t>(value)); }
    // SQL NULL.
    void addNull(const base::String& column);
    void clear() { values.clear(); }
    bool isEmpty() const { return values.empty(); }

    const std::vector<std::pair<std::string, Value>>& entries() const { return values; }

private:
    void put(const std::string& column, Value value);

    std::vector<std::pair<std::string, Value>> values;
};

} // namespace zuza::content
