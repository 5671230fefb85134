// How the calendars service joins attendees and reminders to the events of
// one calendar, over a real socket on a calendar provider of the test's own:
// rows of events outside the calendar are passed over, rows of later events
// wait for them, and an event without rows still lists both collections.
#include "ServedPhoneRootTest.h"
#include "TestSupport.h"

#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/CalendarReminders.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace tervane_test;
using zuza::base::String;
using zuza::content::CalendarEvents;
using zuza::content::CalendarInfos;
using zuza::content::CalendarReminders;
using zuza::content::ContentUris;
using zuza::content::ContentValues;

namespace {

class EventJoinTest : public ServedPhoneRootTest {
protected:
    long long addCalendar(const char* name)
    {
        ContentValues values;
        values.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), String("ada@example.org"));
        values.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), String("com.google"));
        values.addValue(CalendarInfos::Calendars::NAME(), String(name));
        return ContentUris::parseId(resolver.insert(CalendarInfos::CALENDARS_URI, values));
    }
    void addEvent(long long id, long long calendar)
    {
        ContentValues values;
        values.addValue(CalendarEvents::Events::_ID(), static_cast<int64_t>(id));
        values.addValue(CalendarEvents::Events::CALENDAR_ID(), static_cast<int64_t>(calendar));
        values.addValue(CalendarEvents::Events::TITLE(), String("event " + std::to_string(id)));
        ASSERT_EQ(ContentUris::parseId(resolver.insert(CalendarEvents::CALENDAR_EVENTS_URI, values)), id);
    }
    void addAttendee(long long event, const std::string& name)
    {
        ContentValues values;
        values.addValue(CalendarEvents::Attendees::EVENT_ID(), static_cast<int64_t>(event));
        values.addValue(CalendarEvents::Attendees::ATTENDEE_NAME(), String(name));
        ASSERT_GT(ContentUris::parseId(resolver.insert(CalendarEvents::CALENDAR_ATTENDEES_URI, values)), 0);
    }
    void addReminder(long long event, int minutes)
    {
        ContentValues values;
        values.addValue(CalendarReminders::Reminders::EVENT_ID(), static_cast<int64_t>(event));
        values.addValue(CalendarReminders::Reminders::MINUTES(), minutes);
        ASSERT_GT(ContentUris::parseId(resolver.insert(CalendarReminders::CALENDAR_REMINDERS_URI, values)), 0);
    }

    zuza::core::ContentResolver resolver;
};

// Each sent event in order: its id, then its attendees' names and its
// reminders' minutes, "(none)" for an empty collection.
std::vector<std::string> joined(const std::string& body)
{
    std::vector<std::string> events;
    static const std::regex item("<item xsi:type=\"PSCalEvent\"><_ID>([0-9]+)</_ID>.*?</item>");
    static const std::regex name("<attendeeName>([^<]*)</attendeeName>");
    static const std::regex minutes("<minutes>([^<]*)</minutes>");
    auto list = [](const std::string& text, const std::string& wrapper, const std::regex& value) {
        if (text.find("<" + wrapper + "/>") != std::string::npos)
            return std::string("(none)");
        const size_t start = text.find("<" + wrapper + ">");
        if (start == std::string::npos)
            return std::string("(absent)");
        const std::string inside = text.substr(start, text.find("</" + wrapper + ">") - start);
        std::string values;
        for (auto it = std::sregex_iterator(inside.begin(), inside.end(), value); it != std::sregex_iterator(); ++it)
            values += (values.empty() ? "" : ",") + (*it)[1].str();
        return values;
    };
    for (auto it = std::sregex_iterator(body.begin(), body.end(), item); it != std::sregex_iterator(); ++it) {
        const std::string event = it->str();
        events.push_back((*it)[1].str() + " attendees " + list(event, "attendees", name) + " reminders " +
                         list(event, "reminders", minutes));
    }
    return events;
}

} // namespace

TEST_F(EventJoinTest, rowsOfOtherEventsArePassedOverAndEmptyCollectionsStay)
{
    const long long mine = addCalendar("mine");
    const long long other = addCalendar("other");
    // Events 3, 8 and 9 are this calendar's; event 1 is another's and
    // event 5 has no row at all.
    addEvent(1, other);
    addEvent(3, mine);
    addEvent(8, mine);
    addEvent(9, mine);
    addAttendee(1, "One");
    addAttendee(3, "Three-a");
    addAttendee(3, "Three-b");
    addAttendee(5, "Five");
    addAttendee(8, "Eight");
    addReminder(8, 15);

    for (const char* metadataOnly : {"true", "false"}) {
        SCOPED_TRACE(metadataOnly);
        const HttpReply reply = exchange("/CalendarsService/getAllEvents?calendarID=" + std::to_string(mine) +
                                         "&metadataOnly=" + metadataOnly);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(joined(reply.body), (std::vector<std::string>{"3 attendees Three-a,Three-b reminders (none)",
                                                                "8 attendees Eight reminders 15",
                                                                "9 attendees (none) reminders (none)"}))
            << reply.body;
    }
    // The other calendar's event takes its own row only.
    EXPECT_EQ(joined(exchange("/CalendarsService/getAllEvents?calendarID=" + std::to_string(other)).body),
              std::vector<std::string>{"1 attendees One reminders (none)"});
}
