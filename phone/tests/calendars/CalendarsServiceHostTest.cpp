// The calendars service in a tervane-host child process, spoken to as the
// desktop does. The test writes its fixture straight into the phone root's
// calendar provider: two accounts, three calendars (one of them shared with,
// not owned by, its account).
#include "HostProcess.h"
#include "TestSupport.h"

#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/CalendarReminders.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>
#include <zuza/system/PhoneRoot.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

namespace tervane_test {
namespace {

using zuza::base::String;
using zuza::content::CalendarEvents;
using zuza::content::CalendarInfos;
using zuza::content::CalendarReminders;
using zuza::content::ContentUris;
using zuza::content::ContentValues;

const std::string kNs = "urn:pavex:ruv:webservices";

// The "<_ID>" values of a listing, in document order (an event's own id
// comes first in its element; attendees and reminders carry none).
std::vector<long long> ids(const std::string& body)
{
    std::vector<long long> found;
    static const std::regex id("<_ID>(-?[0-9]+)</_ID>");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), id); it != std::sregex_iterator(); ++it)
        found.push_back(std::stoll((*it)[1]));
    return found;
}

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class CalendarsServiceHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.start()) << host.log();
        std::string error;
        ASSERT_TRUE(zuza::system::PhoneRoot::open(host.phoneRoot(), error)) << error;
        std::ofstream(host.phoneRoot() + "/data/system/accounts.prop")
            << "account.0.name=PC Sync\naccount.0.type=com.zelto.vorl\n"
               "account.1.name=ada@example.org\naccount.1.type=com.google\n"
               "account.2.name=bob@example.org\naccount.2.type=com.google\n"
               "account.2.syncable.com.android.calendar=0\n"
               "syncadapter.0.account_type=com.google\nsyncadapter.0.authority=com.android.calendar\n"
               "syncadapter.1.account_type=com.zelto.vorl\nsyncadapter.1.authority=com.android.contacts\n";
        pcSync = addCalendar("PC Sync", "com.zelto.vorl", "PC Sync");
        adaOwn = addCalendar("ada@example.org", "com.google", "ada@example.org");
        adaShared = addCalendar("ada@example.org", "com.google", "holidays@example.org");
    }
    // An orderly stop waits for the transaction worker; the host then
    // checks that no thread is left, and a sanitizer would have spoken.
    void TearDown() override
    {
        zuza::system::PhoneRoot::close();
        EXPECT_EQ(host.control("stop"), "ok");
        EXPECT_EQ(host.waitExit(), std::optional<int>(0)) << host.log();
        EXPECT_EQ(host.log().find("Sanitizer"), std::string::npos) << host.log();
    }

    long long addCalendar(const char* account, const char* type, const char* owner)
    {
        ContentValues values;
        values.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), String(account));
        values.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), String(type));
        values.addValue(CalendarInfos::Calendars::OWNER_ACCOUNT(), String(owner));
        values.addValue(CalendarInfos::Calendars::NAME(), String(owner));
        return ContentUris::parseId(resolver.insert(CalendarInfos::CALENDARS_URI, values));
    }
    long long addEvent(long long calendar, const char* title, long long start)
    {
        ContentValues values;
        values.addValue(CalendarEvents::Events::CALENDAR_ID(), static_cast<int64_t>(calendar));
        values.addValue(CalendarEvents::Events::TITLE(), String(title));
        values.addValue(CalendarEvents::Events::DTSTART(), static_cast<int64_t>(start));
        return ContentUris::parseId(resolver.insert(CalendarEvents::CALENDAR_EVENTS_URI, values));
    }
    void addAttendee(long long event, const char* name)
    {
        ContentValues values;
        values.addValue(CalendarEvents::Attendees::EVENT_ID(), static_cast<int64_t>(event));
        values.addValue(CalendarEvents::Attendees::ATTENDEE_NAME(), String(name));
        resolver.insert(CalendarEvents::CALENDAR_ATTENDEES_URI, values);
    }
    void addReminder(long long event, int minutes)
    {
        ContentValues values;
        values.addValue(CalendarReminders::Reminders::EVENT_ID(), static_cast<int64_t>(event));
        values.addValue(CalendarReminders::Reminders::MINUTES(), minutes);
        resolver.insert(CalendarReminders::CALENDAR_REMINDERS_URI, values);
    }
    // One column of the rows of a provider table matching the selection,
    // joined by ",".
    std::string column(const zuza::net::Uri& uri, const std::string& name, const std::string& selection)
    {
        const String where(selection);
        const String order("_id ASC");
        std::unique_ptr<zuza::storage::Cursor> cursor(resolver.queryN(uri, nullptr, &where, nullptr, &order));
        std::string values;
        for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext())
            values += (values.empty() ? "" : ",") + cursor->getString(cursor->getColumnIndex(name)).string();
        return values;
    }

    HttpReply exchange(const std::string& target, const std::string& body = "", std::vector<int>* interim = nullptr)
    {
        return exchangeOnce(host.socketName(), "/CalendarsService/" + target, body, interim);
    }
    // Polls until the transaction is no longer the current one.
    bool waitTransactionEnded(const std::string& uuid)
    {
        return tervane_test::waitTransactionEnded(host.socketName(), "CalendarsService", uuid, HostProcess::patience());
    }

    static std::string eventsBody(const std::string& events)
    {
        return "<PSEventsList xmlns=\"" + kNs + "\">" + events + "</PSEventsList>";
    }

    HostProcess host{{"--log-level", "3"}};  // the tests read the service's notes
    zuza::core::ContentResolver resolver;
    long long pcSync = 0;
    long long adaOwn = 0;
    long long adaShared = 0;
};

