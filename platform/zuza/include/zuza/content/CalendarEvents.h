#pragma once
// The events of the calendar provider and their attendees (see
// CalendarInfos.h). Queries of events read each event with the account and
// owner of its calendar ("account_name", "account_type", "ownerAccount").
//
//   content://com.android.calendar/events[/<id>]      events
//   content://com.android.calendar/attendees[/<id>]   their attendees
#include <zuza/base/String.h>
#include <zuza/base/StringArray.h>
#include <zuza/content/ContentValues.h>
#include <zuza/net/Uri.h>

namespace zuza::core {
class Context;
}
namespace zuza::storage {
class Cursor;
}

namespace zuza::content {

class CalendarEvents {
public:
    explicit CalendarEvents(core::Context* context) : context(context) {}

    static const net::Uri CALENDAR_EVENTS_URI;
    static const net::Uri CALENDAR_ATTENDEES_URI;

    class Events {
    public:
        static base::String _ID() { return "_id"; }
        static base::String CALENDAR_ID() { return "calendar_id"; }
        static base::String ORGANIZER() { return "organizer"; }
        static base::String TITLE() { return "title"; }
        static base::String EVENT_LOCATION() { return "eventLocation"; }
        static base::String DESCRIPTION() { return "description"; }
        static base::String EVENT_COLOR() { return "eventColor"; }
        static base::String DTSTART() { return "dtstart"; }
        static base::String DTEND() { return "dtend"; }
        static base::String EVENT_TIMEZONE() { return "eventTimezone"; }
        static base::String EVENT_END_TIMEZONE() { return "eventEndTimezone"; }
        static base::String DURATION() { return "duration"; }
        static base::String ALL_DAY() { return "allDay"; }
        static base::String RRULE() { return "rrule"; }
        static base::String RDATE() { return "rdate"; }
        static base::String EXRULE() { return "exrule"; }
        static base::String EXDATE() { return "exdate"; }
        static base::String ORIGINAL_ID() { return "original_id"; }
        static base::String ORIGINAL_SYNC_ID() { return "original_sync_id"; }
        static base::String ORIGINAL_INSTANCE_TIME() { return "originalInstanceTime"; }
        static base::String ORIGINAL_ALL_DAY() { return "originalAllDay"; }
        static base::String AVAILABILITY() { return "availability"; }
        static base::String DIRTY() { return "dirty"; }
        static base::String SYNC_DATA1() { return "sync_data1"; }
        static base::String SYNC_DATA2() { return "sync_data2"; }
        static base::String SYNC_DATA3() { return "sync_data3"; }
        static base::String SYNC_DATA4() { return "sync_data4"; }
        static base::String SYNC_DATA5() { return "sync_data5"; }
        static base::String SYNC_DATA6() { return "sync_data6"; }
        static base::String SYNC_DATA7() { return "sync_data7"; }
        static base::String SYNC_DATA8() { return "sync_data8"; }
        static base::String SYNC_DATA9() { return "sync_data9"; }
        static base::String SYNC_DATA10() { return "sync_data10"; }
        static base::String ACCESS_LEVEL() { return "accessLevel"; }
        static base::String DELETED() { return "deleted"; }
        static base::String HAS_EXTENDED_PROPERTIES() { return "hasExtendedProperties"; }
        static base::String HAS_ATTENDEE_DATA() { return "hasAttendeeData"; }
        static base::String HAS_ALARM() { return "hasAlarm"; }
        static base::String _SYNC_ID() { return "_sync_id"; }
        static base::String GUESTS_CAN_SEE_GUESTS() { return "guestsCanSeeGuests"; }
        static base::String GUESTS_CAN_MODIFY() { return "guestsCanModify"; }
        static base::String GUESTS_CAN_INVITE_OTHERS() { return "guestsCanInviteOthers"; }
        static base::String STATUS() { return "eventStatus"; }
        static base::String SELF_ATTENDEE_STATUS() { return "selfAttendeeStatus"; }
        // Milliseconds since 1970 as text, set by the provider on every change.
        static base::String LAST_UPDATE_TIME() { return "lastUpdateTime"; }
    };

    class Attendees {
    public:
        static base::String _ID() { return "_id"; }
        static base::String EVENT_ID() { return "event_id"; }
        static base::String ATTENDEE_NAME() { return "attendeeName"; }
        static base::String ATTENDEE_EMAIL() { return "attendeeEmail"; }
        static base::String ATTENDEE_RELATIONSHIP() { return "attendeeRelationship"; }
        static base::String ATTENDEE_TYPE() { return "attendeeType"; }
        static base::String ATTENDEE_STATUS() { return "attendeeStatus"; }
    };

    // As ContentResolver::queryN; the caller owns the cursor (null: none).
    storage::Cursor* getN(const net::Uri& uri, const base::StringArray* projection, const base::String* selection,
                          const base::StringArray* selectionArgs, const base::String* sortOrder);
    // The new row's URI (without the call's query); the empty URI on failure.
    net::Uri add(const net::Uri& uri, const ContentValues& values);
    // Rows changed or removed; 0 on failure.
    int set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
            const base::StringArray* selectionArgs);
    int remove(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs);

private:
    core::Context* context;
};

} // namespace zuza::content
