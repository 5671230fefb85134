// The contacts service's writes through a tervane-host child process, as the
// desktop reaches them: synchronous adds, updates and removals, asynchronous
// transactions of several batches, groups and change tracking. Each test
// reads the provider's rows afterwards to see what reached the phone.
#include "HostProcess.h"
#include "TestSupport.h"
#include "data_binding/Base64.h"

#include <WebServiceNamespace.h>

#include <zuza/content/ContentResolver.h>
#include <zuza/content/Cursor.h>
#include <zuza/system/PhoneRoot.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace tervane_test {
namespace {

using zuza::base::String;
using zuza::net::Uri;

const std::string kNs = orbilo::WebServiceNamespaceURN;
const Uri kRawContacts = Uri::parse("content://com.android.contacts/raw_contacts");
const Uri kData = Uri::parse("content://com.android.contacts/data");

std::string rawContacts(const std::string& items)
{
    return "<rawContacts xmlns=\"" + kNs + "\">" + items + "</rawContacts>";
}

// One raw contact of the account ada@example.org; `id` names an existing one.
std::string contact(const std::string& name, const std::string& children, std::optional<long long> id = {})
{
    const std::string lid = id ? "<lID>" + std::to_string(*id) + "</lID>" : "";
    return "<PSRawContact><metadata>" + lid + "<sAccountName>ada@example.org</sAccountName>"
           "<sAccountType>com.google</sAccountType><sSync4>" + name + "</sSync4></metadata>" + children +
           "<structuredName><sDisplayName>" + name + "</sDisplayName></structuredName></PSRawContact>";
}

std::string phones(std::initializer_list<std::string> numbers)
{
    std::string text = "<phones>";
    for (const std::string& number : numbers)
        text += "<PSPhone><sNumber>" + number + "</sNumber><iType>2</iType></PSPhone>";
    return text + "</phones>";
}

// All values of a tag in a document, in order.
std::vector<std::string> valuesOf(const std::string& body, const std::string& tag)
{
    std::vector<std::string> values;
    const std::string open = "<" + tag + ">";
    for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
        const size_t start = at + open.size();
        values.push_back(body.substr(start, body.find('<', start) - start));
    }
    return values;
}

class ContactsWritesHost : public ::testing::Test {
protected:
    // Starts the host; with an idle limit its transactions give up a lost
    // last batch after that many milliseconds.
    void startHost(std::optional<int> idleMillis = {})
    {
        std::string error;
        ASSERT_TRUE(zuza::system::PhoneRoot::open(host.phoneRoot(), error)) << error;
        if (idleMillis)
            std::ofstream(host.phoneRoot() + "/system/build.prop", std::ios::app)
                << "\npavex.ruv.contacts.async_idle_ms=" << *idleMillis << "\n";
        ASSERT_TRUE(host.start()) << host.log();
    }
    void TearDown() override
    {
        zuza::system::PhoneRoot::close();
        if (!stopped) {
            EXPECT_EQ(host.control("stop"), "ok");
            EXPECT_EQ(host.waitExit(), std::optional<int>(0)) << host.log();
        }
        EXPECT_EQ(host.log().find("Sanitizer"), std::string::npos) << host.log();
    }

    HttpReply exchange(const std::string& target, const std::string& body = "", std::vector<int>* interim = nullptr)
    {
        return exchangeOnce(host.socketName(), "/ContactsService/" + target, body, interim);
    }

    // Polls until the transaction is no longer the current one.
    bool waitTransactionEnded(const std::string& uuid)
    {
        return tervane_test::waitTransactionEnded(host.socketName(), "ContactsService", uuid, HostProcess::patience());
    }

    // One column of the rows matching the selection, joined by ",". A
    // resolver of its own each time: a connection that has read the tables
    // before another one changed the schema reads nothing once.
    std::string column(const Uri& uri, const std::string& name, const std::string& selection)
    {
        const String where(selection);
        const String order("_id ASC");
        zuza::core::ContentResolver resolver;
        std::unique_ptr<zuza::storage::Cursor> cursor(resolver.queryN(uri, nullptr, &where, nullptr, &order));
        std::string values;
        for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext())
            values += (values.empty() ? "" : ",") + cursor->getString(cursor->getColumnIndex(name)).string();
        return values;
    }
    std::string displayNames() { return column(kData, "data1", "mimetype = 'vnd.android.cursor.item/name'"); }
    std::string phonesOf(const std::string& id)
    {
        return column(kData, "data1", "mimetype = 'vnd.android.cursor.item/phone_v2' AND raw_contact_id = " + id);
    }

    HostProcess host{{"--log-level", "3"}};  // the tests read the service's notes
    bool stopped = false;
};

