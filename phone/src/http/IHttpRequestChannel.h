#pragma once
// The request side of a client connection, as a service method sees it.
#include "ByteBuffer.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace com_pavex_ruv::http {

struct requesthead;

class IHttpRequestChannel {
public:
    virtual ~IHttpRequestChannel() = default;

    virtual uint64_t getConnectionID() = 0;
    // The current request's head; empty outside a request.
    virtual boost::shared_ptr<requesthead> getRequestHead() = 0;
    // Waits for the next piece of the body and hands it over in out.
    // Returns its size (0 when nothing new came), -1 when the body is over,
    // -2 when the connection is gone or not reading a request.
    virtual int32_t readRequestBody(ByteBufferPtr& out) = 0;
    // Moves the next bytes of a body of announced length into the open file
    // `fd`, at its offset, without passing them through this process where
    // the connection can. Returns their count, -1 when the body is over, -2
    // as readRequestBody, -3 when writing the file failed, and 0 when this
    // body (or this file) cannot go that way: readRequestBody reads it.
    virtual int64_t readRequestBodyIntoFile(int /*fd*/) { return 0; }
    // Reads and drops what is left of the body.
    virtual void cleanUpRequestBody() = 0;
    virtual void forceCloseConnection() = 0;
    // A method that returns without answering normally gets a 500 reply from
    // the frame. Calling this first makes the frame hand the same request to
    // the dispatcher again instead (the long poll waits that way).
    virtual void requestRedispatch() = 0;
};

} // namespace com_pavex_ruv::http
