#pragma once
// The phone's standard folders. Each call returns a new File the caller
// owns, or null when no phone root is open.
namespace zuza::storage {

class File;

class FileDirectory {
public:
    static constexpr const char* EXTERNAL_STORAGE_ROOT = "/storage/emulated/0";
    static constexpr const char* CACHE_DIRECTORY = "/cache";
    static constexpr const char* DATA_DIRECTORY = "/data";

    static File* getExternalStorageRootDirectoryN();
    static File* getCacheDirectoryN();
    static File* getDataDirectoryN();
};

} // namespace zuza::storage
