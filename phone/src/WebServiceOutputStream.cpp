#include "WebServiceOutputStream.h"

#include "http/IHttpResponseChannel.h"
#include "http/responsehead.h"

#include <zuza/base/ByteArray.h>

#include <boost/make_shared.hpp>

namespace com_pavex_ruv {

WebServiceOutputStream::WebServiceOutputStream(const http::responsehead& head, http::IHttpResponseChannel& response)
    : zuza::storage::OutputStream(true), response(response), buffer(boost::make_shared<http::ByteBuffer>())
{
    ok = response.writeResponseHead(head) > 0;
    buffer->reserve(kReservedBytes);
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
    // The buffer itself goes out (the channel appends the chunk's line end
    // to it); a fresh one with the same room takes its place.
    const http::ByteBufferPtr content = buffer;
    buffer = boost::make_shared<http::ByteBuffer>();
    buffer->reserve(kReservedBytes);
    ok = response.writeResponseContent(content) > 0;
}

} // namespace com_pavex_ruv
