// The address book as the platform's content resolver offers it: raw
// contacts with their data rows, groups, account settings, and the tracking
// table its triggers keep.
#include "PhoneRootFixture.h"

#include <zuza/base/ByteArray.h>
#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>
#include <zuza/storage/InputStream.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace tervane_test;
using zuza::base::String;
using zuza::base::StringArray;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::net::Uri;

namespace {

const Uri kRawContacts = Uri::parse("content://com.android.contacts/raw_contacts");
const Uri kData = Uri::parse("content://com.android.contacts/data");
const Uri kGroups = Uri::parse("content://com.android.contacts/groups");
const Uri kSettings = Uri::parse("content://com.android.contacts/settings");
const Uri kTracking = Uri::parse("content://com.android.contacts/vorl_tracking");

struct CursorCloser {
    void operator()(zuza::storage::Cursor* cursor) const
    {
        cursor->close();
        delete cursor;
    }
};
using CursorPtr = std::unique_ptr<zuza::storage::Cursor, CursorCloser>;

class ContactsProviderTest : public PhoneRootTest {
protected:
    CursorPtr query(const Uri& uri, const char* selection = nullptr)
    {
        const String where = selection ? String(selection) : String();
        return CursorPtr(resolver.queryN(uri, nullptr, selection ? &where : nullptr, nullptr, nullptr));
    }

    int64_t addRawContact(const char* accountName)
    {
        ContentValues values;
        values.addValue("account_name", String(accountName));
        values.addValue("account_type", String("com.google"));
        return ContentUris::parseId(resolver.insert(kRawContacts, values));
    }

    int64_t addData(int64_t rawContactId, const char* mimetype, const char* data1)
    {
        ContentValues values;
        values.addValue("raw_contact_id", rawContactId);
        values.addValue("mimetype", String(mimetype));
        values.addValue("data1", String(data1));
        values.addValue("data2", 2);
        return ContentUris::parseId(resolver.insert(kData, values));
    }

    // "_id,_add,_modify,_delete" per tracked raw contact.
    std::vector<std::string> tracking()
    {
        std::vector<std::string> rows;
        auto cursor = query(kTracking);
        if (!cursor)
            return rows;
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            std::string line;
            for (const char* column : {"_id", "_add", "_modify", "_delete"})
                line += (line.empty() ? "" : ",") + std::to_string(cursor->getLong(cursor->getColumnIndex(column)));
            rows.push_back(line);
        }
        return rows;
    }

    zuza::core::ContentResolver resolver;
};

} // namespace

TEST_F(ContactsProviderTest, dataRowsCarryTheirKindAndFifteenValueColumns)
{
    const int64_t ada = addRawContact("ada");
    const int64_t bob = addRawContact("bob");
    ASSERT_GT(ada, 0);
    const int64_t phone = addData(ada, "vnd.android.cursor.item/phone_v2", "+41 44 000 00 00");
    ASSERT_GT(phone, 0);
    ASSERT_GT(addData(bob, "vnd.android.cursor.item/name", "Bob"), 0);
    ASSERT_GT(addData(ada, "vnd.android.cursor.item/name", "Ada"), 0);

    const String where("raw_contact_id = ?");
    StringArray arguments(1);
    arguments.replaceAt(0, String(std::to_string(ada)));
    CursorPtr cursor(resolver.queryN(kData, nullptr, &where, &arguments, nullptr));
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->getCount(), 2);
    for (int column = 1; column <= 15; ++column)
        EXPECT_GE(cursor->getColumnIndex(String("data" + std::to_string(column))), 0) << column;
    const int mimetype = cursor->getColumnIndex("mimetype");
    ASSERT_TRUE(cursor->moveToFirst());
    EXPECT_EQ(cursor->getLong(cursor->getColumnIndex("_id")), phone);
    EXPECT_EQ(cursor->getString(mimetype).string(), "vnd.android.cursor.item/phone_v2");
    EXPECT_EQ(cursor->getString(cursor->getColumnIndex("data1")).string(), "+41 44 000 00 00");
    EXPECT_EQ(cursor->getInt(cursor->getColumnIndex("data2")), 2);
    EXPECT_TRUE(cursor->isNull(cursor->getColumnIndex("data15")));
    EXPECT_EQ(cursor->getInt(cursor->getColumnIndex("is_primary")), 0);
    ASSERT_TRUE(cursor->moveToNext());
    EXPECT_EQ(cursor->getString(mimetype).string(), "vnd.android.cursor.item/name");
    EXPECT_FALSE(cursor->moveToNext());

    // A data row needs its kind.
    ContentValues kindless;
    kindless.addValue("raw_contact_id", ada);
    EXPECT_LT(ContentUris::parseId(resolver.insert(kData, kindless)), 0);
}

