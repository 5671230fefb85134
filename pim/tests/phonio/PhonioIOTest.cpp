// Phonio's IO objects against the loopback stub: each operation's request
// (method, path, query, body root) and how each reads the phone's answers,
// failures and exceptions; the factory's choices and its fallback device.
#include "QXBookmarkIO.h"
#include "QXCalendarIO.h"
#include "QXContactIO.h"
#include "QXDeviceManager.h"

#include "DCDevice.h"
#include "DCError.h"
#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"

#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSPSCalEvent.h"
#include "WSPSContactFolderInfo.h"
#include "WSPSContactGroup.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSremoveRawContactRetval.h"
#include "WScountOfRemovedEvents.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace phonio;

namespace {

QByteArray document(const QByteArray& root, const QByteArray& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root
         + " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + content
         + "</" + root + ">";
}

// The root element of a request body, without its attributes.
QByteArray bodyRoot(const QByteArray& body)
{
    int start = body.indexOf('<');
    while (start >= 0 && (body.mid(start, 2) == "<?" || body.mid(start, 2) == "<!"))
        start = body.indexOf('<', start + 1);
    if (start < 0)
        return {};
    int end = start + 1;
    while (end < body.size() && body[end] != ' ' && body[end] != '>' && body[end] != '/')
        ++end;
    return body.mid(start + 1, end - start - 1);
}

// A device whose UI version a test sets.
class VersionedDevice : public DCTestDevice
{
public:
    VersionedDevice(const QString& address, const QString& version) : DCTestDevice(address)
    {
        if (!version.isNull())
            setDeviceVeldraVersion(version);
    }
};

class PhonioIOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        device = std::make_shared<DCTestDevice>(stub.baseURL());
    }

    template <class IO>
    std::unique_ptr<IO> make(int type)
    {
        std::unique_ptr<IQXDeivceIO> io = QXDeviceManager::create()->initWithType(type, device);
        auto* typed = dynamic_cast<IO*>(io.get());
        EXPECT_NE(typed, nullptr);
        if (!typed)
            return nullptr;
        io.release();
        return std::unique_ptr<IO>(typed);
    }

    // The next call raises a standard exception inside the client: the
    // exchange fails (nothing listens) and the device's repair throws.
    void nextCallThrows()
    {
        device->moveTo(QStringLiteral("http://127.0.0.1:1"));
        device->willRepair({true, OBLError(), [](DCTestDevice&) { throw std::runtime_error("link lost"); }});
    }
    void backToStub() { device->moveTo(stub.baseURL()); }

    DCStubRequest lastRequest() const
    {
        const auto all = stub.requests();
        return all.isEmpty() ? DCStubRequest() : all.last();
    }

    DCStubServer stub;
    std::shared_ptr<DCTestDevice> device;
};

struct RequestCase
{
    const char* name;
    std::function<void(QXContactIO&, QXCalendarIO&, BookmarkIOCommon&)> call;
    QByteArray method;
    QByteArray path;
    QByteArray query;
    QByteArray root;
};