TEST_F(ContactsWritesHost, addRawContactsSendsOneInterimHeadPerContactAndStoresEveryRow)
{
    startHost();
    const std::vector<unsigned char> picture{0, 1, 2, 250, 0, 7};
    const std::string photo = "<photo><bytePhoto>" + com_pavex_ruv::data_binding::Base64::encode(picture, 0) +
                              "</bytePhoto></photo>";
    const std::string primary =
        "<phones><PSPhone><sNumber>+1 555 0101</sNumber><iIsPrimary>1</iIsPrimary><iIsSuperPrimary>1</iIsSuperPrimary>"
        "</PSPhone><PSPhone><sNumber>+1 555 0102</sNumber></PSPhone></phones>";
    std::vector<int> interim;
    const HttpReply added = exchange("addRawContacts?x=1",
                                     rawContacts(contact("Ada", primary + photo) + contact("Ed", phones({"+1 555 0200"})) +
                                                 contact("Bo", "<emails><PSEmail><sEmailAddr>bo@example.org</sEmailAddr>"
                                                               "</PSEmail></emails>")),
                                     &interim);
    ASSERT_EQ(added.status, 200) << host.log();
    EXPECT_EQ(interim, (std::vector<int>{100, 100, 100}));
    const std::vector<std::string> ids = valuesOf(added.body, "lID");
    ASSERT_EQ(ids.size(), 3u) << added.body;
    EXPECT_EQ(valuesOf(added.body, "sSync4"), (std::vector<std::string>{"Ada", "Ed", "Bo"}));

    EXPECT_EQ(column(kRawContacts, "account_name", "1"), "ada@example.org,ada@example.org,ada@example.org");
    EXPECT_EQ(displayNames(), "Ada,Ed,Bo");
    EXPECT_EQ(phonesOf(ids[0]), "+1 555 0101,+1 555 0102");
    EXPECT_EQ(column(kData, "is_primary", "raw_contact_id = " + ids[0] + " AND mimetype LIKE '%phone_v2'"), "1,0");
    EXPECT_EQ(column(kData, "is_super_primary", "raw_contact_id = " + ids[0] + " AND mimetype LIKE '%phone_v2'"),
              "1,0");
    EXPECT_EQ(column(kData, "data1", "raw_contact_id = " + ids[2] + " AND mimetype LIKE '%email_v2'"),
              "bo@example.org");

    // The picture's bytes are stored, zero bytes included, and read back.
    const HttpReply read = exchange("getRawContact?contactId=" + ids[0]);
    EXPECT_NE(read.body.find(photo.substr(7, photo.size() - 15)), std::string::npos) << read.body;

    const HttpReply one = exchange("addRawContact", contact("Cy", ""));
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(valuesOf(one.body, "sSync4"), std::vector<std::string>{"Cy"});
    for (const char* target : {"addRawContacts?x=1", "addRawContact"}) {
        const HttpReply refused = exchange(target, "not xml");
        EXPECT_EQ(refused.status, 400) << target;
        EXPECT_EQ(refused.body, "invalid raw contact list");
    }
    EXPECT_EQ(exchange("addRawContacts?x=1", "<other xmlns=\"" + kNs + "\">" + contact("X", "") + "</other>").status,
              400);
}

