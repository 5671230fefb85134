#include "zuza/storage/FileStatus.h"

#include "zuza/storage/File.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>

namespace zuza::storage {

FileStatus::FileStatus(const base::String& path)
{
    struct statvfs info {};
    const int descriptor = File(path).openDescriptor(O_PATH);
    if (descriptor < 0)
        return;
    const bool known = ::fstatvfs(descriptor, &info) == 0;
    ::close(descriptor);
    if (!known)
        return;
    blockSize = static_cast<int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
    blockCount = static_cast<int64_t>(info.f_blocks);
    freeBlocks = static_cast<int64_t>(info.f_bfree);
    availableBlocks = static_cast<int64_t>(info.f_bavail);
}

} // namespace zuza::storage