TEST_F(CalendarsServiceHost, calendarsOfAnAccountOwnedOrNotAndAllOfThem)
{
    const std::vector<long long> all = {pcSync, adaOwn, adaShared};
    struct Case {
        std::string query;
        std::vector<long long> calendars;
    };
    const std::vector<Case> cases = {
        {"", all},
        {"?accountName=ada%40example.org&accountType=com.google", {adaOwn}},
        {"?accountName=ada%40example.org&accountType=com.google&ownedOnly=0", {adaOwn, adaShared}},
        {"?accountName=ada%40example.org&accountType=com.google&ownedOnly=FALSE", {adaOwn, adaShared}},
        {"?accountName=ada%40example.org", all},
        {"?accountName=nobody&accountType=com.google", {}},
    };
    for (const Case& c : cases) {
        const HttpReply reply = exchange("getAllCalendars" + c.query);
        EXPECT_EQ(reply.status, 200) << c.query;
        EXPECT_EQ(ids(reply.body), c.calendars) << c.query << "\n" << reply.body;
    }
    const std::string body = exchange("getAllCalendars").body;
    EXPECT_NE(body.find("<PSCalcendarsList xmlns=\"" + kNs + "\""), std::string::npos) << body;
    EXPECT_NE(body.find("<item xsi:type=\"PSCalendar\"><_ID>" + std::to_string(pcSync) +
                        "</_ID><iAccessLevel>700</iAccessLevel><bSelected>1</bSelected>"),
              std::string::npos)
        << body;

    // bob@example.org has turned calendar sync off.
    const std::string accounts = exchange("getAllAccounts").body;
    EXPECT_EQ(accounts, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CalcendarAccountsInfo xmlns=\"" + kNs +
                            "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><item "
                            "xsi:type=\"AccountInformation\"><accountname>ada@example.org</accountname>"
                            "<accounttype>com.google</accounttype></item></CalcendarAccountsInfo>");
}