TEST_F(PhonioIOTest, EachOperationSendsItsRequest)
{
    auto contacts = make<QXContactIO>(0);
    auto calendar = make<QXCalendarIO>(1);
    auto bookmarks = make<QXBookmarkIO>(2);
    ASSERT_TRUE(contacts && calendar && bookmarks);
    auto contact = std::make_shared<WSPSRawContact>();
    auto event = std::make_shared<WSPSCalEvent>();
    const QList<RequestCase> cases = {
        {"instance ID", [](auto& c, auto&, auto&) { c.instanceID(); }, "GET", "/DiverseService/getInstanceID", {}, {}},
        {"reset flag", [](auto& c, auto&, auto&) { c.isDeviceReset(); }, "GET", "/DiverseService/checkInstanceIDEmpty", {}, {}},
        {"prepare", [](auto& c, auto&, auto&) { c.prepareForSyncing(); }, "POST", "/ContactsService/prepareForSyncing",
         "accountName=vorl&accountType=com.zelto.android.vorl&clearContacts=false", {}},
        {"contact list", [](auto& c, auto&, auto&) { c.getList(); }, "GET", "/ContactsService/getMetaDataOfRawContacts",
         "accountName=vorl&accountType=com.zelto.android.vorl", {}},
        {"contacts since none", [](auto& c, auto&, auto&) { c.getListNew(QDateTime()); }, "GET",
         "/ContactsService/getMetaDataOfRawContactsEx",
         "accountName=vorl&accountType=com.zelto.android.vorl&lastUpdateSince=1970-01-01%2000%3A00%3A00", {}},
        {"contacts since a date",
         [](auto& c, auto&, auto&) { c.getListNew(QDateTime(QDate(2024, 3, 31), QTime(1, 2, 3), QTimeZone(7200))); },
         "GET", "/ContactsService/getMetaDataOfRawContactsEx",
         "accountName=vorl&accountType=com.zelto.android.vorl&lastUpdateSince=2024-03-30%2023%3A02%3A03", {}},
        {"contact", [](auto& c, auto&, auto&) { c.getRecord(42); }, "GET", "/ContactsService/getRawContact",
         "contactId=42&bIncludingMetadata=true", {}},
        {"add contact", [&](auto& c, auto&, auto&) { c.addRecord(contact); }, "POST", "/ContactsService/addRawContact", {},
         "PSRawContact"},
        {"edit contact", [&](auto& c, auto&, auto&) { c.editRecord(contact); }, "POST",
         "/ContactsService/updateRawContactsEx", "fullUpdate=true", "rawContacts"},
        {"remove contact", [](auto& c, auto&, auto&) { c.removeRecord(9000000000); }, "POST",
         "/ContactsService/removeRawContact", "rawContactId=9000000000", {}},
        {"contacts by ID", [](auto& c, auto&, auto&) { c.getRecordNew(QList<qint64>{4, 9}); }, "POST",
         "/ContactsService/getRawContacts", "bIncludingMetadata=true", "LongIDs"},
        {"add contacts", [&](auto& c, auto&, auto&) { c.addBatch(QXContactIO::ContactList{contact}); }, "POST",
         "/ContactsService/addRawContacts", {}, "rawContacts"},
        {"operation size", [](auto& c, auto&, auto&) { c.setOperationSizeOfAsync(25); }, "GET",
         "/ContactsService/setOperationSizeOfAsyncTransaction", "operationSize=25", {}},
        {"transaction", [](auto& c, auto&, auto&) { c.getASyncUUID(); }, "GET",
         "/ContactsService/getUUIDOfCurrentAsyncTransaction", {}, {}},
        {"update times", [](auto& c, auto&, auto&) { c.getTxtListEx(QDateTime()); }, "GET",
         "/ContactsService/getLastUpdateTimeOfRawContactsEx", "accountName=vorl&accountType=com.zelto.android.vorl", {}},
        {"folders", [](auto& c, auto&, auto&) { c.getContactFolderInfos(); }, "GET",
         "/ContactsService/getContactFolderInfos", "accountName=vorl&accountType=com.zelto.android.vorl", {}},
        {"add folder", [](auto& c, auto&, auto&) { c.addContactFolderInfo(std::make_shared<WSPSContactFolderInfo>()); },
         "POST", "/ContactsService/addContactFolderInfos", "accountName=vorl&accountType=com.zelto.android.vorl",
         "contactFolderInfos"},
        {"add group", [](auto& c, auto&, auto&) { c.addGroup(std::make_shared<WSPSContactGroup>()); }, "POST",
         "/ContactsService/addContactGroup", {}, "PSContactGroup"},
        {"calendars", [](auto&, auto& k, auto&) { k.getCalendarID(); }, "GET", "/CalendarsService/getAllCalendars",
         "accountName=PC%20Sync&accountType=com.zelto.vorl&ownedOnly=false", {}},
        {"edit event", [&](auto&, auto& k, auto&) { k.editRecord(event); }, "POST", "/CalendarsService/updateEvents", {},
         "PSEventsList"},
        {"remove event", [](auto&, auto& k, auto&) { k.removeRecord(77); }, "POST", "/CalendarsService/removeEvents",
         "accountName=PC%20Sync&accountType=com.zelto.vorl&removePhysically=true", "PSLongIDs"},
        {"event operation size", [](auto&, auto& k, auto&) { k.setOperationSizeOfAsync(7); }, "GET",
         "/CalendarsService/setOperationSizeOfAsyncTransaction", "operationSize=7", {}},
        {"tracing", [](auto&, auto& k, auto&) { k.getTracingInfo(); }, "GET", "/CalendarsService/getTracingInfo", {}, {}},
        {"bookmarks", [](auto&, auto&, auto& b) { b.getList(); }, "GET", "/BrowserDataService/getAllBookmarks", {}, {}},
        {"add bookmark", [](auto&, auto&, auto& b) { b.addRecord(std::make_shared<WSBrowserBookmark>()); }, "POST",
         "/BrowserDataService/addBookmarks", {}, "BrowserBookmarkArray"},
        {"remove bookmark", [](auto&, auto&, auto& b) { b.removeRecord(5); }, "POST",
         "/BrowserDataService/deleteBookmarks", {}, "BrowserBookmarkIDArray"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = stub.requests().size();
        c.call(*contacts, *calendar, *bookmarks);
        ASSERT_EQ(stub.requests().size(), before + 1);
        const DCStubRequest request = lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.query, c.query);
        EXPECT_EQ(bodyRoot(request.body), c.root);
    }
}