TEST_F(ContactsProviderTest, triggersTrackAdditionsModificationsAndDeletions)
{
    addRawContact("a");
    const int64_t edited = addRawContact("b");
    const int64_t markedDeleted = addRawContact("c");
    const int64_t removed = addRawContact("d");
    ASSERT_EQ(tracking().size(), 4u);
    resolver.deleteData(kTracking, nullptr, nullptr); // as after a synchronisation
    EXPECT_TRUE(tracking().empty());

    addData(edited, "vnd.android.cursor.item/email_v2", "b@example.org");
    ContentValues deleted;
    deleted.addValue("deleted", 1);
    EXPECT_EQ(resolver.update(ContentUris::withAppendedId(kRawContacts, markedDeleted), deleted, nullptr, nullptr), 1);
    const int64_t orphan = addData(removed, "vnd.android.cursor.item/note", "gone with its contact");
    EXPECT_EQ(resolver.deleteData(ContentUris::withAppendedId(kRawContacts, removed), nullptr, nullptr), 1);
    const int64_t fresh = addRawContact("e");

    EXPECT_EQ(tracking(), (std::vector<std::string>{std::to_string(edited) + ",0,1,0",
                                                    std::to_string(markedDeleted) + ",0,0,1",
                                                    std::to_string(removed) + ",0,1,1",
                                                    std::to_string(fresh) + ",1,0,0"}));
    auto orphanRows = query(ContentUris::withAppendedId(kData, orphan));
    ASSERT_TRUE(orphanRows);
    EXPECT_EQ(orphanRows->getCount(), 0) << "data rows go with their raw contact";

    // Reading the marks leaves them in place.
    EXPECT_EQ(tracking().size(), 4u);
}

TEST_F(ContactsProviderTest, groupIdsBeyond32BitsAndOneSettingsRowPerAccount)
{
    ContentValues group;
    group.addValue("_id", static_cast<int64_t>(5000000000LL));
    group.addValue("title", String("Friends"));
    group.addValue("account_name", String(""));
    group.addValue("account_type", String(""));
    const Uri groupUri = resolver.insert(kGroups, group);
    EXPECT_EQ(ContentUris::parseId(groupUri), 5000000000LL);
    auto cursor = query(ContentUris::withAppendedId(kGroups, 5000000000LL));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    EXPECT_EQ(cursor->getLong(cursor->getColumnIndex("_id")), 5000000000LL);
    EXPECT_EQ(cursor->getString(cursor->getColumnIndex("title")).string(), "Friends");
    EXPECT_EQ(cursor->getInt(cursor->getColumnIndex("deleted")), 0);
    EXPECT_TRUE(cursor->isNull(cursor->getColumnIndex("notes")));

    ContentValues setting;
    setting.addValue("account_name", String("ada"));
    setting.addValue("account_type", String("com.google"));
    EXPECT_GT(ContentUris::parseId(resolver.insert(kSettings, setting)), 0);
    EXPECT_LT(ContentUris::parseId(resolver.insert(kSettings, setting)), 0);
    auto settings = query(kSettings);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->getCount(), 1);
}

