#include "zuza/storage/FileStatus.h"

#include "zuza/storage/File.h"

#include <sys/statvfs.h>

#include <string>

namespace zuza::storage {

FileStatus::FileStatus(const base::String& path)
{
    std::string hostPath;
    struct statvfs info {};
    if (!File(path).getHostPath(hostPath) || ::statvfs(hostPath.c_str(), &info) != 0)
        return;
    blockSize = static_cast<int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
    blockCount = static_cast<int64_t>(info.f_blocks);
    freeBlocks = static_cast<int64_t>(info.f_bfree);
    availableBlocks = static_cast<int64_t>(info.f_bavail);
}

} // namespace zuza::storage
