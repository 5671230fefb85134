#pragma once
// The address book: the contacts provider ("com.android.contacts", see
// PhoneRoot.md) with the names of its URIs and columns. Every call goes
// through a content resolver of its own, so one AddressBook may serve
// several threads at once.
//
//   content://com.android.contacts/raw_contacts[/<id>]   raw contacts
//   content://com.android.contacts/data[/<id>]           their data rows
//   content://com.android.contacts/groups[/<id>]         contact groups
//   content://com.android.contacts/settings              per-account settings
//   content://com.android.contacts/vorl_tracking         changed raw contacts
#include <zuza/base/String.h>
#include <zuza/base/StringArray.h>
#include <zuza/content/ContentValues.h>
#include <zuza/net/Uri.h>

#include <cstdint>

namespace zuza::core {
class Context;
}
namespace zuza::storage {
class Cursor;
class InputStream;
}

namespace zuza::content {

class AddressBook {
public:
    explicit AddressBook(core::Context* context) : context(context) {}

    class Uri {
    public:
        static net::Uri AUTHORITY_URI();
        static net::Uri RAWCONTACTS_CONTENT_URI();
        static net::Uri DATA_CONTENT_URI();
        static net::Uri GROUP_CONTENT_URI();
    };

    // As ContentResolver::queryN; the caller owns the cursor (null: no rows).
    storage::Cursor* getN(const net::Uri& uri, const base::StringArray* projection, const base::String* selection,
                          const base::StringArray* selectionArgs, const base::String* sortOrder);
    // The new row's URI; the empty URI on failure.
    net::Uri add(const net::Uri& uri, const ContentValues& values);
    // Rows changed or removed; 0 on failure.
    int set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
            const base::StringArray* selectionArgs);
    int remove(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs);
    // The stored picture of a photo_files row, kept as the file
    // /data/data/com.android.providers.contacts/files/photos/<id> of the
    // phone root; null when there is none. The caller owns the stream.
    storage::InputStream* getDisplayPhotoN(int64_t photoFileId);

private:
    core::Context* context;
};

// Column names of the raw contacts.
class RawContacts {
public:
    static base::String _ID() { return "_id"; }
    static base::String CONTACT_ID() { return "contact_id"; }
    static base::String AGGREGATION_MODE() { return "aggregation_mode"; }
    static base::String DELETED() { return "deleted"; }
    static base::String TIMES_CONTACTED() { return "times_contacted"; }
    static base::String LAST_TIME_CONTACTED() { return "last_time_contacted"; }
    static base::String STARRED() { return "starred"; }
    static base::String CUSTOM_RINGTONE() { return "custom_ringtone"; }
    static base::String SEND_TO_VOICEMAIL() { return "send_to_voicemail"; }
    static base::String ACCOUNT_NAME() { return "account_name"; }
    static base::String ACCOUNT_TYPE() { return "account_type"; }
    static base::String SOURCE_ID() { return "sourceid"; }
    static base::String VERSION() { return "version"; }
    static base::String DIRTY() { return "dirty"; }
    static base::String SYNC1() { return "sync1"; }
    static base::String SYNC2() { return "sync2"; }
    static base::String SYNC3() { return "sync3"; }
    static base::String SYNC4() { return "sync4"; }
    static base::String SORT_KEY_PRIMARY() { return "sort_key"; }
    static base::String SORT_KEY_ALTERNATIVE() { return "sort_key_alt"; }
};

// Column names of the data rows (besides "data1" to "data15").
class Data {
public:
    static base::String _ID() { return "_id"; }
    static base::String RAW_CONTACT_ID() { return "raw_contact_id"; }
    static base::String MIMETYPE() { return "mimetype"; }
    static base::String IS_PRIMARY() { return "is_primary"; }
    static base::String IS_SUPER_PRIMARY() { return "is_super_primary"; }
    static base::String DATA_VERSION() { return "data_version"; }
};

// Column names of the contact groups.
class Groups {
public:
    static base::String _ID() { return "_id"; }
    static base::String TITLE() { return "title"; }
    static base::String NOTES() { return "notes"; }
    static base::String SYSTEM_ID() { return "system_id"; }
    static base::String VISIBLE() { return "group_visible"; }
    static base::String DELETED() { return "deleted"; }
    static base::String ACCOUNT_NAME() { return "account_name"; }
    static base::String ACCOUNT_TYPE() { return "account_type"; }
};

} // namespace zuza::content
