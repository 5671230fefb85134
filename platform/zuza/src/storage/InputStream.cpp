#include "zuza/storage/InputStream.h"

#include "zuza/base/ByteArray.h"

namespace zuza::storage {

int InputStream::read(base::ByteArray& buffer)
{
    return read(buffer, 0, static_cast<int>(buffer.size()));
}

int InputStream::read(base::ByteArray& buffer, int offset, int length)
{
    if (offset < 0 || length <= 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > buffer.size())
        return 0;
    int count = 0;
    while (count < length) {
        const int byte = read();
        if (byte < 0)
            break;
        buffer.array()[offset + count] = static_cast<unsigned char>(byte);
        ++count;
    }
    return count == 0 ? -1 : count;
}

} // namespace zuza::storage
