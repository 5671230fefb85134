#pragma once
// The response side of a client connection, as a service method sees it.
#include "ByteBuffer.h"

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
    // Ends the current response; a second call has no effect.
    virtual void finishResponse() = 0;
};

} // namespace com_pavex_ruv::http
