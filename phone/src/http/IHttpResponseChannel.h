#pragma once
// The response side of a client connection, as a service method sees it.
#include "ByteBuffer.h"
#include "OpenFile.h"

#include <cstddef>
#include <cstdint>

namespace com_pavex_ruv::http {

class responsehead;

class IHttpResponseChannel {
public:
    virtual ~IHttpResponseChannel() = default;

    // Sends the head; the number of head bytes sent, or -1. A head with
    // "Transfer-Encoding: chunked" makes every content write one chunk; a
    // "Content-Length" head completes the response when that many bytes
    // are written.
    virtual int32_t writeResponseHead(const responsehead& head) = 0;
    // -1 when refused or the send failed; the payload size of a chunk under
    // chunked coding; 0 for a write counted against a Content-Length. Under
    // chunked coding "\r\n" is appended to the given buffer itself, and an
    // empty or null buffer ends the body.
    virtual int32_t writeResponseContent(const ByteBufferPtr& content) = 0;
    // Sends `size` bytes of `file` from `offset` as one content write of
    // those bytes would. They may be read from the file only as they leave
    // (the handle keeps it open meanwhile). The bytes taken: fewer than
    // `size` when the file ended first, and then none of the missing ones
    // goes out; -1 when refused or the send failed. This default reads the
    // bytes into a buffer of their own and writes that.
    virtual int64_t writeResponseFileContent(const OpenFilePtr& file, int64_t offset, size_t size);
    // Ends the current response; a second call has no effect.
    virtual void finishResponse() = 0;
};

} // namespace com_pavex_ruv::http
