// The exact questions the contacts service asks the address book: its URIs,
// selections and projections, and the id lists cut into pieces the provider
// takes at once.
#include "ServedPhoneRootTest.h"
#include "TestSupport.h"
#include "services/ContactsService.h"

#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <gtest/gtest.h>

using namespace tervane_test;
using com_pavex_ruv::ContactsService;
using zuza::base::String;
using zuza::content::ContentValues;
using zuza::net::Uri;

namespace {

class ContactsQueriesTest : public ServedPhoneRootTest {
protected:
    static std::string idList(const std::vector<int64_t>& ids)
    {
        std::string body = "<LongIDs xmlns=\"urn:pavex:ruv:webservices\">";
        for (const int64_t id : ids)
            body += "<MyIDLong><longValue>" + std::to_string(id) + "</longValue></MyIDLong>";
        return body + "</LongIDs>";
    }

    static std::vector<std::string> linesStartingWith(LogCapture& log, const std::string& prefix)
    {
        std::vector<std::string> found;
        // The message follows the thread, source and line, after a tab, and
        // ends the line.
        for (const auto& line : log.lines()) {
            const size_t tab = line.text.find('\t');
            std::string message = tab == std::string::npos ? line.text : line.text.substr(tab + 1);
            if (!message.empty() && message.back() == '\n')
                message.pop_back();
            if (message.rfind(prefix, 0) == 0)
                found.push_back(message.substr(prefix.size()));
        }
        return found;
    }

    zuza::core::ContentResolver resolver;
};

} // namespace

TEST_F(ContactsQueriesTest, dataRowsAreReadWithTheCommonColumnsAndTheFifteenValues)
{
    const zuza::base::StringArray projection = ContactsService::rawContactsDataProjection();
    std::vector<std::string> names;
    for (const String& name : projection)
        names.push_back(name.string());
    EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "_id", "raw_contact_id", "is_primary", "is_super_primary",
                                               "data_version", "data1", "data2", "data3", "data4", "data5", "data6",
                                               "data7", "data8", "data9", "data10", "data11", "data12", "data13",
                                               "data14", "data15"}));
    EXPECT_EQ(ContactsService::createWhereIn("_id", {5, 7, -2}, 0, 3).string(), "_id IN (5,7,-2)");
    EXPECT_EQ(ContactsService::createWhereIn("_id", {5, 7, -2}, 1, 2).string(), "_id IN (7)");
}

TEST_F(ContactsQueriesTest, rawContactsAreAskedForByIdListsOfAtMostFiveHundred)
{
    LogCapture log;
    exchange("/ContactsService/getRawContacts?bIncludingMetadata=true", idList({5, 7, 5}));
    EXPECT_EQ(linesStartingWith(log, "contactsUri:"),
              std::vector<std::string>{"content://com.android.contacts/raw_contacts, Where=_id IN (5,7)"});
    EXPECT_EQ(linesStartingWith(log, "whereData="), std::vector<std::string>{"raw_contact_id IN (5,7)"});

    std::vector<ContentValues> rows(1001);
    ASSERT_EQ(resolver.bulkInsert(Uri::parse("content://com.android.contacts/raw_contacts"), rows), 1001);
    std::vector<int64_t> ids;
    for (int64_t id = 1; id <= 1001; ++id)
        ids.push_back(id);
    LogCapture many;
    const HttpReply reply = exchange("/ContactsService/getRawContacts?x=1", idList(ids));
    EXPECT_EQ(reply.status, 200);
    size_t items = 0;
    for (size_t at = reply.body.find("<PSRawContact>"); at != std::string::npos;
         at = reply.body.find("<PSRawContact>", at + 1))
        ++items;
    EXPECT_EQ(items, 1001u);
    const auto pieces = linesStartingWith(many, "whereData=");
    ASSERT_EQ(pieces.size(), 3u);
    // Long lists are cut in the log; each list starts where the last ended.
    EXPECT_EQ(pieces[0].rfind("raw_contact_id IN (1,2,", 0), 0u);
    EXPECT_EQ(pieces[1].rfind("raw_contact_id IN (501,", 0), 0u);
    EXPECT_EQ(pieces[2], "raw_contact_id IN (1001)");
}

TEST_F(ContactsQueriesTest, metadataAndAccountListingsAskWithTheirSelectionsAndProjection)
{
    LogCapture log;
    exchange("/ContactsService/getMetaDataOfRawContacts?accountName=a&accountType=b");
    exchange("/ContactsService/getMetaDataOfRawContacts?accountType=b");
    exchange("/ContactsService/getAllAccounts");
    EXPECT_EQ(linesStartingWith(log, "contactsUri:"),
              (std::vector<std::string>{
                  "content://com.android.contacts/raw_contacts, Select:account_name=? AND account_type=?, count:0",
                  "content://com.android.contacts/raw_contacts, Select:account_name IS NULL, count:0"}));
    EXPECT_EQ(linesStartingWith(log, "ACCOUNT_NAME :"), std::vector<std::string>{"account_name"});
    EXPECT_EQ(linesStartingWith(log, "ACCOUNT_TYPE :"), std::vector<std::string>{"account_type"});
    EXPECT_EQ(linesStartingWith(log, "SETTINGS_CONTENT_URI :"),
              std::vector<std::string>{"content://com.android.contacts/settings"});
    EXPECT_EQ(ContactsService::sGroupIdsSelection.string(), "account_name=? AND account_type=?");
}

TEST_F(ContactsQueriesTest, dataRowsWithoutTheirRawContactStillMakeOneWithoutMetadata)
{
    ContentValues email;
    email.addValue("raw_contact_id", static_cast<int64_t>(42));
    email.addValue("mimetype", String("vnd.android.cursor.item/email_v2"));
    email.addValue("data1", String("orphan@example.org"));
    const Uri data = Uri::parse("content://com.android.contacts/data");
    ASSERT_GT(zuza::content::ContentUris::parseId(resolver.insert(data, email)), 0);
    const HttpReply reply = exchange("/ContactsService/getRawContacts?x=1", idList({42}));
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("<PSRawContact><emails><PSEmail><_ID>"), std::string::npos) << reply.body;
    EXPECT_NE(reply.body.find("<lRawContactId>42</lRawContactId>"), std::string::npos);
    EXPECT_EQ(reply.body.find("<metadata"), std::string::npos);
}
