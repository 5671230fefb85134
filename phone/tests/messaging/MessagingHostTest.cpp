// The bookmarks, call-log and message services against a tervane-host child
// process on a phone root of its own, spoken to as the desktop does.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tervane_test {
namespace {

const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kNamespaces =
    " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

std::string element(const std::string& name, const std::string& content)
{
    return "<" + name + ">" + content + "</" + name + ">";
}

std::string document(const std::string& root, const std::string& content)
{
    return kDocument + "<" + root + kNamespaces + ">" + content + "</" + root + ">";
}

size_t countOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// The texts of every <name>...</name> in document order.
std::vector<std::string> valuesOf(const std::string& text, const std::string& name)
{
    std::vector<std::string> values;
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const size_t end = text.find(close, at);
        if (end == std::string::npos)
            break;
        values.push_back(text.substr(at, end - at));
    }
    return values;
}

// Runs statements on one of the host's provider databases, as a second
// connection to the same file.
class Database {
public:
    explicit Database(const std::string& path) { sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr); }
    ~Database() { sqlite3_close_v2(handle); }
    bool execute(const std::string& sql) { return sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::vector<long long> column(const std::string& sql)
    {
        std::vector<long long> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                values.push_back(sqlite3_column_int64(statement, 0));
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* handle = nullptr;
};

class MessagingHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.start()) << host.log(); }

    HttpReply exchange(const std::string& method, const std::string& target, const std::string& body = "")
    {
        RawClient client(host.socketName());
        EXPECT_TRUE(client.send(method + " " + target + " HTTP/1.1\r\nHost: phone\r\nContent-Length: "
                                + std::to_string(body.size()) + "\r\n\r\n" + body));
        const std::optional<HttpReply> reply = client.readReply();
        EXPECT_TRUE(reply && reply->complete) << target;
        return reply ? *reply : HttpReply{};
    }

    std::string databasePath(const std::string& authority, const std::string& name) const
    {
        return host.phoneRoot() + "/data/databases/" + authority + "/" + name + ".db";
    }

    // A browser database of an older build, with the rows given, put in
    // place before the host first opens it; its path.
    std::string olderBrowserDatabase(const char* rows) const
    {
        const std::string path = databasePath("zuza.browser", "browser");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        sqlite3* db = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        const std::string script =
            std::string("CREATE TABLE bookmarks (_id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, url TEXT, "
                        "folder INTEGER DEFAULT 0, parent INTEGER, created INTEGER, modified INTEGER, "
                        "version INTEGER DEFAULT 1, dirty INTEGER DEFAULT 0, "
                        "sync1 TEXT, sync2 TEXT, sync3 TEXT, sync4 TEXT, sync5 TEXT);")
            + rows;
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr));
        sqlite3_close(db);
        return path;
    }

    HostProcess host;
};

