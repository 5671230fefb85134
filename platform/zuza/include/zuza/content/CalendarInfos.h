#pragma once
// The calendar provider ("com.android.calendar", see PhoneRoot.md): its
// calendars, with the names of their URI and columns. Every call goes through
// a content resolver of its own, so one object may serve several threads.
//
//   content://com.android.calendar/calendars[/<id>]    calendars
//
// The provider takes a URI's query ("?caller_is_syncadapter=true&...") as a
// sync adapter's mark and otherwise treats the call as any other.
#include <zuza/base/String.h>
#include <zuza/base/StringArray.h>
#include <zuza/net/Uri.h>

namespace zuza::core {
class Context;
}
namespace zuza::storage {
class Cursor;
}

namespace zuza::content {

class CalendarInfos {
public:
    explicit CalendarInfos(core::Context* context) : context(context) {}

    static const net::Uri CALENDARS_URI;
    // Query parameter of a sync adapter's calls.
    static const base::String CALLER_IS_SYNCADAPTER;

    // Column names of the calendars; ACCOUNT_NAME and ACCOUNT_TYPE are also
    // the query parameters that name a sync adapter's account.
    class Calendars {
    public:
        static base::String _ID() { return "_id"; }
        static base::String NAME() { return "name"; }
        static base::String CALENDAR_DISPLAY_NAME() { return "calendar_displayName"; }
        static base::String CALENDAR_COLOR() { return "calendar_color"; }
        static base::String CALENDAR_ACCESS_LEVEL() { return "calendar_access_level"; }
        static base::String VISIBLE() { return "visible"; }
        static base::String SYNC_EVENTS() { return "sync_events"; }
        static base::String CALENDAR_LOCATION() { return "calendar_location"; }
        static base::String CALENDAR_TIME_ZONE() { return "calendar_timezone"; }
        static base::String OWNER_ACCOUNT() { return "ownerAccount"; }
        static base::String CAN_ORGANIZER_RESPOND() { return "canOrganizerRespond"; }
        static base::String _SYNC_ID() { return "_sync_id"; }
        static base::String DIRTY() { return "dirty"; }
        static base::String DELETED() { return "deleted"; }
        static base::String ACCOUNT_NAME() { return "account_name"; }
        static base::String ACCOUNT_TYPE() { return "account_type"; }
        static base::String CAL_SYNC1() { return "cal_sync1"; }
        static base::String CAL_SYNC2() { return "cal_sync2"; }
        static base::String CAL_SYNC3() { return "cal_sync3"; }
        static base::String CAL_SYNC4() { return "cal_sync4"; }
        static base::String CAL_SYNC5() { return "cal_sync5"; }
        static base::String CAL_SYNC6() { return "cal_sync6"; }
        static base::String CAL_SYNC7() { return "cal_sync7"; }
        static base::String CAL_SYNC8() { return "cal_sync8"; }
        static base::String CAL_SYNC9() { return "cal_sync9"; }
        static base::String CAL_SYNC10() { return "cal_sync10"; }
    };

    // As ContentResolver::queryN; the caller owns the cursor (null: none).
    storage::Cursor* getN(const net::Uri& uri, const base::StringArray* projection, const base::String* selection,
                          const base::StringArray* selectionArgs, const base::String* sortOrder);

private:
    core::Context* context;
};

} // namespace zuza::content