// The provider refuses every data row whose first value is "refused".
void refuseRows(const std::string& phoneRoot)
{
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open((phoneRoot + "/data/databases/com.android.contacts/contacts2.db").c_str(), &database),
              SQLITE_OK);
    sqlite3_busy_timeout(database, 10000);
    EXPECT_EQ(sqlite3_exec(database,
                           "CREATE TRIGGER refuse BEFORE INSERT ON data WHEN new.data1 = 'refused' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
}

TEST_F(ContactsWritesHost, aContactWhoseRowIsRefusedIsNotWrittenAtAllAndTheRequestFails)
{
    startHost();
    ASSERT_EQ(exchange("addRawContact", contact("Ada", phones({"1"}))).status, 200);
    const std::string ada = column(kRawContacts, "_id", "1");
    refuseRows(host.phoneRoot());

    std::vector<int> interim;
    const HttpReply added = exchange("addRawContacts?x=1",
                                     rawContacts(contact("Ed", phones({"2", "refused"})) + contact("Bo", "")), &interim);
    EXPECT_EQ(added.status, 500);
    EXPECT_EQ(added.body, "add raw contacts failed");
    EXPECT_EQ(interim, std::vector<int>{100}) << "one head for the one contact stored";
    EXPECT_EQ(displayNames(), "Ada,Bo");
    EXPECT_EQ(column(kRawContacts, "sync4", "1"), "Ada,Bo");
    EXPECT_EQ(exchange("addRawContact", contact("Cy", phones({"refused"}))).status, 500);

    // A refused update leaves the contact as it was, rows and metadata.
    const HttpReply updated =
        exchange("updateRawContacts?fullUpdate=true", rawContacts(contact("Ada2", phones({"refused"}), std::stoll(ada))));
    EXPECT_EQ(updated.status, 500);
    EXPECT_EQ(updated.body, "update raw contacts failed");
    EXPECT_EQ(phonesOf(ada), "1");
    EXPECT_EQ(column(kRawContacts, "sync4", "_id = " + ada), "Ada");
    EXPECT_EQ(exchange("updateRawContactsEx?x=1", rawContacts(contact("Ada2", phones({"refused"}), std::stoll(ada))))
                  .status,
              500);
    EXPECT_EQ(exchange("updateRawContact?x=1", contact("Ada2", phones({"refused"}), std::stoll(ada))).body,
              "update raw contact failed");
}

TEST_F(ContactsWritesHost, updatesReplaceOrKeepKindsAndRemovalsCount)
{
    startHost();
    const HttpReply added = exchange("addRawContacts?x=1", rawContacts(contact("Ada", phones({"1", "2"})) +
                                                                       contact("Ed", phones({"3"}))));
    const std::vector<std::string> ids = valuesOf(added.body, "lID");
    ASSERT_EQ(ids.size(), 2u) << added.body;
    const long long ada = std::stoll(ids[0]);
    const long long ed = std::stoll(ids[1]);

    // Without full update the phones not mentioned stay; the second item has
    // no id and is skipped.
    std::vector<int> interim;
    HttpReply updated = exchange("updateRawContacts?fullUpdate=false",
                                 rawContacts(contact("Ada2", "", ada) + "<PSRawContact/>" + contact("Ed2", "", ed)),
                                 &interim);
    ASSERT_EQ(updated.status, 200) << host.log();
    EXPECT_EQ(interim, (std::vector<int>{100, 100}));
    EXPECT_EQ(valuesOf(updated.body, "lastVersionOfContact").size(), 2u) << updated.body;
    EXPECT_NE(updated.body.find("<lastVersionOfContact/>"), std::string::npos) << updated.body;
    EXPECT_EQ(phonesOf(ids[0]), "1,2");
    // A name without its row id is a row of its own.
    EXPECT_EQ(displayNames(), "Ada,Ed,Ada2,Ed2");
    EXPECT_EQ(column(kRawContacts, "sync4", "1"), "Ada2,Ed2");

    // A full update without phones removes them; a row id it still carries
    // is stale (the kind was cleared), so that phone is inserted anew.
    const std::string staleRow = column(kData, "_id", "mimetype LIKE '%phone_v2' AND raw_contact_id = " + ids[1]);
    updated = exchange("updateRawContacts?fullUpdate=true",
                       rawContacts(contact("Ada3", "", ada) +
                                   contact("Ed3", "<phones><PSPhone><_ID>" + staleRow +
                                                      "</_ID><sNumber>4</sNumber></PSPhone></phones>",
                                           ed)));
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(phonesOf(ids[0]), "");
    EXPECT_EQ(phonesOf(ids[1]), "4");
    EXPECT_EQ(displayNames(), "Ada3,Ed3");

    const HttpReply ex = exchange("updateRawContactsEx?fullUpdate=false",
                                  rawContacts(contact("Ada4", "", ada) + "<PSRawContact/>"));
    ASSERT_EQ(ex.status, 200);
    EXPECT_EQ(valuesOf(ex.body, "lID"), (std::vector<std::string>{ids[0], "-1"}));
    EXPECT_EQ(valuesOf(ex.body, "sSync4"), std::vector<std::string>{"Ada4"});
    EXPECT_EQ(exchange("updateRawContactsEx?x=1", rawContacts("<PSRawContact/>")).body, "update raw contact ex failed");
    const HttpReply single = exchange("updateRawContact?fullUpdate=true", contact("Ada5", "", ada));
    EXPECT_NE(single.body.find(">" + column(kRawContacts, "version", "_id = " + ids[0]) + "</lastVersionOfContact>"),
              std::string::npos)
        << single.body;
    EXPECT_EQ(displayNames(), "Ed3,Ada5");
    EXPECT_EQ(exchange("updateRawContacts", rawContacts(contact("X", "", ada))).body, "invalid parse raw contact list");

    const HttpReply removed = exchange("removeRawContacts?x=1", "<rawContactIds xmlns=\"" + kNs + "\"><id>" + ids[1] +
                                                                 "</id><id>999999</id></rawContactIds>");
    EXPECT_NE(removed.body.find(">1</countOfDeletedRawContacts>"), std::string::npos)
        << removed.body;
    EXPECT_NE(exchange("removeRawContact?rawContactId=" + ids[0]).body.find(">true<"), std::string::npos);
    EXPECT_NE(exchange("removeRawContact?rawContactId=" + ids[0]).body.find(">false<"), std::string::npos);
    EXPECT_EQ(column(kRawContacts, "_id", "1"), "");
    EXPECT_EQ(exchange("removeRawContacts?x=1", "<rawContactIds xmlns=\"" + kNs + "\"/>").body, "invalid raw contacts");
}

TEST_F(ContactsWritesHost, asyncBatchesOfOneTransactionAreAllWrittenAndOthersRefused)
{
    startHost();
    EXPECT_EQ(exchange("addRawContactsAsync?transactionUUID=T1&lastBatch=false",
                       rawContacts(contact("A1", phones({"11"})) + contact("A2", "")))
                  .status,
              200);
    const HttpReply other = exchange("addRawContactsAsync?transactionUUID=T9&lastBatch=true", rawContacts(contact("Lost", "")));
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(other.body, "another async transaction is open");
    EXPECT_EQ(exchange("updateRawContactsAsync?transactionUUID=T1&lastBatch=true", rawContacts(contact("Lost", ""))).status,
              409);
    EXPECT_EQ(exchange("getUUIDOfCurrentAsyncTransaction").body, "T1");
    EXPECT_EQ(exchange("addRawContactsAsync?transactionUUID=T1", rawContacts(contact("A3", ""))).status, 200);
    const HttpReply last =
        exchange("addRawContactsAsync?transactionUUID=T1&lastBatch=true", rawContacts(contact("A4", "")));
    EXPECT_EQ(last.status, 200);
    EXPECT_EQ(last.body, "");
    EXPECT_EQ(last.headers.count("Content-Type"), 0u);
    ASSERT_TRUE(waitTransactionEnded("T1"));
    EXPECT_EQ(exchange("getUUIDOfCurrentAsyncTransaction").body, "");
    EXPECT_EQ(displayNames(), "A1,A2,A3,A4");
    EXPECT_EQ(column(kData, "data1", "mimetype LIKE '%phone_v2'"), "11");

    // An update transaction, then the refusals that queue nothing.
    const std::string first = column(kRawContacts, "_id", "sync4 = 'A1'");
    EXPECT_EQ(exchange("updateRawContactsAsync?transactionUUID=T2&fullUpdate=true&lastBatch=true",
                       rawContacts(contact("A1b", "", std::stoll(first))))
                  .status,
              200);
    ASSERT_TRUE(waitTransactionEnded("T2"));
    EXPECT_EQ(displayNames(), "A2,A3,A4,A1b");
    EXPECT_EQ(column(kData, "data1", "mimetype LIKE '%phone_v2'"), "");
    const HttpReply noUuid = exchange("addRawContactsAsync?lastBatch=true", rawContacts(contact("None", "")));
    EXPECT_EQ(noUuid.status, 500);
    EXPECT_EQ(noUuid.body, "fail to get raw contacts async");
    EXPECT_EQ(exchange("addRawContactsAsync?transactionUUID=T3", rawContacts("")).body, "invalid raw contact list");
    EXPECT_EQ(exchange("getUUIDOfCurrentAsyncTransaction").body, "");
    EXPECT_EQ(column(kRawContacts, "_id", "sync4 IN ('Lost', 'None')"), "");
}

TEST_F(ContactsWritesHost, asynchronousAndSynchronousWritesRunTogether)
{
    startHost();
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        for (int i = 0; i < 4; ++i) {
            const HttpReply reply = exchange("addRawContacts?x=1", rawContacts(contact("S" + std::to_string(i), phones({"9"}))));
            if (reply.status != 200)
                failed = true;
        }
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(exchange("addRawContactsAsync?transactionUUID=T&lastBatch=" + std::string(i == 3 ? "true" : "false"),
                           rawContacts(contact("B" + std::to_string(i), phones({"8"}))))
                      .status,
                  200);
    writer.join();
    EXPECT_FALSE(failed);
    ASSERT_TRUE(waitTransactionEnded("T"));
    const std::string phoneRows = column(kData, "data1", "mimetype LIKE '%phone_v2'");
    EXPECT_EQ(std::count(phoneRows.begin(), phoneRows.end(), ',') + 1, 8) << phoneRows;
    std::string names = displayNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), ',') + 1, 8) << names;
}

