#include "IHttpAsyncOut.h"

#include <boost/make_shared.hpp>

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

} // namespace com_pavex_ruv::http
