#pragma once
// The request body as a platform input stream, piece by piece as the
// connection delivers it, without copying it into a buffer of its own.
#include "http/ByteBuffer.h"

#include <zuza/storage/InputStream.h>

#include <cstdint>

namespace com_pavex_ruv {

namespace http {
class IHttpRequestChannel;
}

class WebServiceInputStream : public zuza::storage::InputStream {
public:
    explicit WebServiceInputStream(http::IHttpRequestChannel& request);

    // The bytes left in the current piece; never reads from the request.
    int available() override;
    void close() override {}
    void mark(int) override {}
    bool markSupported() override { return false; }
    // One byte as 0..255; -1 at the end of the body or after a failure.
    int read() override;
    int read(zuza::base::ByteArray& buffer) override;
    // At most one piece is consumed per call. A length below 1 means the
    // array's size; an offset outside the array means 0; the length is cut
    // to what fits. -1 when nothing can be had.
    int read(zuza::base::ByteArray& buffer, int offset, int length) override;
    void reset() override {}
    int64_t skip(int64_t) override { return 0; }

    bool hasLeftBytesInBuffer() const;
    void resetBuffer();
    bool isTerminated() const { return lastResult == -1 || lastResult == -2; }
    void readFromRequest();

private:
    // Refills when the piece is used up; false when no byte can be had.
    bool ensureBytes();

    http::IHttpRequestChannel& request;
    uint32_t position = 0;
    http::ByteBufferPtr piece;
    int32_t lastResult = 0;
};

} // namespace com_pavex_ruv
