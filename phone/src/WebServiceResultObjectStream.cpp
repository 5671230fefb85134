#include "WebServiceResultObjectStream.h"

#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "http/IHttpResponseChannel.h"
#include "http/header.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <boost/make_shared.hpp>

#include <algorithm>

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
} // namespace

WebServiceResultObjectStream::WebServiceResultObjectStream(http::IHttpRequestChannel& request,
                                                           http::IHttpResponseChannel& response)
    : request(request), response(response), serializer(defaultSerializer())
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

void WebServiceResultObjectStream::prepareProcessInstructions(std::vector<unsigned char>& buffer)
{
    if (declarationWritten)
        return;
    buffer.insert(buffer.end(), xmlDeclaration, xmlDeclaration + sizeof xmlDeclaration - 1);
    declarationWritten = true;
}

bool WebServiceResultObjectStream::send(std::vector<unsigned char>&& buffer)
{
    return response.writeResponseContent(boost::make_shared<std::vector<unsigned char>>(std::move(buffer))) > 0;
}

bool WebServiceResultObjectStream::BeginCollection(const std::string& nameSpace, const std::string& name)
{
    collectionNamespace = nameSpace;
    collectionName = name;
    std::vector<unsigned char> buffer;
    prepareProcessInstructions(buffer);
    buffer.push_back('<');
    WebServiceObjectSerializer::serializeElementNameWithPrefix(nameSpace, name, buffer, *DefaultXmlNameResolver);
    WebServiceObjectSerializer::serializeAllPrefixAttributes(buffer, *DefaultXmlNameResolver);
    buffer.push_back('>');
    return send(std::move(buffer));
}

bool WebServiceResultObjectStream::SendObject(const data_binding::IWebServiceObject& object)
{
    std::vector<unsigned char> buffer;
    buffer.reserve(std::min<std::size_t>(lastObjectSize, 16384) + 64);
    prepareProcessInstructions(buffer);
    if (!serializer->serializeObject(object, !isCollectionOpen(), buffer))
        return false;
    lastObjectSize = buffer.size();
    return send(std::move(buffer));
}

bool WebServiceResultObjectStream::EndCollection()
{
    if (!isCollectionOpen())
        return true;
    std::vector<unsigned char> buffer;
    prepareProcessInstructions(buffer);
    WebServiceObjectSerializer::serializeEndElement(collectionNamespace, collectionName, buffer,
                                                    *DefaultXmlNameResolver);
    collectionNamespace.clear();
    collectionName.clear();
    return send(std::move(buffer));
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
    http::responsehead head(200);
    const bool sent = out.BeginResponse(head) && out.SendObject(object);
    return out.EndResponse() && sent;
}

} // namespace com_pavex_ruv
