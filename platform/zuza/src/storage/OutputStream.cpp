#include "zuza/storage/OutputStream.h"

#include "zuza/base/ByteArray.h"

namespace zuza::storage {

void OutputStream::write(const base::ByteArray& buffer)
{
    write(buffer, 0, static_cast<int>(buffer.size()));
}

void OutputStream::write(const base::ByteArray& buffer, int offset, int length)
{
    if (offset < 0 || length <= 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > buffer.size())
        return;
    for (int i = 0; i < length; ++i)
        write(static_cast<int>(buffer.array()[offset + i]));
}

} // namespace zuza::storage
