// The contacts service's reads over a real socket, on an address book of a
// phone root of the test's own.
#include "ServedPhoneRootTest.h"
#include "TestSupport.h"

#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <gtest/gtest.h>

using namespace tervane_test;
using zuza::base::String;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::net::Uri;

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kNs = " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

class ContactsServiceReadsTest : public ServedPhoneRootTest {
protected:
    HttpReply get(const std::string& target) { return exchange("/ContactsService/" + target); }

    int64_t addRawContact(const char* accountName, const char* sync4)
    {
        ContentValues values;
        if (accountName) {
            values.addValue("account_name", String(accountName));
            values.addValue("account_type", String("com.google"));
        }
        if (sync4)
            values.addValue("sync4", String(sync4));
        return ContentUris::parseId(resolver.insert(Uri::parse("content://com.android.contacts/raw_contacts"), values));
    }

    zuza::core::ContentResolver resolver;
};

} // namespace

TEST_F(ContactsServiceReadsTest, accountsComeFromTheSettingsTable)
{
    EXPECT_EQ(get("getAllAccounts").body, kHead + "<AccountsInfo" + kNs + "></AccountsInfo>");
    ContentValues setting;
    setting.addValue("account_name", String("ada@example.org"));
    setting.addValue("account_type", String("com.google"));
    ASSERT_GT(ContentUris::parseId(resolver.insert(Uri::parse("content://com.android.contacts/settings"), setting)), 0);
    const HttpReply reply = get("getAllAccounts");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, kHead + "<AccountsInfo" + kNs +
                              "><Item><accountName>ada@example.org</accountName><accountType>com.google</accountType>"
                              "</Item></AccountsInfo>");
}

TEST_F(ContactsServiceReadsTest, metadataListsOneAccountOrTheContactsWithoutOne)
{
    const int64_t ada = addRawContact("ada@example.org", "2026-12-01 08:00:00");
    const int64_t local = addRawContact(nullptr, nullptr);
    addRawContact("bob@example.org", nullptr);
    LogCapture log;

    const HttpReply reply = get("getMetaDataOfRawContacts?accountName=ada%40example.org&accountType=com.google");
    EXPECT_EQ(reply.status, 200);
    const std::string id = std::to_string(ada);
    EXPECT_EQ(reply.body,
              kHead + "<RawContactsMetaData" + kNs + "><contactsMetaData xsi:type=\"PSRawContactMetaData\"><lID>" + id +
                  "</lID><lContactID>0</lContactID><sAggregationMode>0</sAggregationMode><iDeleted>0</iDeleted>"
                  "<iTimesContacted>0</iTimesContacted><lLastTimeContacted>0</lLastTimeContacted><iStarred>0</iStarred>"
                  "<sCustomRingtone/><iSendToVoiceMail>0</iSendToVoiceMail><sAccountName>ada@example.org</sAccountName>"
                  "<sAccountType>com.google</sAccountType><sSourceID/><iVersion>1</iVersion><iDirty>0</iDirty>"
                  "<sSync1/><sSync2/><sSync3/><sSync4>2026-12-01 08:00:00</sSync4><sPrimarySortKey/>"
                  "<sAlternativeSortKey/></contactsMetaData></RawContactsMetaData>");
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("ada@example.org"), std::string::npos) << line.text;

    const std::string localOnly = get("getMetaDataOfRawContactsEx?accountType=com.google&lastUpdateSince=2030-01-01%2000:00:00").body;
    EXPECT_NE(localOnly.find("<lID>" + std::to_string(local) + "</lID>"), std::string::npos) << localOnly;
    EXPECT_EQ(localOnly.find("<lID>" + id + "</lID>"), std::string::npos);

    EXPECT_EQ(get("getLastUpdateTimeOfRawContacts?accountName=ada%40example.org&accountType=com.google").body,
              id + ",2026-12-01 08:00:00");
    EXPECT_EQ(get("getLastUpdateTimeOfRawContacts").body, std::to_string(local) + ", ");
    EXPECT_EQ(get("getLastUpdateTimeOfRawContacts?accountName=nobody").body, "");
}

TEST_F(ContactsServiceReadsTest, trackingListsMarkedRowsAndClearsNothing)
{
    EXPECT_EQ(get("getLastUpdateTimeOfRawContactsEx").body, "");
    const int64_t added = addRawContact("a", nullptr);
    ContentValues quiet;
    quiet.addValue("_id", static_cast<int64_t>(900));
    resolver.insert(Uri::parse("content://com.android.contacts/vorl_tracking"), quiet); // all marks 0
    const std::string expected = std::to_string(added) + ",1,0,0\n";
    EXPECT_EQ(get("getLastUpdateTimeOfRawContactsEx?accountName=other").body, expected);
    const HttpReply again = get("getLastUpdateTimeOfRawContactsEx");
    EXPECT_EQ(again.body, expected);
    EXPECT_EQ(again.headers.at("Content-Type"), "text/plain");

    EXPECT_EQ(get("removeContactGroup").status, 404);
}
