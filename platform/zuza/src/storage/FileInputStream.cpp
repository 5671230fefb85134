#include "zuza/storage/FileInputStream.h"

#include "zuza/base/ByteArray.h"
#include "zuza/storage/File.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zuza::storage {

FileInputStream::FileInputStream(const File& file)
{
    descriptor = file.openDescriptor(O_RDONLY);
}

FileInputStream::~FileInputStream()
{
    close();
}

int FileInputStream::available()
{
    if (descriptor < 0)
        return 0;
    struct stat info {};
    const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (::fstat(descriptor, &info) != 0 || position < 0 || info.st_size <= position)
        return 0;
    const off_t rest = info.st_size - position;
    return rest > 0x7fffffff ? 0x7fffffff : static_cast<int>(rest);
}

void FileInputStream::close()
{
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

int FileInputStream::read()
{
    unsigned char byte = 0;
    base::ByteArray one(1);
    const int count = read(one, 0, 1);
    if (count <= 0)
        return -1;
    byte = one.array()[0];
    return byte;
}

int FileInputStream::read(base::ByteArray& buffer, int offset, int length)
{
    if (offset < 0 || length <= 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > buffer.size())
        return 0;
    if (descriptor < 0)
        return -1;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.array() + offset, static_cast<size_t>(length));
        if (count > 0)
            return static_cast<int>(count);
        if (count < 0 && errno == EINTR)
            continue;
        // The end of the file, and a failed read, both end the stream.
        return -1;
    }
}

int64_t FileInputStream::read(const iovec* pieces, int count)
{
    if (descriptor < 0)
        return -1;
    if (count <= 0)
        return 0;
    for (;;) {
        const ssize_t got = ::readv(descriptor, pieces, count);
        if (got > 0)
            return got;
        if (got < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

int64_t FileInputStream::skip(int64_t count)
{
    if (descriptor < 0 || count <= 0)
        return 0;
    struct stat info {};
    const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (position < 0 || ::fstat(descriptor, &info) != 0)
        return 0;
    const int64_t rest = info.st_size > position ? info.st_size - position : 0;
    const int64_t step = count < rest ? count : rest;
    if (::lseek(descriptor, static_cast<off_t>(step), SEEK_CUR) < 0)
        return 0;
    return step;
}

} // namespace zuza::storage