TEST_F(MessagingHost, bookmarksAreAddedListedUpdatedAndDeleted)
{
    // A desktop's id is replaced by the new row's; the folder is stored.
    const std::string folder = element("ZeltoBookMark", element("_ID", "77") + element("title", "Work")
                                                            + element("folder", "true") + element("sync2", ""));
    std::string links;
    for (int i = 0; i < 9; ++i)
        links += element("ZeltoBookMark", element("title", "Link " + std::to_string(i))
                                              + element("url", "http://example.com/" + std::to_string(i))
                                              + element("folder", "false") + element("parent", "1"));
    const HttpReply added = exchange("POST", "/BrowserDataService/addZeltoBookmarks",
                                     document("ZeltoBrowserBookmarkArray", folder + links));
    EXPECT_EQ(200, added.status);
    std::vector<std::string> ids = valuesOf(added.body, "_ID");
    ASSERT_EQ(10u, ids.size()) << added.body;
    // Row 1 is the browser's root folder; the rows added follow it.
    EXPECT_EQ("2", ids[0]);
    EXPECT_EQ("11", ids[9]);
    EXPECT_EQ(std::string::npos, added.body.find("<_ID>77</_ID>"));

    const HttpReply listed = exchange("GET", "/BrowserDataService/getAllZeltoBookmarks");
    EXPECT_EQ(200, listed.status);
    EXPECT_EQ(11u, countOf(listed.body, "<ZeltoBookMark xsi:type=\"BrowserBookmarkZelto\">")) << listed.body;
    const std::vector<std::string> folders = valuesOf(listed.body, "folder");
    ASSERT_EQ(11u, folders.size());
    EXPECT_EQ("true", folders[0]);
    EXPECT_EQ("true", folders[1]);
    EXPECT_EQ("false", folders[2]);
    EXPECT_EQ("1", valuesOf(listed.body, "_ID").at(0));
    EXPECT_EQ("Bookmarks", valuesOf(listed.body, "title").at(0));
    EXPECT_EQ("0", valuesOf(listed.body, "parent").at(0));
    EXPECT_NE(std::string::npos, listed.body.find("<title>Work</title><url/><folder>true</folder>"));
    EXPECT_NE(std::string::npos, listed.body.find("<sync2/>"));
    const HttpReply plain = exchange("GET", "/BrowserDataService/getAllBookmarks");
    EXPECT_EQ(11u, countOf(plain.body, "<BookMark xsi:type=\"BrowserBookmark\">"));
    EXPECT_EQ(std::string::npos, plain.body.find("<folder>"));

    // An update of a row that does not exist, or without an id, answers the
    // placeholder in the item's place.
    const HttpReply updated = exchange(
        "POST", "/BrowserDataService/updateBookmarks",
        document("BrowserBookmarkArray", element("BookMark", element("_ID", "3") + element("title", "Renamed")
                                                                 + element("url", "http://example.com/r"))
                                             + element("BookMark", element("_ID", "999") + element("title", "Gone"))
                                             + element("BookMark", element("title", "No id"))));
    EXPECT_EQ(200, updated.status);
    EXPECT_EQ(std::vector<std::string>({"3", "-1", "-1"}), valuesOf(updated.body, "_ID")) << updated.body;
    EXPECT_EQ(2u, countOf(updated.body, "<BrowserBookmark><_ID>-1</_ID></BrowserBookmark>")) << updated.body;
    EXPECT_NE(std::string::npos, exchange("GET", "/BrowserDataService/getAllBookmarks").body.find("<title>Renamed</title>"));

    // Writing methods want POST and change nothing otherwise.
    for (const char* method : {"deleteBookmarks", "updateBookmarks", "addBookmarks", "addZeltoBookmarks",
                               "updateZeltoBookmarks"}) {
        const HttpReply refused = exchange("GET", std::string("/BrowserDataService/") + method);
        EXPECT_EQ(400, refused.status) << method;
        EXPECT_EQ("the request must be POST", refused.body) << method;
    }
    EXPECT_EQ(400, exchange("POST", "/BrowserDataService/deleteBookmarks",
                            document("BrowserBookmarkArray", element("item", "5"))).status);

    const HttpReply deleted = exchange(
        "POST", "/BrowserDataService/deleteBookmarks",
        document("BrowserBookmarkIDArray", element("item", "6") + element("item", "-3") + element("item", "10")));
    EXPECT_EQ(200, deleted.status);
    EXPECT_EQ("", deleted.body);
    Database bookmarks(databasePath("zuza.browser", "browser"));
    EXPECT_EQ(std::vector<long long>({1, 2, 3, 4, 5, 7, 8, 9, 11}), bookmarks.column("SELECT _id FROM bookmarks ORDER BY _id"));

    const HttpReply supported = exchange("POST", "/BrowserDataService/isFolderSupported", "ignored");
    EXPECT_NE(std::string::npos, supported.body.find(">true</FolderSupported>"));
}

TEST_F(MessagingHost, aBookmarkInRowOneOfAnOlderBrowserDatabaseMovesAndTheRootFolderTakesItsPlace)
{
    // A browser database made before the browser kept its root folder.
    olderBrowserDatabase("INSERT INTO bookmarks (_id, title, url, folder, parent, created, sync3) VALUES "
                         "(1, 'First', 'http://first.example/', 0, 1, 111, 'kept'), (2, 'Folder', NULL, 1, 1, 222, NULL), "
                         "(3, 'In folder', 'http://in.example/', 0, 2, 333, NULL);");
    ASSERT_FALSE(HasFailure());

    const HttpReply listed = exchange("GET", "/BrowserDataService/getAllZeltoBookmarks");
    EXPECT_EQ(200, listed.status);
    EXPECT_EQ(std::vector<std::string>({"1", "2", "3", "4"}), valuesOf(listed.body, "_ID")) << listed.body;
    EXPECT_EQ(std::vector<std::string>({"Bookmarks", "Folder", "In folder", "First"}), valuesOf(listed.body, "title"));
    EXPECT_EQ(std::vector<std::string>({"0", "1", "2", "1"}), valuesOf(listed.body, "parent"));
    Database bookmarks(databasePath("zuza.browser", "browser"));
    EXPECT_EQ(std::vector<long long>({111}), bookmarks.column("SELECT created FROM bookmarks WHERE url = 'http://first.example/' "
                                                             "AND sync3 = 'kept'"));
}