TEST_F(ContactsWritesHost, aLostLastBatchEndsTheTransactionAfterTheIdleLimit)
{
    startHost(200);
    EXPECT_EQ(exchange("addRawContactsAsync?transactionUUID=L&lastBatch=false", rawContacts(contact("L1", ""))).status,
              200);
    ASSERT_TRUE(waitTransactionEnded("L"));
    EXPECT_EQ(displayNames(), "L1");
    EXPECT_NE(host.log().find("No more contacts => break"), std::string::npos);
    // The same UUID may open a new transaction.
    EXPECT_EQ(exchange("addRawContactsAsync?transactionUUID=L&lastBatch=true", rawContacts(contact("L2", ""))).status,
              200);
    ASSERT_TRUE(waitTransactionEnded("L"));
    EXPECT_EQ(displayNames(), "L1,L2");
}

TEST_F(ContactsWritesHost, stoppingDuringATransactionWaitsForItsWorker)
{
    startHost(300);
    EXPECT_EQ(exchange("addRawContactsAsync?transactionUUID=S&lastBatch=false", rawContacts(contact("S1", ""))).status,
              200);
    EXPECT_EQ(host.control("stop"), "ok");
    EXPECT_EQ(host.waitExit(), std::optional<int>(0)) << host.log();
    stopped = true;
    const std::string log = host.log();
    const size_t broke = log.find("No more contacts => break");
    ASSERT_NE(broke, std::string::npos) << log;
    EXPECT_LT(broke, log.find("service: ContactsService stopped")) << log;
    EXPECT_EQ(displayNames(), "S1");
}