TEST_F(PhonioIOTest, FactoryChoosesByTypeAndVersion)
{
    QXDeviceManager* factory = QXDeviceManager::create();
    EXPECT_EQ(factory, QXDeviceManager::create());
    EXPECT_EQ(factory->initWithType(6, device), nullptr);
    EXPECT_EQ(factory->initWithType(-1, device), nullptr);
    EXPECT_NE(QXDeviceManager::fallbackDevice(), nullptr);

    const struct
    {
        QString version;
        bool folders;
    } versions[] = {{QStringLiteral("5.5"), true}, {QStringLiteral("6.1"), true}, {QStringLiteral("5.0"), false},
                    {QString(), false}, {QStringLiteral("beta"), false}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version.toStdString());
        auto phone = std::make_shared<VersionedDevice>(stub.baseURL(), v.version);
        auto io = factory->initWithType(2, phone);
        ASSERT_NE(io, nullptr);
        EXPECT_EQ(dynamic_cast<BookmarkIO5*>(io.get()) != nullptr, v.folders);
        EXPECT_EQ(dynamic_cast<QXBookmarkIO*>(io.get()) != nullptr, !v.folders);
    }
    auto io = factory->initWithType(2, std::make_shared<VersionedDevice>(stub.baseURL(), QStringLiteral("5.5")));
    EXPECT_DOUBLE_EQ(io->getDeviceVersion(), 5.5);
    EXPECT_DOUBLE_EQ(factory->initWithType(2, device)->getDeviceVersion(), 0.0);
}

TEST_F(PhonioIOTest, FallbackDeviceIsRefusedWithError45)
{
    auto contacts = QXDeviceManager::create()->initWithType(0, nullptr);
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(dynamic_cast<QXContactIO&>(*contacts).dcDevice(), QXDeviceManager::fallbackDevice());
    EXPECT_FALSE(contacts->getList().has_value());
    const auto error = contacts->getLastError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), 45);
    EXPECT_FALSE(QXDeviceManager::fallbackDevice()->isInOBL());
}

TEST_F(PhonioIOTest, ContactListsKeepThePreviousOnAnException)
{
    auto contacts = make<QXContactIO>(0);
    stub.enqueue(DCStubReply::ok(document("CollectionOfPSRawContactMetaData",
                                          "<contactsMetaData><lID>3</lID></contactsMetaData>"
                                          "<contactsMetaData><lID>8</lID></contactsMetaData>")));
    const std::any first = contacts->getList();
    const auto* rows = std::any_cast<QXContactIO::MetaDataList>(&first);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(1)->lID(), 8);

    nextCallThrows();
    const std::any again = contacts->getList();
    const auto* kept = std::any_cast<QXContactIO::MetaDataList>(&again);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), 2);
    backToStub();

    // An empty phone is an empty list; a refusal is none.
    stub.enqueue(DCStubReply::ok(document("CollectionOfPSRawContactMetaData", "")));
    const std::any empty = contacts->getList();
    ASSERT_NE(std::any_cast<QXContactIO::MetaDataList>(&empty), nullptr);
    EXPECT_TRUE(std::any_cast<QXContactIO::MetaDataList>(empty).isEmpty());
    stub.enqueue(DCStubReply::withStatus(500, "busy"));
    EXPECT_FALSE(contacts->getList().has_value());
    EXPECT_EQ(contacts->getLastError()->code(), 54);
}

