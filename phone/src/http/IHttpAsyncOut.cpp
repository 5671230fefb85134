#include "IHttpAsyncOut.h"

#include <boost/make_shared.hpp>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace com_pavex_ruv::http {

bool IHttpAsyncOut::sendGathered(uint64_t connectionId, iovec* segments, size_t count, tInstruct instruct)
{
    const auto joined = boost::make_shared<ByteBuffer>();
    for (size_t i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(segments[i].iov_base);
        joined->insert(joined->end(), bytes, bytes + segments[i].iov_len);
    }
    return sendSync(connectionId, joined, instruct);
}

bool IHttpAsyncOut::sendFile(uint64_t connectionId, int fd, int64_t offset, size_t size, tInstruct instruct)
{
    constexpr size_t kPiece = 64 * 1024;
    while (size > 0) {
        const auto piece = boost::make_shared<ByteBuffer>(std::min(size, kPiece));
        const ssize_t read = ::pread(fd, piece->data(), piece->size(), offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        piece->resize(size_t(read));
        offset += read;
        size -= size_t(read);
        if (!sendSync(connectionId, piece, size == 0 ? instruct : eInstructContinue))
            return false;
    }
    return true;
}

} // namespace com_pavex_ruv::http