TEST_F(MessagingHost, bookmarksAddedWithoutAFolderLandInTheBrowsersRootFolder)
{
    // An older database holds a bookmark the plain form added in no folder.
    const std::string path =
        olderBrowserDatabase("INSERT INTO bookmarks (_id, title, folder, parent) VALUES (1, 'Bookmarks', 1, 0);"
                             "INSERT INTO bookmarks (_id, title, url) VALUES (2, 'Orphan', 'http://orphan.example/');");
    ASSERT_FALSE(HasFailure());

    // The plain form carries no folder; the maker-browser form may leave it
    // out, or name one.
    ASSERT_EQ(200, exchange("POST", "/BrowserDataService/addBookmarks",
                            document("BrowserBookmarkArray",
                                     element("BookMark", element("title", "Plain") + element("url", "http://plain.example/"))))
                       .status);
    ASSERT_EQ(200, exchange("POST", "/BrowserDataService/addZeltoBookmarks",
                            document("ZeltoBrowserBookmarkArray",
                                     element("ZeltoBookMark", element("title", "No folder") + element("url", "http://no.example/")
                                                                  + element("folder", "false"))
                                         + element("ZeltoBookMark", element("title", "Work") + element("folder", "true")
                                                                        + element("parent", "1"))
                                         + element("ZeltoBookMark", element("title", "In work")
                                                                        + element("url", "http://work.example/")
                                                                        + element("folder", "false") + element("parent", "5"))))
                       .status);
    Database bookmarks(path);
    EXPECT_EQ(std::vector<long long>({0, 1, 1, 1, 1, 5}),
              bookmarks.column("SELECT IFNULL(parent, -1) FROM bookmarks ORDER BY _id"));
    const HttpReply listed = exchange("GET", "/BrowserDataService/getAllZeltoBookmarks");
    EXPECT_EQ(std::vector<std::string>({"0", "1", "1", "1", "1", "5"}), valuesOf(listed.body, "parent")) << listed.body;
}

std::string callRecords(int count, bool withDesktopFields)
{
    std::string records;
    for (int i = 0; i < count; ++i) {
        std::string fields = element("Number", "+4179555" + std::to_string(1000 + i))
                             + element("Date", std::to_string(1400000000000LL + i)) + element("DurationInSec", "60");
        if (i % 2)
            fields += element("Type", "2");
        if (withDesktopFields)
            fields += element("Name", "Anna") + element("CityID", "21") + element("PhoneType", "10");
        records += element("CallLogRecord", fields);
    }
    return document("CallLogCalls", records);
}

TEST_F(MessagingHost, callsAreAddedListedAndDeletedInBatches)
{
    const HttpReply added = exchange("POST", "/CalllogService/addAtMost300Calls", callRecords(301, true));
    EXPECT_EQ(200, added.status);
    const std::vector<std::string> ids = valuesOf(added.body, "long");
    ASSERT_EQ(301u, ids.size()) << added.body.substr(0, 300);
    EXPECT_EQ("1", ids.front());
    EXPECT_EQ("301", ids.back());

    const HttpReply listed = exchange("GET", "/CalllogService/getAllCalls");
    EXPECT_EQ(200, listed.status);
    EXPECT_EQ(301u, countOf(listed.body, "<CallLogRecord>"));
    // A record without a type is an incoming call; the desktop's own fields
    // are not stored.
    EXPECT_NE(std::string::npos,
              listed.body.find("<Number>+41795551000</Number><Type>1</Type></CallLogRecord>")) << listed.body.substr(0, 600);
    EXPECT_NE(std::string::npos, listed.body.find("<Number>+41795551001</Number><Type>2</Type></CallLogRecord>"));
    EXPECT_EQ(std::string::npos, listed.body.find("<Name>"));

    // Every removal is logged in deletion order: SQLite removes a statement's
    // rows in id order, so the order shows the batches.
    Database calls(databasePath("call_log", "calllog"));
    ASSERT_TRUE(calls.execute("CREATE TABLE removals (seq INTEGER PRIMARY KEY AUTOINCREMENT, call INTEGER)"));
    ASSERT_TRUE(calls.execute("CREATE TRIGGER call_removed AFTER DELETE ON calls BEGIN "
                              "INSERT INTO removals (call) VALUES (old._id); END"));
    std::string idItems;
    for (int id = 1; id <= 250; ++id)
        idItems += element("long", std::to_string(id));
    const HttpReply deleted =
        exchange("POST", "/CalllogService/deleteCalls", document("LongArray", element("Values", idItems)));
    EXPECT_EQ(200, deleted.status);
    EXPECT_NE(std::string::npos, deleted.body.find(">250</CountOfDeletedCallLogs>")) << deleted.body;
    std::vector<long long> expected;
    for (const auto& [first, last] : {std::pair{151, 250}, std::pair{51, 150}, std::pair{1, 50}})
        for (long long id = first; id <= last; ++id)
            expected.push_back(id);
    EXPECT_EQ(expected, calls.column("SELECT call FROM removals ORDER BY seq"));
    EXPECT_EQ(51u, countOf(exchange("GET", "/CalllogService/getAllCalls").body, "<CallLogRecord>"));

    // Ids without a row add nothing; no Values, no removal.
    EXPECT_NE(std::string::npos, exchange("POST", "/CalllogService/deleteCalls",
                                          document("LongArray", element("Values", element("long", "5"))))
                                     .body.find(">0</CountOfDeletedCallLogs>"));
    EXPECT_NE(std::string::npos,
              exchange("POST", "/CalllogService/deleteCalls", document("LongArray", "")).body.find(">0</CountOfDeletedCallLogs>"));
}

