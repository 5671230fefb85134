#pragma once
#include <string>

namespace com_pavex_ruv::http {

// One header line of a request, as sent.
struct header {
    std::string name;
    std::string value;
    // The value went on in a continuation line (obsolete folding).
    bool folded = false;

    // The header names the HTTP layer looks up; matched byte by byte.
    static const std::string HEADER_CONTENT_LENGTH;
    static const std::string HEADER_CONNECTION;
    static const std::string HEADER_TRANSFER_ENCODING;
    static const std::string HEADER_CONTENT_TYPE;
};

} // namespace com_pavex_ruv::http
