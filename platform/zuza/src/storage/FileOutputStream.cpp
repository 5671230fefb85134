#include "zuza/storage/FileOutputStream.h"

#include "zuza/base/ByteArray.h"
#include "zuza/storage/File.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zuza::storage {

FileOutputStream::FileOutputStream(const File& file, bool append)
{
    descriptor = file.openDescriptor(O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
    failed = descriptor < 0;
}

FileOutputStream::FileOutputStream(int openDescriptor) : descriptor(openDescriptor), failed(openDescriptor < 0) {}

FileOutputStream::~FileOutputStream()
{
    close();
}

void FileOutputStream::close()
{
    if (descriptor >= 0) {
        if (::close(descriptor) != 0)
            failed = true;
        descriptor = -1;
    }
}

void FileOutputStream::flush()
{
    if (descriptor >= 0 && ::fdatasync(descriptor) != 0 && errno != EINVAL)
        failed = true;
}

void FileOutputStream::write(const base::ByteArray& buffer, int offset, int length)
{
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > buffer.size()) {
        failed = true;
        return;
    }
    write(buffer.array() + offset, static_cast<size_t>(length));
}

void FileOutputStream::write(const unsigned char* data, size_t length)
{
    if (descriptor < 0) {
        failed = true;
        return;
    }
    size_t left = length;
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            return;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

void FileOutputStream::write(int value)
{
    base::ByteArray one(1);
    one.array()[0] = static_cast<unsigned char>(value & 0xff);
    write(one, 0, 1);
}

} // namespace zuza::storage
