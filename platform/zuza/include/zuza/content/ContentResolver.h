#pragma once
// The phone's content providers, addressed by URI authority. Providers are
// SQLite databases in the phone root; this platform has the media provider
// (authority "media", see AudioStore.h and FileStore.h). A URI of any other
// authority reaches nothing: queries give null, changes 0.
//
// What a caller passes never becomes SQL of its own: column names (of
// projections and values) must be columns of the table the URI names, sort
// orders follow "column [ASC|DESC], ... [LIMIT n] [OFFSET m]", selection
// arguments are bound, a selection must be one expression of one statement,
// and each statement runs under an SQLite authorizer that lets it touch the
// URI's table alone.
#include <zuza/base/StringArray.h>
#include <zuza/content/ContentProviderOperation.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/SyncAdapterType.h>
#include <zuza/net/Uri.h>

#include <memory>
#include <vector>

namespace zuza::storage {
class Cursor;
}
namespace zuza::accounts {
class Account;
}

namespace zuza::core {

class ContentResolver {
public:
    ContentResolver();
    virtual ~ContentResolver();
    ContentResolver(const ContentResolver&) = delete;
    ContentResolver& operator=(const ContentResolver&) = delete;

    // The sync adapters declared with the phone's accounts (SyncAdapterType.h).
    static content::SyncAdapterTypeArray getSyncAdapterTypes();
    // Whether the account syncs with the provider of that authority: 0 no,
    // above 0 yes, -1 not yet known (the account's
    // "syncable.<authority>" in the accounts file).
    static int getIsSyncable(const accounts::Account& account, const base::String& authority);

    // Null for an unknown URI or a refused query (logged). Null arguments
    // mean none. The caller owns the cursor.
    storage::Cursor* queryN(const net::Uri& uri, const base::StringArray* projection,
                            const base::String* selection, const base::StringArray* selectionArgs,
                            const base::String* sortOrder);
    // The new row's URI; the empty URI on failure.
    net::Uri insert(const net::Uri& uri, const content::ContentValues& values);
    // Rows changed; 0 on failure.
    int update(const net::Uri& uri, const content::ContentValues& values, const base::String* selection,
               const base::StringArray* selectionArgs);
    int deleteData(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs);
    // All rows or none (one transaction); the rows inserted.
    int bulkInsert(const net::Uri& uri, const std::vector<content::ContentValues>& rows);
    // All operations or none (one transaction of the authority's database):
    // the results in operation order, or an empty vector when any failed.
    std::vector<content::ContentProviderResult> applyBatch(
        const base::String& authority,
        const std::vector<std::unique_ptr<content::ContentProviderOperation>>& operations);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace zuza::core
