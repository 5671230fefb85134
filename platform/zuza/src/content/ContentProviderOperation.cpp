#include "zuza/content/ContentProviderOperation.h"

#include "zuza/content/ContentUris.h"

namespace zuza::content {

ContentProviderOperation::Builder& ContentProviderOperation::Builder::withValues(const ContentValues& newValues)
{
    // Every kind of value goes over as it is: bytes (a photo) stay bytes.
    values.putAll(newValues);
    return *this;
}

ContentProviderOperation::Builder& ContentProviderOperation::Builder::withValueBackReference(
    const base::String& column, size_t previousResult)
{
    backReferences.emplace_back(column.string(), previousResult);
    return *this;
}

ContentProviderOperation::Builder& ContentProviderOperation::Builder::withSelection(const base::String& text)
{
    selection = text.string();
    selectionArgs.reset();
    return *this;
}

ContentProviderOperation::Builder& ContentProviderOperation::Builder::withSelection(const base::String& text,
                                                                                   const base::StringArray& args)
{
    selection = text.string();
    selectionArgs = args;
    return *this;
}

ContentProviderOperation* ContentProviderOperation::Builder::buildN() const
{
    return new ContentProviderOperation(kind, uri, values, selection, selectionArgs, backReferences);
}

bool ContentProviderOperation::resolveValues(const std::vector<ContentProviderResult>& earlier,
                                             ContentValues& resolved) const
{
    resolved = values;
    for (const auto& [column, position] : backReferences) {
        if (position >= earlier.size())
            return false;
        const int64_t id = ContentUris::parseId(earlier[position].uri);
        if (id < 0)
            return false;
        resolved.addValue(base::String(column), id);
    }
    return true;
}

} // namespace zuza::content
