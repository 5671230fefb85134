#include "ServiceUtils.h"

#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/header.h"
#include "http/requesthead.h"
#include "http/responsehead.h"

#include <boost/make_shared.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace com_pavex_ruv::ServiceUtils {

void sendResponse(http::IHttpRequestChannel& /*request*/, http::IHttpResponseChannel& response, uint32_t status,
                  const std::string& contentType, const std::string& body, bool closeConnection)
{
    http::responsehead head(status);
    head.addHeader(http::header::HEADER_CONTENT_LENGTH, std::to_string(body.size()));
    if (!contentType.empty())
        head.addHeader(http::header::HEADER_CONTENT_TYPE, contentType);
    if (closeConnection)
        head.addHeader(http::header::HEADER_CONNECTION, "Close");
    response.writeResponseHead(head);
    if (!body.empty())
        response.writeResponseContent(boost::make_shared<http::ByteBuffer>(body.begin(), body.end()));
}

void sendText(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, uint32_t status,
              const std::string& text)
{
    sendResponse(request, response, status, "text/plain", text, false);
}

bool isPost(http::IHttpRequestChannel& request)
{
    const boost::shared_ptr<http::requesthead> head = request.getRequestHead();
    return head && head->method == "POST";
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}
} // namespace

bool unescapeUri(const std::string& encoded, std::string& decoded)
{
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            decoded.push_back(' ');
        } else if (c == '%') {
            if (i + 2 >= encoded.size())
                return false;
            if (!isHexDigit(encoded[i + 1]) || !isHexDigit(encoded[i + 2]))
                return false;
            decoded.push_back(static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2])));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    return true;
}

std::string generateUUID()
{
    boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
}

} // namespace com_pavex_ruv::ServiceUtils