TEST_F(MessagingHost, callLogRefusalsAndTheContactLinkUpdate)
{
    const struct {
        const char* method;
        const char* target;
        std::string body;
        int status;
        const char* reply;
    } cases[] = {
        {"GET", "/CalllogService/addAtMost300Calls", "", 400, "the request must be POST"},
        {"GET", "/CalllogService/deleteCalls", "", 400, "the request must be POST"},
        {"POST", "/CalllogService/deleteCalls", "", 400, "invalid call-log-ids"},
        {"POST", "/CalllogService/deleteCalls", "not xml", 400, "invalid call-log-ids"},
        {"POST", "/CalllogService/addAtMost300Calls", "", 400, "invalid call-log records"},
        {"POST", "/CalllogService/addAtMost300Calls",
         document("CallLogCalls", element("CallLogRecord", element("Number", "1"))
                                      + element("CallLogRecord", element("Unknown", "x"))),
         400, "invalid call-log records"},
        {"POST", "/CalllogService/addAtMost300Calls", document("WrongRoot", ""), 400, "invalid call-log records"},
        {"POST", "/CalllogService/updateCallLogsWithRawContactIds", "", 200, ""},
        {"POST", "/CalllogService/updateCallLogRawContactIds", "", 404, "The service-method cannot be located!"},
    };
    for (const auto& entry : cases) {
        const HttpReply reply = exchange(entry.method, entry.target, entry.body);
        EXPECT_EQ(entry.status, reply.status) << entry.target << " " << entry.body;
        EXPECT_EQ(entry.reply, reply.body) << entry.target;
    }
    // Nothing of a refused body was stored; an empty list is fine.
    EXPECT_EQ(0u, countOf(exchange("GET", "/CalllogService/getAllCalls").body, "<CallLogRecord>"));
    const HttpReply none = exchange("POST", "/CalllogService/addAtMost300Calls", document("CallLogCalls", ""));
    EXPECT_EQ(200, none.status);
    EXPECT_NE(std::string::npos, none.body.find("<Values/>")) << none.body;
}

std::string smsRecord(const std::string& fields)
{
    return element("SMSMessage", fields);
}

