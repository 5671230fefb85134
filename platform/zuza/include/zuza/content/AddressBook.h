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
#include <zuza/content/ContentProviderOperation.h>
#include <zuza/content/ContentValues.h>
#include <zuza/net/Uri.h>

#include <cstdint>
#include <memory>
#include <vector>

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
    // All operations or none, in one transaction of the address book: the
    // results in operation order, or an empty vector when any failed.
    std::vector<ContentProviderResult> applyBatch(
        const std::vector<std::unique_ptr<ContentProviderOperation>>& operations);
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

// Column names of the data rows (besides "data1" to "data15"), and per kind
// of row its mimetype and what its generic columns hold.
class Data {
public:
    static base::String _ID() { return "_id"; }
    static base::String RAW_CONTACT_ID() { return "raw_contact_id"; }
    static base::String MIMETYPE() { return "mimetype"; }
    static base::String IS_PRIMARY() { return "is_primary"; }
    static base::String IS_SUPER_PRIMARY() { return "is_super_primary"; }
    static base::String DATA_VERSION() { return "data_version"; }

    // The columns most kinds share.
    class Common {
    public:
        static base::String TYPE() { return "data2"; }
        static base::String LABEL() { return "data3"; }
    };

    class Email : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/email_v2"; }
        static base::String ADDRESS() { return "data1"; }
    };
    class GroupMembership {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/group_membership"; }
        static base::String GROUP_ROW_ID() { return "data1"; }
        // Kept beside the row id so that a write naming the group by its
        // source id is not lost.
        static base::String GROUP_SOURCE_ID() { return "group_sourceid"; }
    };
    class Im : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/im"; }
        static base::String DATA() { return "data1"; }
        static base::String PROTOCOL() { return "data5"; }
        static base::String CUSTOM_PROTOCOL() { return "data6"; }
    };
    class Nickname : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/nickname"; }
        static base::String NAME() { return "data1"; }
    };
    class Note {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/note"; }
        static base::String NOTE() { return "data1"; }
    };
    class Organization : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/organization"; }
        static base::String COMPANY() { return "data1"; }
        static base::String TITLE() { return "data4"; }
        static base::String DEPARTMENT() { return "data5"; }
        static base::String JOB_DESCRIPTION() { return "data6"; }
        static base::String SYMBOL() { return "data7"; }
        static base::String PHONETIC_NAME() { return "data8"; }
        static base::String OFFICE_LOCATION() { return "data9"; }
    };
    class Phone : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/phone_v2"; }
        static base::String NUMBER() { return "data1"; }
    };
    // The picture's bytes in the row, or the id of a photo_files row whose
    // file holds the full-size picture.
    class Photo {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/photo"; }
        static base::String PHOTO_FILE_ID() { return "data14"; }
        static base::String PHOTO() { return "data15"; }
    };
    class Relation : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/relation"; }
        static base::String NAME() { return "data1"; }
    };
    class Website : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/website"; }
        static base::String URL() { return "data1"; }
    };
    class Event : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/contact_event"; }
        static base::String START_DATE() { return "data1"; }
    };
    class StructuredName {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/name"; }
        static base::String DISPLAY_NAME() { return "data1"; }
        static base::String GIVEN_NAME() { return "data2"; }
        static base::String FAMILY_NAME() { return "data3"; }
        static base::String PREFIX() { return "data4"; }
        static base::String MIDDLE_NAME() { return "data5"; }
        static base::String SUFFIX() { return "data6"; }
        static base::String PHONETIC_GIVEN_NAME() { return "data7"; }
        static base::String PHONETIC_MIDDLE_NAME() { return "data8"; }
        static base::String PHONETIC_FAMILY_NAME() { return "data9"; }
    };
    class StructuredPostal : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/postal-address_v2"; }
        static base::String FORMATTED_ADDRESS() { return "data1"; }
        static base::String STREET() { return "data4"; }
        static base::String POBOX() { return "data5"; }
        static base::String NEIGHBORHOOD() { return "data6"; }
        static base::String CITY() { return "data7"; }
        static base::String REGION() { return "data8"; }
        static base::String POSTCODE() { return "data9"; }
        static base::String COUNTRY() { return "data10"; }
    };
    class SipAddress : public Common {
    public:
        static base::String CONTENT_ITEM_TYPE() { return "vnd.android.cursor.item/sip_address"; }
        static base::String SIP_ADDRESS() { return "data1"; }
    };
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
