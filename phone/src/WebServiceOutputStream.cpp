#include "WebServiceOutputStream.h"

#include "http/IHttpResponseChannel.h"
#include "http/responsehead.h"

#include <zuza/base/ByteArray.h>

#include <boost/make_shared.hpp>

namespace com_pavex_ruv {

WebServiceOutputStream::WebServiceOutputStream(const http::responsehead& head, http::IHttpResponseChannel& response)
    : zuza::storage::OutputStream(true), response(response)
{
    ok = response.writeResponseHead(head) > 0;
    buffer = reusableBuffer();
}

WebServiceOutputStream::~WebServiceOutputStream() = default;

void WebServiceOutputStream::close()
{
    flushBufferImpl(true);
}

void WebServiceOutputStream::flush()
{
    flushBufferImpl(true);
}

void WebServiceOutputStream::write(const zuza::base::ByteArray& bytes)
{
    buffer->insert(buffer->end(), bytes.array(), bytes.array() + bytes.size());
    flushBufferImpl(false);
}

void WebServiceOutputStream::write(const zuza::base::ByteArray& bytes, int offset, int length)
{
    const int size = static_cast<int>(bytes.size());
    if (offset < 0)
        offset = 0;
    if (length < 1 || int64_t(offset) + length > size)
        length = size - offset;
    if (length < 1)
        return;
    buffer->insert(buffer->end(), bytes.array() + offset, bytes.array() + offset + length);
    flushBufferImpl(false);
}

void WebServiceOutputStream::write(int value)
{
    buffer->push_back(static_cast<unsigned char>(value & 0xFF));
    flushBufferImpl(false);
}

void WebServiceOutputStream::flushBufferImpl(bool force)
{
    if (buffer->empty())
        return;
    if (!force && buffer->size() < kSendThreshold)
        return;
    // The buffer itself goes out; the connection may hold it until its
    // batch is sent, so the next bytes gather in one it has let go of.
    const http::ByteBufferPtr content = buffer;
    ok = response.writeResponseContent(content) > 0;
    buffer = reusableBuffer();
}

http::ByteBufferPtr WebServiceOutputStream::reusableBuffer()
{
    for (const http::ByteBufferPtr& candidate : buffers) {
        if (candidate.use_count() == 1) {
            candidate->clear();
            return candidate;
        }
    }
    buffers.push_back(boost::make_shared<http::ByteBuffer>());
    buffers.back()->reserve(kReservedBytes);
    return buffers.back();
}

} // namespace com_pavex_ruv
