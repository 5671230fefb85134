#pragma once
// Writes the XML result of a service call onto the response channel: the
// head (chunked), an optional collection element, one object per chunk, and
// the collection's end. Nothing is buffered across calls.
//
//   WebServiceResultObjectStream out(request, response);
//   http::responsehead head(200);
//   out.BeginResponse(head);
//   out.BeginCollection(orbilo::WebServiceNamespaceURN, "AccountInformations");
//   for (const auto& account : accounts)
//       out.SendObject(*account);
//   out.EndResponse();
//
// A single-object answer sends the object right after BeginResponse; its
// element then carries the namespace declarations.
#include "http/ByteBuffer.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace com_pavex_ruv {

namespace http {
class IHttpRequestChannel;
class IHttpResponseChannel;
class responsehead;
} // namespace http

namespace data_binding {
class IWebServiceObject;
class WebServiceObjectSerializer;
class XmlNameResolver;
} // namespace data_binding

class IWebServiceResultObjectStream {
public:
    virtual ~IWebServiceResultObjectStream() = default;
    virtual bool BeginResponse(http::responsehead& head) = 0;
    virtual bool BeginCollection(const std::string& nameSpace, const std::string& name) = 0;
    virtual bool SendObject(const data_binding::IWebServiceObject& object) = 0;
    virtual bool EndCollection() = 0;
    virtual bool EndResponse() = 0;
};

class WebServiceResultObjectStream : public IWebServiceResultObjectStream {
public:
    WebServiceResultObjectStream(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    // Writes nothing, not even an open collection's end.
    ~WebServiceResultObjectStream() override;

    // Adds "Transfer-Encoding: chunked" and, for a 2xx status, the XML
    // content type, then sends the head.
    bool BeginResponse(http::responsehead& head) override;
    bool BeginCollection(const std::string& nameSpace, const std::string& name) override;
    // False when the object could not be written or the chunk was refused;
    // the stream stays usable.
    bool SendObject(const data_binding::IWebServiceObject& object) override;
    // Nothing to do (true) when no collection is open.
    bool EndCollection() override;
    bool EndResponse() override;

    // A whole 200 answer of one object: head, the object's chunk, last chunk.
    static bool sendObject(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                           const data_binding::IWebServiceObject& object);

    // The XML declaration every answer begins with.
    static void appendDeclaration(std::vector<unsigned char>& buffer);

    bool isCollectionOpen() const { return !collectionNamespace.empty() || !collectionName.empty(); }

    // The empty prefix bound to the web-service namespace, "xsi" to the XML
    // Schema instance namespace; shared by every stream, only read.
    static const boost::shared_ptr<data_binding::XmlNameResolver> DefaultXmlNameResolver;

private:
    void prepareProcessInstructions(std::vector<unsigned char>& buffer);
    bool send(const http::ByteBufferPtr& buffer);

    http::IHttpRequestChannel& request;
    http::IHttpResponseChannel& response;
    std::string collectionNamespace;
    std::string collectionName;
    bool declarationWritten = false;
    // The size of the last object sent: the next buffer starts that large
    // instead of growing step by step.
    std::size_t lastObjectSize = 0;
    // The one serializer every stream shares, held by its owner for the
    // process: a count kept per stream would be written by every
    // connection's thread on every answer.
    data_binding::WebServiceObjectSerializer* serializer;
};

} // namespace com_pavex_ruv
