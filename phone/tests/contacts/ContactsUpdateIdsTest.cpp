// The contacts service's synchronous updates over a real socket, on an
// address book of a phone root of the test's own: what an item's "lID"
// makes of the reply, and the traces of the update loop and its read-back.
#include "ServedPhoneRootTest.h"
#include "TestSupport.h"

#include <WebServiceNamespace.h>

#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tervane_test;
using zuza::base::String;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::net::Uri;

namespace {

const Uri kRawContacts = Uri::parse("content://com.android.contacts/raw_contacts");
const Uri kData = Uri::parse("content://com.android.contacts/data");

std::string rawContacts(const std::string& items)
{
    return "<rawContacts xmlns=\"" + std::string(orbilo::WebServiceNamespaceURN) + "\">" + items + "</rawContacts>";
}

std::string contact(long long id, const std::string& sync4, const std::string& phone)
{
    return "<PSRawContact><metadata><lID>" + std::to_string(id) + "</lID><sSync4>" + sync4 +
           "</sSync4></metadata><phones><PSPhone><sNumber>" + phone + "</sNumber></PSPhone></phones></PSRawContact>";
}

// All texts of an element in a document, in order; an empty element gives "".
std::vector<std::string> valuesOf(const std::string& body, const std::string& tag)
{
    std::vector<std::string> values;
    for (size_t at = body.find("<" + tag); at != std::string::npos; at = body.find("<" + tag, at + 1)) {
        const size_t end = body.find('>', at);
        if (body[end - 1] == '/') {
            values.emplace_back();
            continue;
        }
        values.push_back(body.substr(end + 1, body.find('<', end) - end - 1));
    }
    return values;
}

int countLines(LogCapture& log, int level, const std::string& fragment)
{
    int n = 0;
    for (const auto& line : log.lines())
        n += line.level == level && line.text.find(fragment) != std::string::npos;
    return n;
}

class ContactsUpdateIdsTest : public ServedPhoneRootTest {
protected:
    HttpReply post(const std::string& target, const std::string& body, std::vector<int>* interim = nullptr)
    {
        return exchangeOnce(server->socketName(), "/ContactsService/" + target, body, interim);
    }

    long long addRawContact(const char* sync4)
    {
        ContentValues values;
        values.addValue("sync4", String(sync4));
        return ContentUris::parseId(resolver.insert(kRawContacts, values));
    }

    // One column of the rows matching the selection, joined by ",".
    std::string column(const Uri& uri, const std::string& name, const std::string& selection)
    {
        const String where(selection);
        const String order("_id ASC");
        std::unique_ptr<zuza::storage::Cursor> cursor(resolver.queryN(uri, nullptr, &where, nullptr, &order));
        std::string values;
        for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext())
            values += (values.empty() ? "" : ",") + cursor->getString(cursor->getColumnIndex(name)).string();
        return values;
    }

    zuza::core::ContentResolver resolver;
};

} // namespace

// An id without a row is written like any other: its update changes no raw
// contact, its data rows are stored as sent, and the read-back finds nothing
// for it.
TEST_F(ContactsUpdateIdsTest, anIdWithoutARowIsWrittenAndAnsweredEmpty)
{
    const long long ada = addRawContact("Ada");
    const std::string version = column(kRawContacts, "version", "_id = " + std::to_string(ada));
    LogCapture log;

    std::vector<int> interim;
    const HttpReply updated =
        post("updateRawContacts?fullUpdate=false", rawContacts(contact(ada, "Ada2", "1") + contact(-7, "Lost", "2")),
             &interim);
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(interim, (std::vector<int>{100, 100}));
    EXPECT_EQ(valuesOf(updated.body, "lastVersionOfContact"), (std::vector<std::string>{version, ""})) << updated.body;
    EXPECT_EQ(column(kRawContacts, "sync4", "1"), "Ada2");
    EXPECT_EQ(column(kData, "data1", "raw_contact_id = -7"), "2");

    // The update loop's traces, one set per item, and the read-back's.
    EXPECT_EQ(countLines(log, 3, "getmetadata w vctRawContact[iIndex]:"), 2);
    EXPECT_EQ(countLines(log, 3, "getmetadata x pMeta="), 2);
    EXPECT_EQ(countLines(log, 3, "\tgetsAccountType x \n"), 2);
    EXPECT_EQ(countLines(log, 3, "\tupdate contact id=-7\n"), 1);
    EXPECT_EQ(countLines(log, 3, "\tqueryN:1\n"), 1);
    EXPECT_EQ(countLines(log, 5, "\tVersion:" + version + "\n"), 1);

    const HttpReply single = post("updateRawContact?fullUpdate=true", contact(-7, "Lost", "3"));
    EXPECT_EQ(single.status, 200);
    EXPECT_EQ(valuesOf(single.body, "lastVersionOfContact"), std::vector<std::string>{""}) << single.body;
    EXPECT_EQ(column(kData, "data1", "raw_contact_id = -7"), "3");

    // The read-back's placeholder stands for the id without a row.
    const HttpReply ex =
        post("updateRawContactsEx?fullUpdate=false", rawContacts(contact(-7, "Lost", "4") + contact(ada, "Ada3", "5")));
    ASSERT_EQ(ex.status, 200) << ex.body;
    EXPECT_EQ(valuesOf(ex.body, "lID"), (std::vector<std::string>{"-1", std::to_string(ada)})) << ex.body;
    EXPECT_EQ(valuesOf(ex.body, "sSync4"), std::vector<std::string>{"Ada3"});
    EXPECT_EQ(column(kRawContacts, "sync4", "1"), "Ada3");
}
