#pragma once
// The reminders of the calendar provider's events (see CalendarInfos.h).
//
//   content://com.android.calendar/reminders[/<id>]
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

class CalendarReminders {
public:
    explicit CalendarReminders(core::Context* context) : context(context) {}

    static const net::Uri CALENDAR_REMINDERS_URI;

    class Reminders {
    public:
        static base::String _ID() { return "_id"; }
        static base::String EVENT_ID() { return "event_id"; }
        static base::String MINUTES() { return "minutes"; }
        static base::String METHOD() { return "method"; }
    };

    // As ContentResolver::queryN; the caller owns the cursor (null: none).
    storage::Cursor* getN(const net::Uri& uri, const base::StringArray* projection, const base::String* selection,
                          const base::StringArray* selectionArgs, const base::String* sortOrder);
    // The new row's URI; the empty URI on failure.
    net::Uri add(const net::Uri& uri, const ContentValues& values);
    // Rows changed or removed; 0 on failure.
    int set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
            const base::StringArray* selectionArgs);
    int remove(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs);

private:
    core::Context* context;
};

} // namespace zuza::content
