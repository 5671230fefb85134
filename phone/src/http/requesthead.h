#pragma once
// One parsed request head. Header names are case-sensitive: "content-length"
// is not "Content-Length".
#include "header.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace com_pavex_ruv::http {

struct requesthead {
    int32_t versionMajor = 0;
    int32_t versionMinor = 0;
    // The version had one digit on each side of its dot, as HTTP writes it.
    bool versionDigitsSingle = true;
    // Filled when the head is complete; the first line of a name wins.
    std::map<std::string, std::string> headerMap;
    std::string method;
    // The target exactly as sent, not decoded.
    std::string uri;
    // Every header line in arrival order, duplicates kept.
    std::vector<header> headers;

    // The value of the exact name, or "" (an empty and an absent header
    // are the same to every caller).
    std::string getHeaderValue(const std::string& name) const;
    // Empty again, as a new head, keeping the room its texts had.
    void clear();
};

} // namespace com_pavex_ruv::http
