#include "zuza/content/CalendarReminders.h"

#include "zuza/content/ContentResolver.h"

namespace zuza::content {

const net::Uri CalendarReminders::CALENDAR_REMINDERS_URI = net::Uri::parse("content://com.android.calendar/reminders");

storage::Cursor* CalendarReminders::getN(const net::Uri& uri, const base::StringArray* projection,
                                         const base::String* selection, const base::StringArray* selectionArgs,
                                         const base::String* sortOrder)
{
    core::ContentResolver resolver;
    return resolver.queryN(uri, projection, selection, selectionArgs, sortOrder);
}

net::Uri CalendarReminders::add(const net::Uri& uri, const ContentValues& values)
{
    core::ContentResolver resolver;
    return resolver.insert(uri, values);
}

int CalendarReminders::set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
                           const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.update(uri, values, selection, selectionArgs);
}

int CalendarReminders::remove(const net::Uri& uri, const base::String* selection,
                              const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.deleteData(uri, selection, selectionArgs);
}

} // namespace zuza::content
