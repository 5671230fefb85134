#include "WebServiceInputStream.h"

#include "http/IHttpRequestChannel.h"

#include <zuza/base/ByteArray.h>

#include <algorithm>
#include <cstring>

namespace com_pavex_ruv {

WebServiceInputStream::WebServiceInputStream(http::IHttpRequestChannel& request)
    : zuza::storage::InputStream(true), request(request)
{
}

bool WebServiceInputStream::hasLeftBytesInBuffer() const
{
    return piece && position < piece->size();
}

void WebServiceInputStream::resetBuffer()
{
    position = 0;
    piece.reset();
}

void WebServiceInputStream::readFromRequest()
{
    piece.reset();
    position = 0;
    lastResult = request.readRequestBody(piece);
    if (lastResult >= 0 && !piece)
        lastResult = -2;
}

bool WebServiceInputStream::ensureBytes()
{
    if (hasLeftBytesInBuffer())
        return true;
    if (isTerminated())
        return false;
    readFromRequest();
    return hasLeftBytesInBuffer();
}

int WebServiceInputStream::available()
{
    return hasLeftBytesInBuffer() ? static_cast<int>(piece->size() - position) : 0;
}

int WebServiceInputStream::read()
{
    if (!ensureBytes())
        return -1;
    const int byte = (*piece)[position++];
    if (position >= piece->size())
        resetBuffer();
    return byte;
}

int WebServiceInputStream::read(zuza::base::ByteArray& buffer)
{
    return read(buffer, 0, static_cast<int>(buffer.size()));
}

int WebServiceInputStream::read(zuza::base::ByteArray& buffer, int offset, int length)
{
    if (!ensureBytes())
        return -1;
    const int size = static_cast<int>(buffer.size());
    if (length < 1)
        length = size;
    if (offset < 0 || offset >= size)
        offset = 0;
    if (int64_t(offset) + length > size)
        length = size - offset;
    const int left = static_cast<int>(piece->size() - position);
    const int count = std::max(0, std::min(length, left));
    if (count > 0)
        std::memcpy(buffer.array() + offset, piece->data() + position, static_cast<size_t>(count));
    position += static_cast<uint32_t>(count);
    if (position >= piece->size())
        resetBuffer();
    return count;
}

} // namespace com_pavex_ruv