TEST_F(ContactsWritesHost, groupsOfAnAccountAndTheTrackingOfWrites)
{
    startHost();
    const std::string open = "<PSContactGroup xmlns=\"" + kNs + "\">";
    const HttpReply added = exchange("addContactGroup", open + "<sTitle>Friends</sTitle><CGAccountName>ada@example.org"
                                                               "</CGAccountName><CGAccountType>com.google</CGAccountType>"
                                                               "</PSContactGroup>");
    ASSERT_EQ(added.status, 200);
    const std::vector<std::string> group = valuesOf(added.body, "lID");
    ASSERT_EQ(group.size(), 1u) << added.body;
    exchange("addContactGroup", open + "<sTitle>Other</sTitle></PSContactGroup>");
    EXPECT_EQ(valuesOf(exchange("getAllContactGroupIDs?accountName=ada%40example.org&accountType=com.google").body,
                       "longValue"),
              group);
    EXPECT_EQ(exchange("updateContactGroup", open + "<lID>" + group[0] + "</lID><sTitle>Close</sTitle></PSContactGroup>")
                  .status,
              200);
    EXPECT_EQ(valuesOf(exchange("getContactGroup?groupId=" + group[0]).body, "sTitle"), std::vector<std::string>{"Close"});

    const std::vector<std::string> ids =
        valuesOf(exchange("addRawContacts?x=1", rawContacts(contact("T1", "") + contact("T2", "") + contact("T3", "")))
                     .body,
                 "lID");
    ASSERT_EQ(ids.size(), 3u);
    exchange("updateRawContacts?x=1", rawContacts(contact("T2b", "", std::stoll(ids[1]))));
    exchange("removeRawContact?rawContactId=" + ids[2]);
    // Adding writes the data rows too: a modification beside the addition.
    EXPECT_EQ(exchange("getLastUpdateTimeOfRawContactsEx").body,
              ids[0] + ",1,1,0\n" + ids[1] + ",1,1,0\n" + ids[2] + ",1,1,1\n");
    EXPECT_EQ(exchange("getLastUpdateTimeOfRawContacts?accountName=ada%40example.org&accountType=com.google").body,
              ids[0] + ",T1\n" + ids[1] + ",T2b");
}

} // namespace
} // namespace tervane_test
