#include "WebServiceInputObjectStream.h"

#include "RuvLog.h"
#include "ServiceUtils.h"
#include "data_binding/TextConversions.h"
#include "http/IHttpRequestChannel.h"
#include "http/requesthead.h"

#include <algorithm>

namespace com_pavex_ruv {

#define STREAM_LOG(level, ...) RUV_LOG_TAG("WebServiceInputObjectStream", level, __VA_ARGS__)

WebServiceInputObjectStream::WebServiceInputObjectStream(http::IHttpRequestChannel& request) : request(request) {}

WebServiceInputObjectStream::~WebServiceInputObjectStream() = default;

void WebServiceInputObjectStream::initQuery()
{
    if (parameters)
        return;
    const boost::shared_ptr<http::requesthead> head = request.getRequestHead();
    if (!head || head->uri.empty())
        return;
    parameters = std::make_unique<std::map<std::string, std::string>>();

    std::string query;
    const auto question = head->uri.rfind('?');
    if (head->method == "POST" && question == std::string::npos) {
        // A form body is held whole in memory, so it is bounded like an XML
        // body.
        const std::size_t limit = data_binding::WebServiceObjectParserBase::MaxBodySize;
        http::ByteBufferPtr piece;
        int32_t result;
        while ((result = request.readRequestBody(piece)) >= 0) {
            if (result == 0)
                continue;
            if (!piece)
                return;
            if (piece->size() > limit - query.size()) {
                STREAM_LOG(5, "the form body is larger than %zu bytes", limit);
                return;
            }
            query.append(piece->begin(), piece->end());
            piece.reset();
        }
        if (result != -1)
            return;
    } else if (question != std::string::npos) {
        query = head->uri.substr(question + 1);
    }
    if (!query.empty())
        parseQuery(query, *parameters);
}

void WebServiceInputObjectStream::parseQuery(const std::string& query, std::map<std::string, std::string>& parameters)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string item = query.substr(start, end - start);
        const auto equals = item.find('=');
        if (equals == std::string::npos) {
            parameters.emplace(item, std::string());
        } else {
            const std::string name = item.substr(0, equals);
            const std::string raw = item.substr(equals + 1);
            std::string value;
            if (ServiceUtils::unescapeUri(raw, value))
                parameters.emplace(name, value);
            else
                STREAM_LOG(4, "unable to decode the parameter %s=%s", name.c_str(), raw.c_str());
        }
        if (end >= query.size())
            break;
        // A run of "&" is one separator; a trailing one still leaves an
        // empty item after it.
        start = end + 1;
        while (start < query.size() && query[start] == '&')
            ++start;
    }
}

const std::string* WebServiceInputObjectStream::findParameter(const std::string& name)
{
    initQuery();
    if (!parameters)
        return nullptr;
    const auto found = parameters->find(name);
    return found == parameters->end() ? nullptr : &found->second;
}

template <>
bool WebServiceInputObjectStream::getParameter<std::string>(const std::string& name, std::string& value)
{
    const std::string* text = findParameter(name);
    if (!text)
        return false;
    value = *text;
    return true;
}

template <>
bool WebServiceInputObjectStream::getParameter<bool>(const std::string& name, bool& value)
{
    const std::string* text = findParameter(name);
    return text && parseBool(*text, value);
}

template <>
bool WebServiceInputObjectStream::getParameter<int>(const std::string& name, int& value)
{
    const std::string* text = findParameter(name);
    return text && parseInt(*text, value);
}

template <>
bool WebServiceInputObjectStream::getParameter<long long>(const std::string& name, long long& value)
{
    const std::string* text = findParameter(name);
    return text && parseLongLong(*text, value);
}

bool WebServiceInputObjectStream::feedBody(data_binding::WebServiceObjectParserBase& parser)
{
    http::ByteBufferPtr piece;
    int32_t result;
    while ((result = request.readRequestBody(piece)) >= 0) {
        if (result == 0)
            continue;
        if (!piece || !parser.pushText(*piece))
            return false;
        piece.reset();
    }
    return result == -1;
}

void WebServiceInputObjectStream::logStartFailure()
{
    STREAM_LOG(5, "Failed to start parsing the WebService objects from the request");
}

void WebServiceInputObjectStream::logParseFailure(const std::string& errorMessage)
{
    STREAM_LOG(5, "Error when parsing the WebService objects from the request: %s", errorMessage.c_str());
}

} // namespace com_pavex_ruv