TEST_F(CalendarsServiceHost, eventsOfOneCalendarInIdOrderAsMetadataOrWhole)
{
    // Started later than the next one: the listing goes by id, not by time.
    const long long first = addEvent(adaOwn, "Dentist", 2000);
    const long long second = addEvent(adaOwn, "Standup", 1000);
    const long long elsewhere = addEvent(adaShared, "Holiday", 500);
    addAttendee(elsewhere, "Nobody");
    addAttendee(first, "Ada");
    addAttendee(first, "Bo");
    addReminder(second, 15);

    const HttpReply metadata = exchange("getAllEvents?calendarID=" + std::to_string(adaOwn));
    EXPECT_EQ(metadata.status, 200);
    EXPECT_EQ(ids(metadata.body), (std::vector<long long>{first, second})) << metadata.body;
    EXPECT_EQ(count(metadata.body, "<item xsi:type=\"PSCalEvent\">"), 2u);
    EXPECT_EQ(metadata.body.find("<sTitle>"), std::string::npos);
    EXPECT_NE(metadata.body.find("<lDTStart>2000</lDTStart>"), std::string::npos);
    EXPECT_NE(metadata.body.find("<attendees><attendee xsi:type=\"PSAttendee\"><attendeeName>Ada</attendeeName>"),
              std::string::npos)
        << metadata.body;
    EXPECT_EQ(count(metadata.body, "<attendee "), 2u);
    EXPECT_NE(metadata.body.find("<reminders><reminder xsi:type=\"PSReminder\"><minutes>15</minutes>"),
              std::string::npos);

    const std::string whole = exchange("getAllEvents?calendarID=" + std::to_string(adaOwn) + "&metadataOnly=false").body;
    EXPECT_EQ(ids(whole), (std::vector<long long>{first, second}));
    EXPECT_NE(whole.find("<sAccountType>com.google</sAccountType><sAccountName>ada@example.org</sAccountName>"),
              std::string::npos)
        << whole;
    EXPECT_NE(whole.find("<sTitle>Standup</sTitle>"), std::string::npos);
    EXPECT_NE(whole.find("<sOwnerAccount>ada@example.org</sOwnerAccount>"), std::string::npos);

    EXPECT_EQ(exchange("getAllEvents").body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSEventsList xmlns=\"" + kNs +
                                                 "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                                 "</PSEventsList>");

    // Every event was added; the first one also changed by its attendees.
    const HttpReply tracing = exchange("getTracingInfo");
    EXPECT_EQ(tracing.headers.at("Content-Type"), "text/plain");
    EXPECT_EQ(tracing.body, std::to_string(first) + ",1,1,0\n" + std::to_string(second) + ",1,1,0\n" +
                                std::to_string(elsewhere) + ",1,1,0\n");
    EXPECT_EQ(exchange("getTracingInfo").body, tracing.body);

    EXPECT_TRUE(std::regex_match(exchange("getCurrentTime").body,
                                 std::regex(".*<PSCurrentTime[^>]*>[0-9]{4,}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:"
                                            "[0-5][0-9]</PSCurrentTime>")))
        << exchange("getCurrentTime").body;
    EXPECT_NE(exchange("getSyncAccountType").body.find(">com.zelto.vorl</calendarSyncAccountType>"),
              std::string::npos);
}

TEST_F(CalendarsServiceHost, addedEventsKeepTheirAccountsAttendeesAndReminders)
{
    const std::string body = eventsBody(
        "<PSCalEvent><sAccountType>com.zelto.vorl</sAccountType><sAccountName>PC Sync</sAccountName><lCalendarID>" +
        std::to_string(pcSync) +
        "</lCalendarID><sTitle>Lunch</sTitle><lDTStart>100</lDTStart><attendees><attendee><attendeeName>Ada"
        "</attendeeName><attendeeType>1</attendeeType></attendee><attendee><attendeeName>Bo</attendeeName></attendee>"
        "</attendees><reminders><reminder><minutes>10</minutes><method>1</method></reminder></reminders></PSCalEvent>"
        "<PSCalEvent><sAccountType>com.google</sAccountType><sAccountName>ada@example.org</sAccountName><lCalendarID>" +
        std::to_string(adaOwn) +
        "</lCalendarID><sTitle>Run</sTitle><attendees><attendee><attendeeName>Cy</attendeeName></attendee></attendees>"
        "<reminders><reminder><minutes>5</minutes></reminder><reminder><minutes>60</minutes></reminder></reminders>"
        "</PSCalEvent>");
    std::vector<int> interim;
    const HttpReply added = exchange("addEvents", body, &interim);
    EXPECT_EQ(added.status, 200);
    EXPECT_EQ(interim, (std::vector<int>{100, 100}));
    const std::vector<long long> newIds = ids(added.body);
    ASSERT_EQ(newIds.size(), 2u) << added.body;
    EXPECT_NE(added.body.find("<sTitle>Lunch</sTitle>"), std::string::npos);
    const std::string lunch = std::to_string(newIds[0]);
    const std::string run = std::to_string(newIds[1]);
    EXPECT_EQ(column(CalendarEvents::CALENDAR_ATTENDEES_URI, "attendeeName", "event_id = " + lunch), "Ada,Bo");
    EXPECT_EQ(column(CalendarEvents::CALENDAR_ATTENDEES_URI, "attendeeName", "event_id = " + run), "Cy");
    EXPECT_EQ(column(CalendarReminders::CALENDAR_REMINDERS_URI, "minutes", "event_id = " + run), "5,60");
    // Each event went in as the sync adapter of its own account.
    EXPECT_NE(host.log().find("eventSyncUri content://com.android.calendar/events?caller_is_syncadapter=true"
                              "&account_name=ada%40example.org&account_type=com.google"),
              std::string::npos);

    // The update leaves exactly the attendees and reminders it carries.
    const HttpReply updated = exchange(
        "updateEvents", eventsBody("<PSCalEvent><_ID>" + lunch + "</_ID><sTitle>Late lunch</sTitle>"
                                   "<iSelfAttendeeStatus>2</iSelfAttendeeStatus><attendees><attendee><attendeeName>Di"
                                   "</attendeeName></attendee></attendees><reminders/></PSCalEvent>"));
    EXPECT_EQ(updated.status, 200);
    EXPECT_NE(updated.body.find("<item xsi:type=\"PSCalEvent\"><_ID>" + lunch + "</_ID>"), std::string::npos)
        << updated.body;
    EXPECT_NE(updated.body.find("<sTitle>Late lunch</sTitle>"), std::string::npos);
    EXPECT_EQ(column(CalendarEvents::CALENDAR_ATTENDEES_URI, "attendeeName", "event_id = " + lunch), "Di");
    EXPECT_EQ(column(CalendarReminders::CALENDAR_REMINDERS_URI, "minutes", "event_id = " + lunch), "");
    EXPECT_EQ(column(CalendarEvents::CALENDAR_EVENTS_URI, "selfAttendeeStatus", "_id = " + lunch), "0");
    EXPECT_EQ(exchange("updateEvents", eventsBody("")).body, "no event in body when call add events");

    // Marked deleted, then removed: the attendees and reminders go both times.
    // The parameters stand in the URL's query: a POST without one would
    // have its body taken as the query.
    const auto removal = [](const std::string& id) {
        return "<PSLongIDs xmlns=\"" + kNs + "\"><IDs><long>" + id + "</long></IDs></PSLongIDs>";
    };
    EXPECT_NE(exchange("removeEvents?accountName=PC%20Sync&accountType=com.zelto.vorl", removal(lunch)).body.find(">1</countOfRemovedEvents>"),
              std::string::npos);
    EXPECT_EQ(column(CalendarEvents::CALENDAR_EVENTS_URI, "deleted", "_id = " + lunch), "1");
    EXPECT_EQ(column(CalendarEvents::CALENDAR_ATTENDEES_URI, "attendeeName", "event_id = " + lunch), "");
    EXPECT_NE(exchange("removeEvents?removePhysically=true", removal(run)).body.find(
                  ">1</countOfRemovedEvents>"),
              std::string::npos);
    EXPECT_EQ(column(CalendarEvents::CALENDAR_EVENTS_URI, "_id", "_id = " + run), "");
    EXPECT_EQ(column(CalendarReminders::CALENDAR_REMINDERS_URI, "minutes", "event_id = " + run), "");
    EXPECT_NE(exchange("removeEvents?removePhysically=true", "<PSLongIDs xmlns=\"" + kNs + "\"/>").body.find(
                  ">0</countOfRemovedEvents>"),
              std::string::npos);
    const HttpReply refused = exchange("removeEvents?removePhysically=true", "<not-xml");
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, "invalid body for remove events");
}

