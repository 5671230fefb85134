// The calendar provider of the platform stand-in: events read with their
// calendar's account and owner, and the tracking marks its triggers keep.
#include "PhoneRootFixture.h"

#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/CalendarReminders.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/Cursor.h>

#include <memory>
#include <regex>

using namespace tervane_test;
using zuza::base::String;
using zuza::content::CalendarEvents;
using zuza::content::CalendarInfos;
using zuza::content::CalendarReminders;
using zuza::content::ContentUris;
using zuza::content::ContentValues;

namespace {

class CalendarProviderTest : public PhoneRootTest {
protected:
    // "_id,_add,_modify,_delete" lines of the tracking table.
    std::string tracking()
    {
        std::unique_ptr<zuza::storage::Cursor> cursor(
            calendars.getN(zuza::net::Uri::parse("content://com.android.calendar/vorl_tracking"), nullptr, nullptr,
                           nullptr, nullptr));
        std::string lines;
        for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            for (int i = 0; i < 4; ++i)
                lines += std::to_string(cursor->getLong(i)) + (i < 3 ? "," : "\n");
        }
        return lines;
    }

    CalendarInfos calendars{nullptr};
    CalendarEvents events{nullptr};
    CalendarReminders reminders{nullptr};
};

} // namespace

TEST_F(CalendarProviderTest, eventsCarryTheirCalendarsAccountAndChangesAreTracked)
{
    ContentValues calendar;
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), String("PC Sync"));
    calendar.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), String("com.zelto.vorl"));
    calendar.addValue(CalendarInfos::Calendars::OWNER_ACCOUNT(), String("PC Sync"));
    // Inserted as the account's sync adapter: the query names the caller only.
    const int64_t calendarId = ContentUris::parseId(zuza::core::ContentResolver().insert(CalendarInfos::CALENDARS_URI, calendar));
    ASSERT_GT(calendarId, 0);
    ContentValues event;
    event.addValue(CalendarEvents::Events::CALENDAR_ID(), static_cast<int64_t>(calendarId));
    event.addValue(CalendarEvents::Events::TITLE(), String("Dentist"));
    const int64_t eventId = ContentUris::parseId(events.add(
        zuza::net::Uri::parse(CalendarEvents::CALENDAR_EVENTS_URI.toString().string()
                              + "?caller_is_syncadapter=true&account_name=PC%20Sync&account_type=com.zelto.vorl"),
        event));
    ASSERT_GT(eventId, 0);
    EXPECT_EQ(tracking(), std::to_string(eventId) + ",1,0,0\n");

    std::unique_ptr<zuza::storage::Cursor> read(
        events.getN(CalendarEvents::CALENDAR_EVENTS_URI, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(read && read->moveToFirst());
    EXPECT_EQ(read->getString(read->getColumnIndex("account_type")).string(), "com.zelto.vorl");
    EXPECT_EQ(read->getString(read->getColumnIndex("ownerAccount")).string(), "PC Sync");
    const std::string stamped = read->getString(read->getColumnIndex("lastUpdateTime")).string();
    read->close();
    // GMT text, as the desktop compares a phone's change times.
    EXPECT_TRUE(std::regex_match(stamped, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << stamped;

    // An edit on the phone after an older stamp lists a newer one.
    const String byId("_id = " + std::to_string(eventId));
    ContentValues older;
    older.addValue(CalendarEvents::Events::LAST_UPDATE_TIME(), String("2001-02-03 04:05:06"));
    ASSERT_EQ(events.set(CalendarEvents::CALENDAR_EVENTS_URI, older, &byId, nullptr), 1);
    ContentValues retitled;
    retitled.addValue(CalendarEvents::Events::TITLE(), String("Dentist, moved"));
    ASSERT_EQ(events.set(CalendarEvents::CALENDAR_EVENTS_URI, retitled, &byId, nullptr), 1);
    std::unique_ptr<zuza::storage::Cursor> edited(
        events.getN(CalendarEvents::CALENDAR_EVENTS_URI, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(edited && edited->moveToFirst());
    const std::string restamped = edited->getString(edited->getColumnIndex("lastUpdateTime")).string();
    edited->close();
    EXPECT_TRUE(std::regex_match(restamped, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << restamped;
    EXPECT_GT(restamped, std::string("2001-02-03 04:05:06"));
    EXPECT_EQ(tracking(), std::to_string(eventId) + ",1,1,0\n");

    ContentValues attendee;
    attendee.addValue(CalendarEvents::Attendees::EVENT_ID(), static_cast<int64_t>(eventId));
    ASSERT_GT(ContentUris::parseId(events.add(CalendarEvents::CALENDAR_ATTENDEES_URI, attendee)), 0);
    ContentValues reminder;
    reminder.addValue(CalendarReminders::Reminders::EVENT_ID(), static_cast<int64_t>(eventId));
    ASSERT_GT(ContentUris::parseId(reminders.add(CalendarReminders::CALENDAR_REMINDERS_URI, reminder)), 0);
    EXPECT_EQ(tracking(), std::to_string(eventId) + ",1,1,0\n");

    ContentValues deleted;
    deleted.addValue(CalendarEvents::Events::DELETED(), 1);
    const String selection("_id = " + std::to_string(eventId));
    EXPECT_EQ(events.set(CalendarEvents::CALENDAR_EVENTS_URI, deleted, &selection, nullptr), 1);
    EXPECT_EQ(tracking(), std::to_string(eventId) + ",1,1,1\n");

    // Removing the event removes its attendees and reminders with it.
    EXPECT_EQ(events.remove(CalendarEvents::CALENDAR_EVENTS_URI, &selection, nullptr), 1);
    std::unique_ptr<zuza::storage::Cursor> left(
        reminders.getN(CalendarReminders::CALENDAR_REMINDERS_URI, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->getCount(), 0);
}
