#include "zuza/content/CalendarEvents.h"

#include "zuza/content/ContentResolver.h"

namespace zuza::content {

namespace {

// This provider writes a sync adapter's rows as any other, so the call's
// query only names the caller; the row's URI is made without it.
net::Uri withoutQuery(const net::Uri& uri)
{
    const std::string text = uri.toString().string();
    const size_t query = text.find_first_of("?#");
    return query == std::string::npos ? uri : net::Uri::parse(base::String(text.substr(0, query)));
}

} // namespace

const net::Uri CalendarEvents::CALENDAR_EVENTS_URI = net::Uri::parse("content://com.android.calendar/events");
const net::Uri CalendarEvents::CALENDAR_ATTENDEES_URI = net::Uri::parse("content://com.android.calendar/attendees");

storage::Cursor* CalendarEvents::getN(const net::Uri& uri, const base::StringArray* projection,
                                      const base::String* selection, const base::StringArray* selectionArgs,
                                      const base::String* sortOrder)
{
    core::ContentResolver resolver;
    return resolver.queryN(withoutQuery(uri), projection, selection, selectionArgs, sortOrder);
}

net::Uri CalendarEvents::add(const net::Uri& uri, const ContentValues& values)
{
    core::ContentResolver resolver;
    return resolver.insert(withoutQuery(uri), values);
}

int CalendarEvents::set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
                        const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.update(withoutQuery(uri), values, selection, selectionArgs);
}

int CalendarEvents::remove(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.deleteData(withoutQuery(uri), selection, selectionArgs);
}

} // namespace zuza::content