TEST_F(ContactsProviderTest, aColumnAddedByAnotherConnectionIsSeenAtOnce)
{
    const int64_t id = addRawContact("ada");
    ASSERT_TRUE(query(kRawContacts)) << "the resolver has looked at the table";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/data/databases/com.android.contacts/contacts2.db").c_str(), &database),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, "ALTER TABLE raw_contacts ADD COLUMN nickname_hint TEXT", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(database);

    ContentValues values;
    values.addValue("nickname_hint", String("Countess"));
    EXPECT_EQ(resolver.update(ContentUris::withAppendedId(kRawContacts, id), values, nullptr, nullptr), 1);
    StringArray projection(1);
    projection[0] = String("nickname_hint");
    CursorPtr cursor(resolver.queryN(kRawContacts, &projection, nullptr, nullptr, nullptr));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    EXPECT_EQ(cursor->getString(0).string(), "Countess");
}

TEST_F(ContactsProviderTest, addressBookReachesTheSameRowsAndReadsStoredPictures)
{
    using zuza::content::AddressBook;
    using zuza::content::Data;
    using zuza::content::RawContacts;
    AddressBook book(nullptr);
    ContentValues values;
    values.addValue(RawContacts::ACCOUNT_NAME(), String("ada"));
    values.addValue(RawContacts::SYNC4(), String("2026-12-13 10:00:00"));
    const Uri added = book.add(AddressBook::Uri::RAWCONTACTS_CONTENT_URI(), values);
    const int64_t id = ContentUris::parseId(added);
    ASSERT_GT(id, 0);
    EXPECT_EQ(tracking().size(), 1u) << "the address book and the resolver share one store";

    ContentValues starred;
    starred.addValue(RawContacts::STARRED(), 1);
    EXPECT_EQ(book.set(added, starred, nullptr, nullptr), 1);
    StringArray projection(2);
    projection.replaceAt(0, RawContacts::STARRED());
    projection.replaceAt(1, RawContacts::SYNC4());
    CursorPtr cursor(book.getN(AddressBook::Uri::RAWCONTACTS_CONTENT_URI(), &projection, nullptr, nullptr, nullptr));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    EXPECT_EQ(cursor->getInt(0), 1);
    EXPECT_EQ(cursor->getString(1).string(), "2026-12-13 10:00:00");
    EXPECT_LT(cursor->getColumnIndex(Data::MIMETYPE()), 0);
    cursor.reset();
    EXPECT_EQ(book.remove(added, nullptr, nullptr), 1);

    writePhoneFile("/data/data/com.android.providers.contacts/files/photos/7", "\x89PNG picture");
    std::unique_ptr<zuza::storage::InputStream> photo(book.getDisplayPhotoN(7));
    ASSERT_TRUE(photo);
    zuza::base::ByteArray buffer(64);
    const int count = photo->read(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.array()), count > 0 ? count : 0), "\x89PNG picture");
    photo->close();
    EXPECT_FALSE(std::unique_ptr<zuza::storage::InputStream>(book.getDisplayPhotoN(8)));
    EXPECT_FALSE(std::unique_ptr<zuza::storage::InputStream>(book.getDisplayPhotoN(-1)));
}