TEST_F(PhonioIOTest, ContactQueueAndRunEdges)
{
    DCLogCapture log;
    auto contacts = make<QXContactIO>(0);
    // A refusal first, so that the empty queue's calls show they keep it.
    stub.enqueue(DCStubReply::withStatus(500));
    contacts->getASyncUUID();
    ASSERT_TRUE(contacts->getLastError());
    const int sent = int(stub.requests().size());
    EXPECT_FALSE(contacts->excute(0).has_value());
    EXPECT_EQ(contacts->doASync(0, QStringLiteral("u"), true), 0);
    EXPECT_EQ(int(stub.requests().size()), sent);
    EXPECT_TRUE(contacts->getLastError());

    // An unknown command empties the queue without a call.
    contacts->addRecordNew(std::make_shared<WSPSRawContact>());
    EXPECT_FALSE(contacts->excute(2).has_value());
    EXPECT_EQ(log.count(QStringLiteral("Pimora log: Unknow command 2")), 1);
    EXPECT_EQ(contacts->addRecordNew(std::make_shared<WSPSRawContact>()), 1);

    // Three queued, refused: none counts as taken, the error stays.
    contacts->addRecordNew(std::make_shared<WSPSRawContact>());
    EXPECT_EQ(contacts->addRecordNew(std::make_shared<WSPSRawContact>()), 3);
    stub.enqueue(DCStubReply::withStatus(500));
    EXPECT_EQ(contacts->doASync(0, QStringLiteral("t-1"), false), 0);
    EXPECT_EQ(lastRequest().path, "/ContactsService/addRawContactsAsync");
    EXPECT_EQ(lastRequest().query, "transactionUUID=t-1&lastBatch=false");
    EXPECT_EQ(contacts->getLastError()->code(), 54);
    // Accepted: the count.
    contacts->addRecordNew(std::make_shared<WSPSRawContact>());
    contacts->addRecordNew(std::make_shared<WSPSRawContact>());
    EXPECT_EQ(contacts->doASync(1, QStringLiteral("t-2"), true), 2);
    EXPECT_EQ(lastRequest().path, "/ContactsService/updateRawContactsAsync");
    EXPECT_EQ(lastRequest().query, "fullUpdate=true&transactionUUID=t-2&lastBatch=true");
    EXPECT_EQ(bodyRoot(lastRequest().body), "rawContacts");
    EXPECT_EQ(lastRequest().body.count("<PSRawContact"), 2);

    // Synced IDs as one text; the run closed even without IDs.
    EXPECT_TRUE(contacts->informSyncedContactIDs(QList<qint64>{5, 17, 9000000000}));
    EXPECT_EQ(lastRequest().path, "/ContactsService/informSyncedContactIDs");
    EXPECT_EQ(lastRequest().body, "5,17,9000000000");
    EXPECT_FALSE(contacts->informSyncedContactIDs(QList<qint64>{}));
    const int before = int(stub.requests().size());
    EXPECT_FALSE(contacts->endSyncing(QList<qint64>{}).isValid());
    ASSERT_EQ(int(stub.requests().size()), before + 1);
    EXPECT_EQ(lastRequest().path, "/ContactsService/endSyncing");
    EXPECT_TRUE(contacts->endSyncing(QList<qint64>{1}).isValid());
    EXPECT_EQ(lastRequest().path, "/ContactsService/endSyncing");

    // IDs by number go in order.
    contacts->getRecordNew(QList<qint64>{4, 9});
    const QByteArray body = lastRequest().body;
    EXPECT_LT(body.indexOf("<longValue>4</longValue>"), body.indexOf("<longValue>9</longValue>"));
    EXPECT_GE(body.indexOf("<longValue>4</longValue>"), 0);
}

