#include "WebServiceResultObjectStream.h"

#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "http/IHttpResponseChannel.h"
#include "http/header.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>

namespace com_pavex_ruv {

using data_binding::WebServiceObjectSerializer;

const boost::shared_ptr<data_binding::XmlNameResolver> WebServiceResultObjectStream::DefaultXmlNameResolver =
    boost::make_shared<data_binding::XmlNameResolver>(orbilo::WebServiceNamespaceURN);

namespace {
const char xmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The serializer keeps nothing but its resolver: one serves every stream.
const boost::shared_ptr<WebServiceObjectSerializer>& defaultSerializer()
{
    static const boost::shared_ptr<WebServiceObjectSerializer> serializer =
        boost::make_shared<WebServiceObjectSerializer>(WebServiceResultObjectStream::DefaultXmlNameResolver);
    return serializer;
}

// The buffers a thread's replies are written into, kept for its next
// replies once the connection has sent them (the frame sends a buffer as it
// was given, so one is refilled only when nobody else holds it): a small
// answer costs no allocation and no growth step by step. Buffers that grew
// large are let go.
constexpr std::size_t kKeptBuffers = 2;
constexpr std::size_t kKeptBufferBytes = 16 * 1024;

http::ByteBufferPtr reusableBuffer()
{
    thread_local std::array<http::ByteBufferPtr, kKeptBuffers> kept;
    for (http::ByteBufferPtr& candidate : kept) {
        if (candidate && candidate.use_count() == 1 && candidate->capacity() <= kKeptBufferBytes) {
            candidate->clear();
            return candidate;
        }
    }
    http::ByteBufferPtr fresh = boost::make_shared<http::ByteBuffer>();
    fresh->reserve(512);
    for (http::ByteBufferPtr& candidate : kept) {
        if (!candidate || candidate.use_count() == 1) {
            candidate = fresh;
            break;
        }
    }
    return fresh;
}

// The head of every whole 200 answer of one object, made once.
const http::responsehead& objectAnswerHead()
{
    static const http::responsehead head = [] {
        http::responsehead made(200);
        made.addHeader(http::header::HEADER_TRANSFER_ENCODING, "chunked");
        made.addHeader(http::header::HEADER_CONTENT_TYPE, "application/xml; charset=UTF-8");
        return made;
    }();
    return head;
}
} // namespace

WebServiceResultObjectStream::WebServiceResultObjectStream(http::IHttpRequestChannel& request,
                                                           http::IHttpResponseChannel& response)
    : request(request), response(response), serializer(defaultSerializer().get())
{
}

WebServiceResultObjectStream::~WebServiceResultObjectStream() = default;

bool WebServiceResultObjectStream::BeginResponse(http::responsehead& head)
{
    head.addHeader(http::header::HEADER_TRANSFER_ENCODING, "chunked");
    if (head.status >= 200 && head.status <= 299)
        head.addHeader(http::header::HEADER_CONTENT_TYPE, "application/xml; charset=UTF-8");
    return response.writeResponseHead(head) >= 0;
}

void WebServiceResultObjectStream::appendDeclaration(std::vector<unsigned char>& buffer)
{
    buffer.insert(buffer.end(), xmlDeclaration, xmlDeclaration + sizeof xmlDeclaration - 1);
}

void WebServiceResultObjectStream::prepareProcessInstructions(std::vector<unsigned char>& buffer)
{
    if (declarationWritten)
        return;
    appendDeclaration(buffer);
    declarationWritten = true;
}

bool WebServiceResultObjectStream::send(const http::ByteBufferPtr& buffer)
{
    return response.writeResponseContent(buffer) > 0;
}

bool WebServiceResultObjectStream::BeginCollection(const std::string& nameSpace, const std::string& name)
{
    collectionNamespace = nameSpace;
    collectionName = name;
    const http::ByteBufferPtr buffer = reusableBuffer();
    prepareProcessInstructions(*buffer);
    buffer->push_back('<');
    WebServiceObjectSerializer::serializeElementNameWithPrefix(nameSpace, name, *buffer, *DefaultXmlNameResolver);
    WebServiceObjectSerializer::serializeAllPrefixAttributes(*buffer, *DefaultXmlNameResolver);
    buffer->push_back('>');
    return send(buffer);
}

bool WebServiceResultObjectStream::SendObject(const data_binding::IWebServiceObject& object)
{
    const http::ByteBufferPtr buffer = reusableBuffer();
    buffer->reserve(std::min<std::size_t>(lastObjectSize, 16384) + 64);
    prepareProcessInstructions(*buffer);
    if (!serializer->serializeObject(object, !isCollectionOpen(), *buffer))
        return false;
    lastObjectSize = buffer->size();
    return send(buffer);
}

bool WebServiceResultObjectStream::EndCollection()
{
    if (!isCollectionOpen())
        return true;
    const http::ByteBufferPtr buffer = reusableBuffer();
    prepareProcessInstructions(*buffer);
    WebServiceObjectSerializer::serializeEndElement(collectionNamespace, collectionName, *buffer,
                                                    *DefaultXmlNameResolver);
    collectionNamespace.clear();
    collectionName.clear();
    return send(buffer);
}

bool WebServiceResultObjectStream::EndResponse()
{
    return EndCollection();
}

bool WebServiceResultObjectStream::sendObject(http::IHttpRequestChannel& request,
                                              http::IHttpResponseChannel& response,
                                              const data_binding::IWebServiceObject& object)
{
    WebServiceResultObjectStream out(request, response);
    const bool sent = response.writeResponseHead(objectAnswerHead()) >= 0 && out.SendObject(object);
    return out.EndResponse() && sent;
}

} // namespace com_pavex_ruv