// The maker's account keeps the time of a raw contact's last change in
// "sync4" (GMT), as its contacts application stamps it: every write that
// changes the contact or its data and does not set "sync4" itself stamps a
// later one; other accounts are left unstamped.
TEST_F(ContactsProviderTest, theMakersAccountStampsEveryChangeLaterThanTheOneBefore)
{
    const auto sync4Of = [&](int64_t id) -> std::string {
        auto cursor = query(ContentUris::withAppendedId(kRawContacts, id));
        if (!cursor || !cursor->moveToFirst())
            return "no contact";
        const int column = cursor->getColumnIndex("sync4");
        return cursor->isNull(column) ? "null" : cursor->getString(column).string();
    };
    ContentValues maker;
    maker.addValue("account_name", String("vorl"));
    maker.addValue("account_type", String("com.zelto.android.vorl"));
    const int64_t ann = ContentUris::parseId(resolver.insert(kRawContacts, maker));
    const int64_t other = addRawContact("ada");
    ASSERT_GT(ann, 0);
    ASSERT_GT(other, 0);
    const int64_t note = addData(ann, "vnd.android.cursor.item/note", "first");
    addData(other, "vnd.android.cursor.item/note", "first");
    EXPECT_EQ(sync4Of(other), "null");

    const struct {
        const char* what;
        std::function<void()> write;
        // Empty: a stamp later than the one before.
        std::string stamp;
    } steps[] = {
        {"a data row changed", [&] {
             ContentValues values;
             values.addValue("data1", String("second"));
             resolver.update(ContentUris::withAppendedId(kData, note), values, nullptr, nullptr);
         }, {}},
        {"again in the same second", [&] { addData(ann, "vnd.android.cursor.item/phone_v2", "+1 555"); }, {}},
        {"its own stamp set", [&] {
             ContentValues values;
             values.addValue("sync4", String("2020-01-02 03:04:05"));
             values.addValue("starred", 1);
             resolver.update(ContentUris::withAppendedId(kRawContacts, ann), values, nullptr, nullptr);
         }, "2020-01-02 03:04:05"},
        {"a data row removed", [&] { resolver.deleteData(ContentUris::withAppendedId(kData, note), nullptr, nullptr); },
         {}},
    };
    std::string before = sync4Of(ann);
    ASSERT_EQ(before.size(), std::string("yyyy-MM-dd HH:mm:ss").size()) << before;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        const std::string after = sync4Of(ann);
        if (step.stamp.empty())
            EXPECT_GT(after, before);
        else
            EXPECT_EQ(after, step.stamp);
        before = after;
    }
    EXPECT_EQ(sync4Of(other), "null");
}

// A name written by its parts alone (as a migration or another phone's
// export writes it) shows as the phone builds it; a given display name stays.
TEST_F(ContactsProviderTest, aNameWrittenByItsPartsGetsTheDisplayNameThePhoneShows)
{
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> parts;
        const char* shown;
    } cases[] = {
        {"given and family", {{"data2", "Ann"}, {"data3", "Smith"}}, "Ann Smith"},
        {"every part", {{"data4", "Dr."}, {"data2", "Ann"}, {"data5", "B."}, {"data3", "Smith"}, {"data6", "Jr."}},
         "Dr. Ann B. Smith Jr."},
        {"parts missing between others", {{"data4", "Dr."}, {"data3", "Smith"}}, "Dr. Smith"},
        {"family name only", {{"data3", "Smith"}}, "Smith"},
        {"Chinese: family first, unspaced", {{"data2", "\u5c0f\u660e"}, {"data3", "\u738b"}}, "\u738b\u5c0f\u660e"},
        {"Korean", {{"data2", "\ubbfc\uc900"}, {"data3", "\uae40"}}, "\uae40\ubbfc\uc900"},
        {"a display name of its own", {{"data1", "Annie"}, {"data2", "Ann"}, {"data3", "Smith"}}, "Annie"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const int64_t contact = addRawContact("parts");
        ContentValues values;
        values.addValue("raw_contact_id", contact);
        values.addValue("mimetype", String("vnd.android.cursor.item/name"));
        for (const auto& [column, value] : one.parts)
            values.addValue(column, String(value));
        const int64_t row = ContentUris::parseId(resolver.insert(kData, values));
        ASSERT_GT(row, 0);
        auto name = query(ContentUris::withAppendedId(kData, row));
        ASSERT_TRUE(name && name->moveToFirst());
        EXPECT_EQ(name->getString(name->getColumnIndex("data1")).string(), one.shown);
        auto raw = query(ContentUris::withAppendedId(kRawContacts, contact));
        ASSERT_TRUE(raw && raw->moveToFirst());
        EXPECT_EQ(raw->getString(raw->getColumnIndex("display_name")).string(), one.shown);
    }
}
