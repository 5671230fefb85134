#include "IHttpResponseChannel.h"

#include <boost/make_shared.hpp>
#include <cerrno>
#include <unistd.h>

namespace com_pavex_ruv::http {

int64_t IHttpResponseChannel::writeResponseFileContent(const OpenFilePtr& file, int64_t offset, size_t size)
{
    if (!file || size == 0)
        return 0;
    const auto content = boost::make_shared<ByteBuffer>(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t read = ::pread(file->get(), content->data() + got, size - got, offset + int64_t(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;  // a file that cannot be read further has ended, for its reader
        got += size_t(read);
    }
    // No empty write: under chunked coding it would end the body.
    if (got == 0)
        return 0;
    content->resize(got);
    return writeResponseContent(content) < 0 ? -1 : int64_t(got);
}

} // namespace com_pavex_ruv::http