TEST_F(CalendarsServiceHost, asyncAddThenAsyncUpdateApplyInOrder)
{
    const auto event = [this](const std::string& title, const std::string& extra = "") {
        return "<PSCalEvent><lCalendarID>" + std::to_string(pcSync) + "</lCalendarID><sTitle>" + title +
               "</sTitle>" + extra + "</PSCalEvent>";
    };
    EXPECT_EQ(exchange("addEventsAsync?transactionUUID=T1&lastBatch=false", eventsBody(event("First"))).status, 200);
    // Batches of another transaction or of another kind are refused, and
    // another transaction's last batch does not close this one.
    const HttpReply other = exchange("addEventsAsync?transactionUUID=T9&lastBatch=true", eventsBody(event("Lost")));
    EXPECT_EQ(other.status, 409);
    EXPECT_EQ(exchange("updateEventsAsync?transactionUUID=T1&lastBatch=true", eventsBody(event("Lost"))).status, 409);
    EXPECT_EQ(exchange("getUUIDOfCurrentAsyncTransaction").body, "T1");
    const HttpReply last = exchange("addEventsAsync?transactionUUID=T1&lastBatch=true",
                                    eventsBody(event("Second", "<attendees><attendee><attendeeName>Ed</attendeeName>"
                                                               "</attendee></attendees>")));
    EXPECT_EQ(last.status, 200);
    EXPECT_EQ(last.body, "");
    EXPECT_EQ(last.headers.count("Content-Type"), 0u);
    ASSERT_TRUE(waitTransactionEnded("T1"));
    EXPECT_EQ(exchange("getUUIDOfCurrentAsyncTransaction").body, "");
    EXPECT_EQ(column(CalendarEvents::CALENDAR_EVENTS_URI, "title", "calendar_id = " + std::to_string(pcSync)),
              "First,Second");
    const std::string second = column(CalendarEvents::CALENDAR_EVENTS_URI, "_id", "title = 'Second'");
    EXPECT_EQ(column(CalendarEvents::CALENDAR_ATTENDEES_URI, "attendeeName", "event_id = " + second), "Ed");

    const std::string first = column(CalendarEvents::CALENDAR_EVENTS_URI, "_id", "title = 'First'");
    EXPECT_EQ(exchange("updateEventsAsync?transactionUUID=T2&lastBatch=true",
                       eventsBody("<PSCalEvent><_ID>" + first + "</_ID><sTitle>First, moved</sTitle></PSCalEvent>"))
                  .status,
              200);
    ASSERT_TRUE(waitTransactionEnded("T2"));
    EXPECT_EQ(column(CalendarEvents::CALENDAR_EVENTS_URI, "title", "calendar_id = " + std::to_string(pcSync)),
              "First, moved,Second");

    const HttpReply noUuid = exchange("updateEventsAsync?lastBatch=true", eventsBody(event("None")));
    EXPECT_EQ(noUuid.status, 500);
    EXPECT_EQ(noUuid.body, "fail to update calendar events async, transactionUUID is empty");
    EXPECT_EQ(exchange("addEventsAsync?transactionUUID=T3", eventsBody("")).body,
              "no event in body when call add events");
}

} // namespace
} // namespace tervane_test
