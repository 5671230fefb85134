// The contacts service's group methods over a real socket.
#include "ServedPhoneRootTest.h"
#include "TestSupport.h"

#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>

#include <gtest/gtest.h>

using namespace tervane_test;
using zuza::base::String;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::net::Uri;

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kNs = " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
const Uri kGroups = Uri::parse("content://com.android.contacts/groups");

class ContactGroupsTest : public ServedPhoneRootTest {
protected:
    HttpReply call(const std::string& target, const std::string& body = "")
    {
        return exchange("/ContactsService/" + target, body);
    }

    int64_t addGroup(int64_t id, const char* accountName, int deleted)
    {
        ContentValues values;
        values.addValue("_id", id);
        values.addValue("title", String("T" + std::to_string(id)));
        if (accountName) {
            values.addValue("account_name", String(accountName));
            values.addValue("account_type", String(""));
        }
        values.addValue("deleted", deleted);
        return ContentUris::parseId(resolver.insert(kGroups, values));
    }

    // title|visible of one stored group, "" when there is none.
    std::string stored(int64_t id)
    {
        std::unique_ptr<zuza::storage::Cursor> cursor(
            resolver.queryN(ContentUris::withAppendedId(kGroups, id), nullptr, nullptr, nullptr, nullptr));
        std::string text;
        if (cursor && cursor->moveToFirst())
            text = cursor->getString(cursor->getColumnIndex("title")).string() + "|" +
                   std::to_string(cursor->getInt(cursor->getColumnIndex("group_visible")));
        if (cursor)
            cursor->close();
        return text;
    }

    zuza::core::ContentResolver resolver;
};

} // namespace

TEST_F(ContactGroupsTest, listsAndReadsGroupsWithTheirFullIds)
{
    ASSERT_EQ(addGroup(5000000000LL, "", 1), 5000000000LL);
    addGroup(7, nullptr, 0);      // account columns NULL: not the empty account
    addGroup(8, "other", 0);

    EXPECT_EQ(call("getAllContactGroupIDs").body,
              kHead + "<LongIDs" + kNs + "><MyIDLong><longValue>5000000000</longValue></MyIDLong></LongIDs>");
    EXPECT_EQ(call("getContactGroup?groupId=5000000000").body,
              kHead + "<PSContactGroup" + kNs + "><lID>5000000000</lID><sTitle>T5000000000</sTitle><sNotes/>"
                      "<sSystemID/><iGroupVisible>0</iGroupVisible><iDeleted>1</iDeleted><CGAccountName/>"
                      "<CGAccountType/></PSContactGroup>");
    EXPECT_EQ(call("getContactGroup?groupId=99").body, kHead + "<PSContactGroup" + kNs + "/>");
}

TEST_F(ContactGroupsTest, addAndUpdateWriteVisibleGroupsAndRefuseBadBodies)
{
    const std::string open = "<PSContactGroup xmlns=\"urn:pavex:ruv:webservices\">";
    const HttpReply added = call("addContactGroup", open + "<lID>42</lID><sTitle>Friends</sTitle>"
                                                          "<iGroupVisible>0</iGroupVisible></PSContactGroup>");
    EXPECT_EQ(added.status, 200);
    const size_t idStart = added.body.find("<lID>");
    ASSERT_NE(idStart, std::string::npos) << added.body;
    const int64_t id = std::stoll(added.body.substr(idStart + 5));
    EXPECT_NE(id, 42) << "the platform chooses the id";
    EXPECT_NE(added.body.find("<iGroupVisible>1</iGroupVisible>"), std::string::npos) << added.body;
    EXPECT_EQ(stored(id), "Friends|1");

    // No title: the title stays; an empty one empties it.
    HttpReply updated =
        call("updateContactGroup", open + "<lID>" + std::to_string(id) + "</lID><sNotes>n</sNotes></PSContactGroup>");
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(updated.body, "");
    EXPECT_EQ(stored(id), "Friends|1");
    updated = call("updateContactGroup", open + "<lID>" + std::to_string(id) + "</lID><sTitle></sTitle></PSContactGroup>");
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(stored(id), "|1");
    EXPECT_EQ(call("updateContactGroup", open + "<sTitle>x</sTitle></PSContactGroup>").body, "");

    const std::string badBodies[] = {
        "not xml",
        "<LongIDs xmlns=\"urn:pavex:ruv:webservices\"><PSContactGroup/><PSContactGroup/></LongIDs>",
    };
    for (const std::string& body : badBodies) {
        for (const char* method : {"addContactGroup", "updateContactGroup"}) {
            const HttpReply refused = call(method, body);
            EXPECT_EQ(refused.status, 400) << method;
            EXPECT_EQ(refused.body, "the query parameter is invalid");
        }
    }
}
