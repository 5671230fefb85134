#include "zuza/content/CallLog.h"

#include "zuza/content/ContentResolver.h"

namespace zuza::content {

CallLog::CallLog(core::Context* context) : context(context), resolver(std::make_unique<core::ContentResolver>()) {}

CallLog::~CallLog() = default;

net::Uri CallLog::Uri::CALLLOG_CONTENT_URI()
{
    return net::Uri::parse("content://call_log/calls");
}

storage::Cursor* CallLog::getN(const net::Uri& uri, const base::StringArray* projection,
                               const base::String* selection, const base::StringArray* selectionArgs,
                               const base::String* sortOrder)
{
    return resolver->queryN(uri, projection, selection, selectionArgs, sortOrder);
}

net::Uri CallLog::add(const net::Uri& uri, const ContentValues& values)
{
    return resolver->insert(uri, values);
}

int CallLog::remove(const net::Uri& uri, const base::String& where, const base::StringArray* selectionArgs)
{
    return resolver->deleteData(uri, &where, selectionArgs);
}

} // namespace zuza::content