TEST_F(MessagingHost, messagesRoundTrip)
{
    const HttpReply added = exchange(
        "POST", "/MessageService/addSMSMessages",
        document("SMSMsgs", smsRecord(element("_ID", "99") + element("Address", "+41795550011")
                                      + element("Body", "Hello &amp; bye") + element("Read", "true")
                                      + element("Seen", "1") + element("Toa", "145") + element("Contact_id", "8"))
                                + smsRecord(element("Address", "+41795550022") + element("Body", "Second")
                                            + element("Type", "2"))
                                + smsRecord(element("Address", "+41795550011") + element("Body", "Third"))));
    EXPECT_EQ(200, added.status);
    EXPECT_EQ(std::vector<std::string>({"1", "2", "3"}), valuesOf(added.body, "item")) << added.body;

    // The thread of the first address gets a contact.
    Database sms(databasePath("sms", "mmssms"));
    ASSERT_TRUE(sms.execute("UPDATE threads SET contact_id = 42 WHERE address = '+41795550011'"));

    const HttpReply byIds = exchange("POST", "/MessageService/getSMSMessages",
                                     document("CollectionOfLong", element("item", "3") + element("item", "1")
                                                                      + element("item", "77")));
    EXPECT_EQ(200, byIds.status);
    EXPECT_EQ(2u, countOf(byIds.body, "<item xsi:type=\"SMSMessage\">")) << byIds.body;
    EXPECT_EQ(std::vector<std::string>({"1", "3"}), valuesOf(byIds.body, "_ID"));
    EXPECT_EQ(std::vector<std::string>({"1", "1"}), valuesOf(byIds.body, "Thread_id"));
    EXPECT_EQ(std::vector<std::string>({"42", "42"}), valuesOf(byIds.body, "Contact_id"));
    EXPECT_NE(std::string::npos, byIds.body.find("<Body>Hello &amp; bye</Body>"));
    EXPECT_EQ(std::vector<std::string>({"true", "false"}), valuesOf(byIds.body, "Read"));
    EXPECT_EQ(std::string::npos, byIds.body.find("<Toa>"));

    const HttpReply one = exchange("GET", "/MessageService/getSMSMessage?id=2");
    EXPECT_EQ(200, one.status);
    EXPECT_NE(std::string::npos, one.body.find("<SMSMessage xmlns=")) << one.body;
    EXPECT_NE(std::string::npos, one.body.find("<Body>Second</Body>"));
    EXPECT_EQ(std::string::npos, one.body.find("<Contact_id>"));
    EXPECT_EQ("", exchange("GET", "/MessageService/getSMSMessage").body);

    const HttpReply updated = exchange(
        "POST", "/MessageService/updateSMSMessages",
        document("SMSMsgs", smsRecord(element("_ID", "2") + element("Body", "Changed"))
                                + smsRecord(element("Body", "No id")) + smsRecord(element("_ID", "50") + element("Body", "Gone"))));
    EXPECT_NE(std::string::npos, updated.body.find(">1</CountOfUpdatedSMSMsgs>")) << updated.body;
    EXPECT_NE(std::string::npos, exchange("GET", "/MessageService/getSMSMessage?id=2").body.find("<Body>Changed</Body>"));

    const std::string idList = document("CollectionOfLong", element("item", "1") + element("item", "2"));
    EXPECT_NE(std::string::npos, exchange("POST", "/MessageService/deleteMessages?isSMS=false", idList)
                                     .body.find(">0</CountOfDeletedMessages>"));
    EXPECT_NE(std::string::npos,
              exchange("POST", "/MessageService/deleteMessages?isSMS=true", idList).body.find(">2</CountOfDeletedMessages>"));
    const HttpReply remaining = exchange("GET", "/MessageService/getAllSMSMessageIDs");
    EXPECT_EQ(std::vector<std::string>({"3"}), valuesOf(remaining.body, "item")) << remaining.body;
    EXPECT_EQ(1u, countOf(exchange("GET", "/MessageService/getAllSMSMessages").body, "<item xsi:type=\"SMSMessage\">"));
}

TEST_F(MessagingHost, messageRefusalsAndMmsMethods)
{
    const struct {
        const char* target;
        std::string body;
        int status;
        const char* reply;
    } cases[] = {
        {"/MessageService/getSMSMessages", "oops", 400, "invalid ids of the sms"},
        {"/MessageService/addSMSMessages", document("CollectionOfLong", ""), 400, "invalid message list"},
        {"/MessageService/updateSMSMessages", "", 400, "invalid message list"},
        {"/MessageService/deleteMessages", document("CollectionOfLong", ""), 400, "invalid delete message id list"},
        {"/MessageService/getAllMMSMessageIDs", "", 404, "The service-method cannot be located!"},
        {"/MessageService/getMMSMessage", "", 404, "The service-method cannot be located!"},
        {"/MessageService/addMMSMessages", "", 404, "The service-method cannot be located!"},
        {"/MessageService/updateMMSMessages", "", 404, "The service-method cannot be located!"},
        {"/MessageService/uploadFileToAppParts", "", 404, "The service-method cannot be located!"},
        {"/MessageService/divideMessage", "", 404, "The service-method cannot be located!"},
        {"/MessageService/sendShortMessage", "", 404, "The service-method cannot be located!"},
    };
    for (const auto& entry : cases) {
        const HttpReply reply = exchange("POST", entry.target, entry.body);
        EXPECT_EQ(entry.status, reply.status) << entry.target;
        EXPECT_EQ(entry.reply, reply.body) << entry.target;
    }
    const HttpReply empty = exchange("POST", "/MessageService/getSMSMessages", document("CollectionOfLong", ""));
    EXPECT_EQ(200, empty.status);
    EXPECT_NE(std::string::npos, empty.body.find("<SMSMsgs xmlns=")) << empty.body;
}

} // namespace
} // namespace tervane_test
