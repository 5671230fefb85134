#include "zuza/content/ContentProviderOperation.h"

namespace zuza::content {

ContentProviderOperation::Builder& ContentProviderOperation::Builder::withValues(const ContentValues& newValues)
{
    for (const auto& [column, value] : newValues.entries()) {
        if (const auto* text = std::get_if<std::string>(&value))
            values.addValue(base::String(column), base::String(*text));
        else if (const auto* number = std::get_if<int64_t>(&value))
            values.addValue(base::String(column), *number);
        else
            values.addNull(base::String(column));
    }
    return *this;
}

ContentProviderOperation::Builder& ContentProviderOperation::Builder::withSelection(const base::String& text)
{
    selection = text.string();
    return *this;
}

ContentProviderOperation* ContentProviderOperation::Builder::buildN() const
{
    return new ContentProviderOperation(kind, uri, values, selection);
}

} // namespace zuza::content
