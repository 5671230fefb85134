// The calendar provider: calendars, their events, the events' attendees and
// reminders, and the change-tracking table "vorl_tracking" that the triggers
// below keep: one row per event that was added, changed or deleted, with a
// mark (1) for each of the three kinds. The marks stay until someone clears
// them; reading them changes nothing.
//
// Queries of events read the view "view_events": each event with the account
// and owner of its calendar. Writes go to the table "Events". Selections of
// attendees and reminders may look at the events (those of one calendar).
#include "ProviderDefinition.h"

namespace zuza::content::detail {

namespace {

// Marks one event in the tracking table for one kind of change.
#define ORBILO_TRACK(idExpression, column)                                                                \
    "INSERT OR IGNORE INTO vorl_tracking (_id) VALUES (" idExpression "); "                                 \
    "UPDATE vorl_tracking SET " column " = 1 WHERE _id = " idExpression "; "

// The time of a change as the desktop reads a phone's: "yyyy-MM-dd HH:mm:ss"
// in GMT (SQLite's 'now' is UTC).
#define ORBILO_NOW_GMT "strftime('%Y-%m-%d %H:%M:%S', 'now')"

} // namespace

const ProviderDefinition& calendarProviderDefinition()
{
    static const ProviderDefinition provider{
        "com.android.calendar",
        {
            "CREATE TABLE IF NOT EXISTS Calendars (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "account_name TEXT, account_type TEXT, _sync_id TEXT, dirty INTEGER NOT NULL DEFAULT 0, "
            "name TEXT, calendar_displayName TEXT, calendar_color INTEGER NOT NULL DEFAULT 0, "
            "calendar_access_level INTEGER NOT NULL DEFAULT 700, visible INTEGER NOT NULL DEFAULT 1, "
            "sync_events INTEGER NOT NULL DEFAULT 1, calendar_location TEXT, calendar_timezone TEXT, "
            "ownerAccount TEXT, canOrganizerRespond INTEGER NOT NULL DEFAULT 1, "
            "deleted INTEGER NOT NULL DEFAULT 0, cal_sync1 TEXT, cal_sync2 TEXT, cal_sync3 TEXT, "
            "cal_sync4 TEXT, cal_sync5 TEXT, cal_sync6 TEXT, cal_sync7 TEXT, cal_sync8 TEXT, cal_sync9 TEXT, "
            "cal_sync10 TEXT)",
            "CREATE TABLE IF NOT EXISTS Events (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "calendar_id INTEGER NOT NULL DEFAULT 0, title TEXT, eventLocation TEXT, description TEXT, "
            "eventColor INTEGER, eventStatus INTEGER, selfAttendeeStatus INTEGER NOT NULL DEFAULT 0, "
            "dtstart INTEGER, dtend INTEGER, eventTimezone TEXT, eventEndTimezone TEXT, duration TEXT, "
            "allDay INTEGER NOT NULL DEFAULT 0, accessLevel INTEGER NOT NULL DEFAULT 0, "
            "availability INTEGER NOT NULL DEFAULT 0, hasAlarm INTEGER NOT NULL DEFAULT 0, "
            "hasExtendedProperties INTEGER NOT NULL DEFAULT 0, rrule TEXT, rdate TEXT, exrule TEXT, exdate TEXT, "
            "original_id TEXT, original_sync_id TEXT, originalInstanceTime INTEGER, originalAllDay INTEGER, "
            "lastDate INTEGER, hasAttendeeData INTEGER NOT NULL DEFAULT 0, "
            "guestsCanModify INTEGER NOT NULL DEFAULT 0, guestsCanInviteOthers INTEGER NOT NULL DEFAULT 1, "
            "guestsCanSeeGuests INTEGER NOT NULL DEFAULT 1, organizer TEXT, deleted INTEGER NOT NULL DEFAULT 0, "
            "dirty INTEGER NOT NULL DEFAULT 0, _sync_id TEXT, sync_data1 TEXT, sync_data2 TEXT, sync_data3 TEXT, "
            "sync_data4 TEXT, sync_data5 TEXT, sync_data6 TEXT, sync_data7 TEXT, sync_data8 TEXT, sync_data9 TEXT, "
            "sync_data10 TEXT, lastUpdateTime TEXT DEFAULT (" ORBILO_NOW_GMT "))",
            "CREATE INDEX IF NOT EXISTS events_calendar ON Events(calendar_id)",
            "CREATE TABLE IF NOT EXISTS Attendees (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "event_id INTEGER, attendeeName TEXT, attendeeEmail TEXT, attendeeRelationship TEXT, "
            "attendeeType INTEGER, attendeeStatus INTEGER)",
            "CREATE INDEX IF NOT EXISTS attendees_event ON Attendees(event_id)",
            "CREATE TABLE IF NOT EXISTS Reminders (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "event_id INTEGER, minutes INTEGER, method INTEGER)",
            "CREATE INDEX IF NOT EXISTS reminders_event ON Reminders(event_id)",
            "CREATE TABLE IF NOT EXISTS vorl_tracking (_id INTEGER PRIMARY KEY, _add INTEGER NOT NULL DEFAULT 0, "
            "_modify INTEGER NOT NULL DEFAULT 0, _delete INTEGER NOT NULL DEFAULT 0)",
            "CREATE VIEW IF NOT EXISTS view_events AS SELECT Events.*, Calendars.account_name AS account_name, "
            "Calendars.account_type AS account_type, Calendars.ownerAccount AS ownerAccount "
            "FROM Events LEFT JOIN Calendars ON Events.calendar_id = Calendars._id",
            "CREATE TRIGGER IF NOT EXISTS events_added AFTER INSERT ON Events BEGIN "
            ORBILO_TRACK("new._id", "_add") "END",
            // An event marked deleted counts as deleted, any other change as
            // a modification. The time of the change is the provider's to
            // keep (triggers do not fire themselves again).
            "CREATE TRIGGER IF NOT EXISTS events_marked_deleted AFTER UPDATE OF deleted ON Events "
            "WHEN new.deleted != 0 AND old.deleted = 0 BEGIN " ORBILO_TRACK("new._id", "_delete") "END",
            "CREATE TRIGGER IF NOT EXISTS events_modified AFTER UPDATE ON Events "
            "WHEN NOT (new.deleted != 0 AND old.deleted = 0) BEGIN " ORBILO_TRACK("new._id", "_modify") "END",
            "CREATE TRIGGER IF NOT EXISTS events_update_time AFTER UPDATE ON Events "
            "WHEN new.lastUpdateTime IS old.lastUpdateTime BEGIN "
            "UPDATE Events SET lastUpdateTime = " ORBILO_NOW_GMT " WHERE _id = new._id; END",
            "CREATE TRIGGER IF NOT EXISTS events_removed AFTER DELETE ON Events BEGIN "
            "DELETE FROM Attendees WHERE event_id = old._id; DELETE FROM Reminders WHERE event_id = old._id; "
            ORBILO_TRACK("old._id", "_delete") "END",
            // An attendee or reminder changes its event; rows removed
            // together with their event leave only the deletion mark.
            "CREATE TRIGGER IF NOT EXISTS attendees_added AFTER INSERT ON Attendees "
            "WHEN EXISTS (SELECT 1 FROM Events WHERE _id = new.event_id) BEGIN "
            ORBILO_TRACK("new.event_id", "_modify") "END",
            "CREATE TRIGGER IF NOT EXISTS attendees_removed AFTER DELETE ON Attendees "
            "WHEN EXISTS (SELECT 1 FROM Events WHERE _id = old.event_id) BEGIN "
            ORBILO_TRACK("old.event_id", "_modify") "END",
            "CREATE TRIGGER IF NOT EXISTS reminders_added AFTER INSERT ON Reminders "
            "WHEN EXISTS (SELECT 1 FROM Events WHERE _id = new.event_id) BEGIN "
            ORBILO_TRACK("new.event_id", "_modify") "END",
            "CREATE TRIGGER IF NOT EXISTS reminders_removed AFTER DELETE ON Reminders "
            "WHEN EXISTS (SELECT 1 FROM Events WHERE _id = old.event_id) BEGIN "
            ORBILO_TRACK("old.event_id", "_modify") "END",
        },
        {
            {{"calendars"}, "Calendars", "Calendars", {"Calendars"}, {}, {}},
            {{"calendars", "#"}, "Calendars", "Calendars", {"Calendars"}, {"_id"}, {}},
            {{"events"}, "view_events", "Events", {"view_events", "Events", "Calendars"}, {}, {}},
            {{"events", "#"}, "view_events", "Events", {"view_events", "Events", "Calendars"}, {"_id"}, {}},
            {{"attendees"}, "Attendees", "Attendees", {"Attendees", "Events"}, {}, {}},
            {{"attendees", "#"}, "Attendees", "Attendees", {"Attendees", "Events"}, {"_id"}, {}},
            {{"reminders"}, "Reminders", "Reminders", {"Reminders", "Events"}, {}, {}},
            {{"reminders", "#"}, "Reminders", "Reminders", {"Reminders", "Events"}, {"_id"}, {}},
            {{"vorl_tracking"}, "vorl_tracking", "vorl_tracking", {"vorl_tracking"}, {}, {}},
        },
        "calendar",
    };
    return provider;
}

#undef ORBILO_NOW_GMT
#undef ORBILO_TRACK

} // namespace zuza::content::detail
