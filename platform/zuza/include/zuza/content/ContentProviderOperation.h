#pragma once
// One change of a batch (ContentResolver::applyBatch):
//
//   std::unique_ptr<ContentProviderOperation::Builder> builder(ContentProviderOperation::newInsertN(uri));
//   builder->withValues(values);
//   std::unique_ptr<ContentProviderOperation> operation(builder->buildN());
//
// A later operation may take a column's value from an earlier insert of the
// same batch (withValueBackReference: the new row's id), so that the rows
// of a parent and its children go in together.
#include <zuza/base/StringArray.h>
#include <zuza/content/ContentValues.h>
#include <zuza/net/Uri.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuza::content {

struct ContentProviderResult;

class ContentProviderOperation {
public:
    enum class Kind { Insert, Update, Delete };
    // A column and the position of the earlier operation whose result gives
    // its value.
    using BackReference = std::pair<std::string, size_t>;

    class Builder {
    public:
        Builder(Kind kind, const net::Uri& uri) : kind(kind), uri(uri) {}
        // Adds every value (the last one of a column wins).
        Builder& withValues(const ContentValues& values);
        Builder& withValueBackReference(const base::String& column, size_t previousResult);
        Builder& withSelection(const base::String& selection);
        // The arguments are bound to the selection's "?", never put into it.
        Builder& withSelection(const base::String& selection, const base::StringArray& selectionArgs);
        ContentProviderOperation* buildN() const;

    private:
        Kind kind;
        net::Uri uri;
        ContentValues values;
        std::optional<std::string> selection;
        std::optional<base::StringArray> selectionArgs;
        std::vector<BackReference> backReferences;
    };

    static Builder* newInsertN(const net::Uri& uri) { return new Builder(Kind::Insert, uri); }
    static Builder* newUpdateN(const net::Uri& uri) { return new Builder(Kind::Update, uri); }
    static Builder* newDeleteN(const net::Uri& uri) { return new Builder(Kind::Delete, uri); }

    Kind getKind() const { return kind; }
    const net::Uri& getUri() const { return uri; }
    const ContentValues& getValues() const { return values; }
    const std::optional<std::string>& getSelection() const { return selection; }
    const std::optional<base::StringArray>& getSelectionArgs() const { return selectionArgs; }
    const std::vector<BackReference>& getBackReferences() const { return backReferences; }
    // Whether the operation needs more than its values and selection text.
    bool hasArgumentsOrBackReferences() const { return selectionArgs.has_value() || !backReferences.empty(); }
    // The values with each back reference filled from the earlier results;
    // false when a reference names no earlier insert.
    bool resolveValues(const std::vector<ContentProviderResult>& earlier, ContentValues& resolved) const;

private:
    ContentProviderOperation(Kind kind, const net::Uri& uri, const ContentValues& values,
                             const std::optional<std::string>& selection,
                             const std::optional<base::StringArray>& selectionArgs,
                             const std::vector<BackReference>& backReferences)
        : kind(kind), uri(uri), values(values), selection(selection), selectionArgs(selectionArgs),
          backReferences(backReferences)
    {
    }

    Kind kind;
    net::Uri uri;
    ContentValues values;
    std::optional<std::string> selection;
    std::optional<base::StringArray> selectionArgs;
    std::vector<BackReference> backReferences;
};

// The outcome of one operation: the new row's URI (insert) or the rows
// changed (update, delete).
struct ContentProviderResult {
    net::Uri uri;
    int count = 0;
};

// The builder under the name the platform's callers know it by.
using ContentProviderOperationBuilder = ContentProviderOperation::Builder;

} // namespace zuza::content
