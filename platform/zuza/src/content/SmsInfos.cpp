#include "zuza/content/SmsInfos.h"

#include "zuza/content/ContentResolver.h"
#include "zuza/content/ContentUris.h"
#include "zuza/content/Cursor.h"

#include <memory>

namespace zuza::content {

net::Uri SmsInfos::SMS_URI()
{
    return net::Uri::parse("content://sms");
}

storage::Cursor* SmsInfos::getN(const net::Uri& uri, const base::StringArray* projection,
                                const base::String* selection, const base::StringArray* selectionArgs,
                                const base::String* sortOrder)
{
    core::ContentResolver resolver;
    return resolver.queryN(uri, projection, selection, selectionArgs, sortOrder);
}

net::Uri SmsInfos::add(const net::Uri& uri, const ContentValues& values)
{
    core::ContentResolver resolver;
    return resolver.insert(uri, values);
}

int SmsInfos::set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
                  const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.update(uri, values, selection, selectionArgs);
}

int SmsInfos::remove(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.deleteData(uri, selection, selectionArgs);
}

ZeltoMmsSmsInfos::ZeltoMmsSmsInfos(core::Context* context)
    : context(context), resolver(std::make_unique<core::ContentResolver>())
{
}

ZeltoMmsSmsInfos::~ZeltoMmsSmsInfos() = default;

net::Uri ZeltoMmsSmsInfos::THREADS_URI()
{
    return net::Uri::parse("content://sms/threads");
}

int64_t ZeltoMmsSmsInfos::getContactId(long long threadId)
{
    if (threadId < 0)
        return -1;
    base::StringArray projection(1);
    projection.replaceAt(0, base::String("contact_id"));
    const std::unique_ptr<storage::Cursor> cursor(
        resolver->queryN(ContentUris::withAppendedId(THREADS_URI(), threadId), &projection, nullptr, nullptr, nullptr));
    if (!cursor || !cursor->moveToFirst() || cursor->isNull(0))
        return -1;
    return cursor->getLong(0);
}

} // namespace zuza::content