TEST_F(PhonioIOTest, ResetFlagIsExactlyTrue)
{
    auto contacts = make<QXContactIO>(0);
    const struct
    {
        QByteArray reply;
        bool reset;
    } cases[] = {{"true", true}, {"True", false}, {"true ", false}, {"false", false}};
    for (const auto& c : cases) {
        stub.enqueue(DCStubReply::ok(c.reply));
        EXPECT_EQ(contacts->isDeviceReset(), c.reset) << c.reply.constData();
    }
}

TEST_F(PhonioIOTest, CalendarFindsTheSyncCalendar)
{
    auto calendar = make<QXCalendarIO>(1);
    const QByteArray calendars = document(
        "CollectionOfPSCalendar",
        "<item><_ID>4</_ID><sAccountName>Home</sAccountName></item>"
        "<item><_ID>11</_ID><sAccountName>PC Sync</sAccountName><sAccountType>other</sAccountType></item>"
        "<item><_ID>12</_ID><sAccountName>PC Sync</sAccountName></item>");
    stub.enqueue(DCStubReply::ok(calendars));
    stub.enqueue(DCStubReply::ok(document("CollectionOfPSCalEvent", "<item><_ID>70</_ID></item>")));
    const std::any events = calendar->getList();
    ASSERT_NE(std::any_cast<QXCalendarIO::EventList>(&events), nullptr);
    EXPECT_EQ(calendar->calendarID(), 11);
    EXPECT_EQ(lastRequest().query, "calendarID=11&metadataOnly=false");

    // A filled cache answers without a call.
    const int before = int(stub.requests().size());
    EXPECT_TRUE(calendar->getRecord(70).has_value());
    EXPECT_FALSE(calendar->getRecord(71).has_value());
    EXPECT_EQ(int(stub.requests().size()), before);

    // Without a "PC Sync" calendar nothing is listed and the run sees an error.
    stub.enqueue(DCStubReply::ok(document("CollectionOfPSCalendar", "<item><_ID>4</_ID><sAccountName>Home</sAccountName></item>")));
    EXPECT_FALSE(calendar->getListEx(QStringLiteral("2024-01-01 00:00:00")).has_value());
    EXPECT_EQ(int(stub.requests().size()), before + 1);
    EXPECT_TRUE(calendar->getLastError().has_value());
    EXPECT_EQ(calendar->calendarID(), 11);
}

TEST_F(PhonioIOTest, CalendarEmptyCacheListsFirst)
{
    auto calendar = make<QXCalendarIO>(1);
    stub.enqueue(DCStubReply::ok(document("CollectionOfPSCalendar", "<item><_ID>3</_ID><sAccountName>PC Sync</sAccountName></item>")));
    stub.enqueue(DCStubReply::ok(document("CollectionOfPSCalEvent", "<item><_ID>5</_ID></item>")));
    EXPECT_TRUE(calendar->getRecord(5).has_value());
    EXPECT_EQ(stub.requests().size(), 2);
    EXPECT_EQ(stub.requests().at(1).path, "/CalendarsService/getAllEvents");
}

