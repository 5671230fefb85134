#pragma once
// Helpers shared by the dispatcher and every service.
#include <cstdint>
#include <string>

namespace com_pavex_ruv {

namespace http {
class IHttpRequestChannel;
class IHttpResponseChannel;
} // namespace http

namespace ServiceUtils {

// One whole reply with Content-Length (and Content-Type when given); the
// close flag adds "Connection: Close". Completes the response by itself.
void sendResponse(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                  uint32_t status, const std::string& contentType, const std::string& body,
                  bool closeConnection);

// A whole "text/plain" reply that keeps the connection open.
void sendText(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, uint32_t status,
              const std::string& text);

// Whether the request came with the POST method.
bool isPost(http::IHttpRequestChannel& request);

// Decodes one URI component ("+" is a space, "%XX" a byte). False on a bad
// escape; decoded keeps what came before it.
bool unescapeUri(const std::string& encoded, std::string& decoded);

bool isHexDigit(char c);

// A new random (version 4) UUID in its 36-character lower-case form.
std::string generateUUID();

} // namespace ServiceUtils
} // namespace com_pavex_ruv
