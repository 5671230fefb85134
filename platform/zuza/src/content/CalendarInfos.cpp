#include "zuza/content/CalendarInfos.h"

#include "zuza/content/ContentResolver.h"

namespace zuza::content {

const net::Uri CalendarInfos::CALENDARS_URI = net::Uri::parse("content://com.android.calendar/calendars");
const base::String CalendarInfos::CALLER_IS_SYNCADAPTER = "caller_is_syncadapter";

storage::Cursor* CalendarInfos::getN(const net::Uri& uri, const base::StringArray* projection,
                                     const base::String* selection, const base::StringArray* selectionArgs,
                                     const base::String* sortOrder)
{
    core::ContentResolver resolver;
    return resolver.queryN(uri, projection, selection, selectionArgs, sortOrder);
}

} // namespace zuza::content
