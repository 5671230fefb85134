#include "zuza/content/AddressBook.h"

#include "zuza/content/ContentResolver.h"
#include "zuza/storage/File.h"
#include "zuza/storage/FileInputStream.h"

#include <memory>
#include <string>

namespace zuza::content {

net::Uri AddressBook::Uri::AUTHORITY_URI()
{
    return net::Uri::parse("content://com.android.contacts");
}

net::Uri AddressBook::Uri::RAWCONTACTS_CONTENT_URI()
{
    return net::Uri::parse("content://com.android.contacts/raw_contacts");
}

net::Uri AddressBook::Uri::DATA_CONTENT_URI()
{
    return net::Uri::parse("content://com.android.contacts/data");
}

net::Uri AddressBook::Uri::GROUP_CONTENT_URI()
{
    return net::Uri::parse("content://com.android.contacts/groups");
}

storage::Cursor* AddressBook::getN(const net::Uri& uri, const base::StringArray* projection,
                                   const base::String* selection, const base::StringArray* selectionArgs,
                                   const base::String* sortOrder)
{
    core::ContentResolver resolver;
    return resolver.queryN(uri, projection, selection, selectionArgs, sortOrder);
}

net::Uri AddressBook::add(const net::Uri& uri, const ContentValues& values)
{
    core::ContentResolver resolver;
    return resolver.insert(uri, values);
}

int AddressBook::set(const net::Uri& uri, const ContentValues& values, const base::String* selection,
                     const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.update(uri, values, selection, selectionArgs);
}

int AddressBook::remove(const net::Uri& uri, const base::String* selection, const base::StringArray* selectionArgs)
{
    core::ContentResolver resolver;
    return resolver.deleteData(uri, selection, selectionArgs);
}

std::vector<ContentProviderResult> AddressBook::applyBatch(
    const std::vector<std::unique_ptr<ContentProviderOperation>>& operations)
{
    core::ContentResolver resolver;
    return resolver.applyBatch(base::String("com.android.contacts"), operations);
}

storage::InputStream* AddressBook::getDisplayPhotoN(int64_t photoFileId)
{
    if (photoFileId < 0)
        return nullptr;
    const storage::File file = storage::File::platformFile(
        base::String("/data/data/com.android.providers.contacts/files/photos/" + std::to_string(photoFileId)));
    auto stream = std::make_unique<storage::FileInputStream>(file);
    return stream->isOpen() ? stream.release() : nullptr;
}

} // namespace zuza::content
