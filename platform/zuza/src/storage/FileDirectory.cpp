#include "zuza/storage/FileDirectory.h"

#include "zuza/storage/File.h"
#include "zuza/system/PhoneRoot.h"

namespace zuza::storage {

namespace {

File* folder(const char* path)
{
    if (system::PhoneRoot::getPath().empty())
        return nullptr;
    return new File(base::String(path));
}

} // namespace

File* FileDirectory::getExternalStorageRootDirectoryN()
{
    return folder(EXTERNAL_STORAGE_ROOT);
}

File* FileDirectory::getCacheDirectoryN()
{
    return folder(CACHE_DIRECTORY);
}

File* FileDirectory::getDataDirectoryN()
{
    return folder(DATA_DIRECTORY);
}

} // namespace zuza::storage
