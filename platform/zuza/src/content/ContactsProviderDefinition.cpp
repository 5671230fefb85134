// The address book: raw contacts, one data row per piece of contact data
// (its kind in "mimetype", its values in data1..data15), groups, per-account
// settings, and the change-tracking table "vorl_tracking" that the triggers
// below keep: one row per raw contact that was added, changed or deleted,
// with a mark (1) for each of the three kinds. The marks stay until someone
// clears them; reading them changes nothing.
//
// The phone maker's own account ("com.zelto.android.vorl") keeps the time
// of a raw contact's last change in its "sync4", "yyyy-MM-dd HH:mm:ss" in
// GMT, as the computer reads it: every write that changes the raw contact
// or its data rows and does not set "sync4" itself stamps it, one stamp a
// write, each later than the one before (two writes in one second still
// differ).
#include "ProviderDefinition.h"

namespace zuza::content::detail {

namespace {

// Marks one raw contact in the tracking table for one kind of change.
#define ORBILO_TRACK(idExpression, column)                                                                \
    "INSERT OR IGNORE INTO vorl_tracking (_id) VALUES (" idExpression "); "                                 \
    "UPDATE vorl_tracking SET " column " = 1 WHERE _id = " idExpression "; "

// Notes a raw contact the running write changed, or one whose "sync4" it set.
#define ORBILO_CHANGED(idExpression) "INSERT OR IGNORE INTO vorl_changed (_id) VALUES (" idExpression "); "
#define ORBILO_STAMPED(idExpression) "INSERT OR IGNORE INTO vorl_stamped (_id) VALUES (" idExpression "); "

// The parts of a name row joined as the phone shows them. GLOB's ranges take
// whole characters: CJK symbols to ideographs, and Hangul syllables.
#define ORBILO_PART(column) "coalesce(" column ", '')"
#define ORBILO_EAST_ASIAN                                                                                  \
    "(" ORBILO_PART("data3") " || " ORBILO_PART("data2") ") GLOB '*[\u3000-\u9fff\uac00-\ud7af]*'"
#define ORBILO_JOINED_NAME                                                                                 \
    "(CASE WHEN " ORBILO_EAST_ASIAN " THEN " ORBILO_PART("data3") " || " ORBILO_PART("data5") " || "      \
    ORBILO_PART("data2") " ELSE trim(replace(replace(" ORBILO_PART("data4") " || ' ' || " ORBILO_PART("data2") \
    " || ' ' || " ORBILO_PART("data5") " || ' ' || " ORBILO_PART("data3") " || ' ' || " ORBILO_PART("data6")  \
    ", '   ', ' '), '  ', ' ')) END)"
#define ORBILO_SHOWN_NAME                                                                                  \
    "(SELECT data1 FROM data WHERE raw_contact_id = raw_contacts._id "                                    \
    "AND mimetype = 'vnd.android.cursor.item/name' AND coalesce(data1, '') <> '' ORDER BY _id LIMIT 1)"

// SQLite's 'now' is UTC.
#define ORBILO_NOW_GMT "strftime('%Y-%m-%d %H:%M:%S', 'now')"

} // namespace

const ProviderDefinition& contactsProviderDefinition()
{
    static const ProviderDefinition provider{
        "com.android.contacts",
        {
            "CREATE TABLE IF NOT EXISTS raw_contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER, "
            "aggregation_mode INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0, "
            "times_contacted INTEGER NOT NULL DEFAULT 0, last_time_contacted INTEGER, "
            "starred INTEGER NOT NULL DEFAULT 0, custom_ringtone TEXT, send_to_voicemail INTEGER NOT NULL DEFAULT 0, "
            "account_name TEXT, account_type TEXT, sourceid TEXT, version INTEGER NOT NULL DEFAULT 1, "
            "dirty INTEGER NOT NULL DEFAULT 0, sync1 TEXT, sync2 TEXT, sync3 TEXT, sync4 TEXT, display_name TEXT, "
            "sort_key TEXT, sort_key_alt TEXT)",
            "CREATE INDEX IF NOT EXISTS raw_contacts_account ON raw_contacts(account_name, account_type)",
            "CREATE TABLE IF NOT EXISTS data (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "raw_contact_id INTEGER NOT NULL, mimetype TEXT NOT NULL, is_primary INTEGER NOT NULL DEFAULT 0, "
            "is_super_primary INTEGER NOT NULL DEFAULT 0, data_version INTEGER NOT NULL DEFAULT 0, "
            "data1, data2, data3, data4, data5, data6, data7, data8, data9, data10, data11, data12, data13, "
            "data14, data15, group_sourceid TEXT, data_sync1 TEXT, data_sync2 TEXT, data_sync3 TEXT, data_sync4 TEXT)",
            "CREATE INDEX IF NOT EXISTS data_raw_contact ON data(raw_contact_id)",
            "CREATE TABLE IF NOT EXISTS groups (_id INTEGER PRIMARY KEY AUTOINCREMENT, account_name TEXT, "
            "account_type TEXT, sourceid TEXT, version INTEGER NOT NULL DEFAULT 1, dirty INTEGER NOT NULL DEFAULT 0, "
            "title TEXT, notes TEXT, system_id TEXT, group_visible INTEGER NOT NULL DEFAULT 0, "
            "deleted INTEGER NOT NULL DEFAULT 0, should_sync INTEGER NOT NULL DEFAULT 1, "
            "sync1 TEXT, sync2 TEXT, sync3 TEXT, sync4 TEXT)",
            "CREATE TABLE IF NOT EXISTS settings (account_name TEXT, account_type TEXT, "
            "ungrouped_visible INTEGER NOT NULL DEFAULT 0, should_sync INTEGER NOT NULL DEFAULT 1, "
            "UNIQUE (account_name, account_type))",
            "CREATE TABLE IF NOT EXISTS vorl_tracking (_id INTEGER PRIMARY KEY, _add INTEGER NOT NULL DEFAULT 0, "
            "_modify INTEGER NOT NULL DEFAULT 0, _delete INTEGER NOT NULL DEFAULT 0)",
            // Stored pictures: the rows here, the bytes in files of the phone
            // root named by the row's id.
            "CREATE TABLE IF NOT EXISTS photo_files (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "height INTEGER NOT NULL DEFAULT 0, width INTEGER NOT NULL DEFAULT 0, filesize INTEGER NOT NULL DEFAULT 0)",
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_added AFTER INSERT ON raw_contacts BEGIN "
            ORBILO_TRACK("new._id", "_add") "END",
            // A raw contact marked deleted counts as deleted, any other
            // change as a modification.
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_marked_deleted AFTER UPDATE OF deleted ON raw_contacts "
            "WHEN new.deleted != 0 AND old.deleted = 0 BEGIN " ORBILO_TRACK("new._id", "_delete") "END",
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_modified AFTER UPDATE ON raw_contacts "
            "WHEN NOT (new.deleted != 0 AND old.deleted = 0) BEGIN " ORBILO_TRACK("new._id", "_modify") "END",
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_removed AFTER DELETE ON raw_contacts BEGIN "
            "DELETE FROM data WHERE raw_contact_id = old._id; " ORBILO_TRACK("old._id", "_delete") "END",
            // A data row changes its raw contact; rows removed together with
            // their raw contact leave only the deletion mark.
            "CREATE TRIGGER IF NOT EXISTS data_added AFTER INSERT ON data "
            "WHEN EXISTS (SELECT 1 FROM raw_contacts WHERE _id = new.raw_contact_id) BEGIN "
            ORBILO_TRACK("new.raw_contact_id", "_modify") "END",
            "CREATE TRIGGER IF NOT EXISTS data_modified AFTER UPDATE ON data "
            "WHEN EXISTS (SELECT 1 FROM raw_contacts WHERE _id = new.raw_contact_id) BEGIN "
            ORBILO_TRACK("new.raw_contact_id", "_modify") "END",
            "CREATE TRIGGER IF NOT EXISTS data_removed AFTER DELETE ON data "
            "WHEN EXISTS (SELECT 1 FROM raw_contacts WHERE _id = old.raw_contact_id) BEGIN "
            ORBILO_TRACK("old.raw_contact_id", "_modify") "END",
            // What the running write changed, for its stamp (afterWrite).
            "CREATE TABLE IF NOT EXISTS vorl_changed (_id INTEGER PRIMARY KEY)",
            "CREATE TABLE IF NOT EXISTS vorl_stamped (_id INTEGER PRIMARY KEY)",
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_stamp_added AFTER INSERT ON raw_contacts "
            "WHEN new.sync4 IS NULL BEGIN " ORBILO_CHANGED("new._id") "END",
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_stamp_added_set AFTER INSERT ON raw_contacts "
            "WHEN new.sync4 IS NOT NULL BEGIN " ORBILO_STAMPED("new._id") "END",
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_stamp_changed AFTER UPDATE ON raw_contacts "
            "WHEN new.sync4 IS old.sync4 BEGIN " ORBILO_CHANGED("new._id") "END",
            "CREATE TRIGGER IF NOT EXISTS raw_contacts_stamp_set AFTER UPDATE ON raw_contacts "
            "WHEN new.sync4 IS NOT old.sync4 BEGIN " ORBILO_STAMPED("new._id") "END",
            "CREATE TRIGGER IF NOT EXISTS data_stamp_added AFTER INSERT ON data BEGIN "
            ORBILO_CHANGED("new.raw_contact_id") "END",
            "CREATE TRIGGER IF NOT EXISTS data_stamp_changed AFTER UPDATE ON data BEGIN "
            ORBILO_CHANGED("new.raw_contact_id") ORBILO_CHANGED("old.raw_contact_id") "END",
            "CREATE TRIGGER IF NOT EXISTS data_stamp_removed AFTER DELETE ON data BEGIN "
            ORBILO_CHANGED("old.raw_contact_id") "END",
        },
        {
            {{"raw_contacts"}, "raw_contacts", "raw_contacts", {"raw_contacts"}, {}, {}},
            {{"raw_contacts", "#"}, "raw_contacts", "raw_contacts", {"raw_contacts"}, {"_id"}, {}},
            {{"data"}, "data", "data", {"data"}, {}, {}},
            {{"data", "#"}, "data", "data", {"data"}, {"_id"}, {}},
            {{"groups"}, "groups", "groups", {"groups"}, {}, {}},
            {{"groups", "#"}, "groups", "groups", {"groups"}, {"_id"}, {}},
            {{"settings"}, "settings", "settings", {"settings"}, {}, {}},
            {{"vorl_tracking"}, "vorl_tracking", "vorl_tracking", {"vorl_tracking"}, {}, {}},
            {{"photo_files"}, "photo_files", "photo_files", {"photo_files"}, {}, {}},
            {{"photo_files", "#"}, "photo_files", "photo_files", {"photo_files"}, {"_id"}, {}},
        },
        "contacts2",
        {
            // A name written by its parts gets its display name as the
            // phone builds it: given name first, or family name first and
            // unspaced in East Asian scripts; the raw contact shows it.
            "UPDATE data SET data1 = " ORBILO_JOINED_NAME " WHERE mimetype = 'vnd.android.cursor.item/name' "
            "AND coalesce(data1, '') = '' AND " ORBILO_JOINED_NAME " <> '' "
            "AND raw_contact_id IN (SELECT _id FROM vorl_changed)",
            "UPDATE raw_contacts SET display_name = " ORBILO_SHOWN_NAME " "
            "WHERE _id IN (SELECT _id FROM vorl_changed) AND display_name IS NOT " ORBILO_SHOWN_NAME,
            // A stamp later than the contact's last one, should two writes
            // fall in one second.
            "UPDATE raw_contacts SET sync4 = max(" ORBILO_NOW_GMT ", "
            "coalesce(strftime('%Y-%m-%d %H:%M:%S', sync4, '+1 second'), '')) "
            "WHERE account_type = 'com.zelto.android.vorl' AND _id IN (SELECT _id FROM vorl_changed) "
            "AND _id NOT IN (SELECT _id FROM vorl_stamped)",
            "DELETE FROM vorl_changed",
            "DELETE FROM vorl_stamped",
        },
    };
    return provider;
}

#undef ORBILO_SHOWN_NAME
#undef ORBILO_JOINED_NAME
#undef ORBILO_EAST_ASIAN
#undef ORBILO_PART
#undef ORBILO_NOW_GMT
#undef ORBILO_STAMPED
#undef ORBILO_CHANGED
#undef ORBILO_TRACK

} // namespace zuza::content::detail
