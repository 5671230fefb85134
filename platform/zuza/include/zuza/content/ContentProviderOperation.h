#pragma once
// One change of a batch (ContentResolver::applyBatch):
//
//   std::unique_ptr<ContentProviderOperation::Builder> builder(ContentProviderOperation::newInsertN(uri));
//   builder->withValues(values);
//   std::unique_ptr<ContentProviderOperation> operation(builder->buildN());
#include <zuza/content/ContentValues.h>
#include <zuza/net/Uri.h>

#include <optional>
#include <string>

namespace zuza::content {

class ContentProviderOperation {
public:
    enum class Kind { Insert, Update, Delete };

    class Builder {
    public:
        Builder(Kind kind, const net::Uri& uri) : kind(kind), uri(uri) {}
        Builder& withValues(const ContentValues& values);
        Builder& withSelection(const base::String& selection);
        ContentProviderOperation* buildN() const;

    private:
        Kind kind;
        net::Uri uri;
        ContentValues values;
        std::optional<std::string> selection;
    };

    static Builder* newInsertN(const net::Uri& uri) { return new Builder(Kind::Insert, uri); }
    static Builder* newUpdateN(const net::Uri& uri) { return new Builder(Kind::Update, uri); }
    static Builder* newDeleteN(const net::Uri& uri) { return new Builder(Kind::Delete, uri); }

    Kind getKind() const { return kind; }
    const net::Uri& getUri() const { return uri; }
    const ContentValues& getValues() const { return values; }
    const std::optional<std::string>& getSelection() const { return selection; }

private:
    ContentProviderOperation(Kind kind, const net::Uri& uri, const ContentValues& values,
                             const std::optional<std::string>& selection)
        : kind(kind), uri(uri), values(values), selection(selection)
    {
    }

    Kind kind;
    net::Uri uri;
    ContentValues values;
    std::optional<std::string> selection;
};

// The outcome of one operation: the new row's URI (insert) or the rows
// changed (update, delete).
struct ContentProviderResult {
    net::Uri uri;
    int count = 0;
};

} // namespace zuza::content