TEST_F(PhonioIOTest, CalendarWritesAndTheirFailures)
{
    auto calendar = make<QXCalendarIO>(1);
    auto event = std::make_shared<WSPSCalEvent>();
    event->setSOwnerAccount(QStringLiteral("Someone"));
    calendar->addRecord(event);
    EXPECT_EQ(event->sOwnerAccount(), QStringLiteral("Outlook"));
    EXPECT_EQ(lastRequest().path, "/CalendarsService/addEvents");
    EXPECT_NE(lastRequest().body.indexOf("<sOwnerAccount>Outlook</sOwnerAccount>"), -1);

    stub.enqueue(DCStubReply::ok(document("countOfRemovedEvents", "1")));
    const auto removed = objectOf<WScountOfRemovedEvents>(calendar->removeRecord(77));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->content(), 1);
    EXPECT_NE(lastRequest().body.indexOf("<long>77</long>"), -1);

    // A call that threw keeps the queue for the next try.
    calendar->addRecordNew(std::make_shared<WSPSCalEvent>());
    calendar->addRecordNew(std::make_shared<WSPSCalEvent>());
    nextCallThrows();
    EXPECT_FALSE(calendar->excute(0).has_value());
    EXPECT_EQ(calendar->addRecordNew(std::make_shared<WSPSCalEvent>()), 3);
    nextCallThrows();
    EXPECT_EQ(calendar->doASync(0, QStringLiteral("t"), true), 0);
    backToStub();
    // Refused: nothing counts as taken.
    stub.enqueue(DCStubReply::withStatus(500));
    EXPECT_EQ(calendar->doASync(1, QStringLiteral("t"), true), 0);
    EXPECT_EQ(lastRequest().path, "/CalendarsService/updateEventsAsync");
    calendar->addRecordNew(std::make_shared<WSPSCalEvent>());
    EXPECT_EQ(calendar->doASync(0, QStringLiteral("t"), true), 1);
    EXPECT_EQ(lastRequest().path, "/CalendarsService/addEventsAsync");

    EXPECT_FALSE(calendar->informSyncedEventIDs(QList<qint64>{}));
    EXPECT_TRUE(calendar->informSyncedEventIDs(QList<qint64>{3, 4}));
    EXPECT_EQ(lastRequest().body, "3,4");
}

TEST_F(PhonioIOTest, BookmarkListsByPhoneKind)
{
    auto plain = make<QXBookmarkIO>(2);
    stub.enqueue(DCStubReply::ok(document("BrowserBookmarkArray",
                                          "<BookMark><_ID>1</_ID><url>http://a/</url></BookMark>"
                                          "<BookMark><_ID>2</_ID><url></url></BookMark>"
                                          "<BookMark><_ID>3</_ID></BookMark>"
                                          "<BookMark><_ID>4</_ID><url>http://b/</url></BookMark>"
                                          "<BookMark><_ID>5</_ID><url/></BookMark>")));
    const auto listed = std::any_cast<QXBookmarkIO::BookmarkList>(plain->getList());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]->_ID(), 1);
    EXPECT_EQ(listed[1]->_ID(), 4);
    EXPECT_TRUE(plain->getRecord(3).has_value());

    stub.enqueue(DCStubReply::withStatus(404));
    EXPECT_FALSE(std::any_cast<bool>(plain->removeRecord(99)));

    auto phone = std::make_shared<VersionedDevice>(stub.baseURL(), QStringLiteral("5.5"));
    auto folders = QXDeviceManager::create()->initWithType(2, phone);
    stub.enqueue(DCStubReply::ok(document("ZeltoBrowserBookmarkArray",
                                          "<ZeltoBookMark><_ID>10</_ID><folder>true</folder></ZeltoBookMark>"
                                          "<ZeltoBookMark><_ID>11</_ID><parent>10</parent><url>http://c/</url></ZeltoBookMark>")));
    const auto all = std::any_cast<BookmarkIO5::BookmarkList>(folders->getList());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(lastRequest().path, "/BrowserDataService/getAllZeltoBookmarks");
}

// The plug-ins choose their road by the answer: folders only where the
// IO's entries and calls carry them.
TEST_F(PhonioIOTest, FolderSupportIsThePhonesOnlyWhereTheEntriesCarryFolders)
{
    auto plain = make<QXBookmarkIO>(2);
    const qsizetype before = stub.requests().size();
    EXPECT_FALSE(plain->isFolderSupported());
    EXPECT_EQ(stub.requests().size(), before);

    auto folders = QXDeviceManager::create()->initWithType(
        2, std::make_shared<VersionedDevice>(stub.baseURL(), QStringLiteral("5.5")));
    for (const bool phoneSays : {true, false}) {
        SCOPED_TRACE(phoneSays);
        stub.enqueue(DCStubReply::ok(document("FolderSupported", phoneSays ? "true" : "false")));
        EXPECT_EQ(folders->isFolderSupported(), phoneSays);
        EXPECT_EQ(lastRequest().method, "GET");
        EXPECT_EQ(lastRequest().path, "/BrowserDataService/isFolderSupported");
    }
}

} // namespace
