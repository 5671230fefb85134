#pragma once
// The response body as a platform output stream: bytes gather until at
// least 4096 are buffered, then leave as one content write (one chunk of a
// chunked response). flush and close send what is left; closing does not
// finish the response, the method's return does.
#include "http/ByteBuffer.h"

#include <zuza/storage/OutputStream.h>

#include <vector>

namespace com_pavex_ruv {

namespace http {
class IHttpResponseChannel;
class responsehead;
} // namespace http

class WebServiceOutputStream : public zuza::storage::OutputStream {
public:
    // Sends the head at once; the caller has set its status and headers
    // (Transfer-Encoding "chunked" for a streamed body).
    WebServiceOutputStream(const http::responsehead& head, http::IHttpResponseChannel& response);
    // Releases what is buffered without sending it: close or flush first.
    ~WebServiceOutputStream() override;

    void close() override;
    void flush() override;
    void write(const zuza::base::ByteArray& buffer) override;
    // A negative offset means 0; a length below 1, or one past the end,
    // means the rest of the array.
    void write(const zuza::base::ByteArray& buffer, int offset, int length) override;
    void write(int value) override;
    // True when the last write to the connection failed.
    bool checkError() override { return !ok; }

    void flushBufferImpl(bool force);

private:
    static constexpr size_t kReservedBytes = 8192;
    static constexpr size_t kSendThreshold = 4096;

    // A buffer no one else holds, emptied; a new one when all are in use.
    http::ByteBufferPtr reusableBuffer();

    http::IHttpResponseChannel& response;
    http::ByteBufferPtr buffer;
    // Every buffer made so far; those only listed here are free.
    std::vector<http::ByteBufferPtr> buffers;
    bool ok = true;
};

} // namespace com_pavex_ruv
