#pragma once
// A response head: version 1.1, status, reason text, headers in byte order
// of their names.
#include <cstdint>
#include <map>
#include <string>

namespace com_pavex_ruv::http {

class responsehead {
public:
    using status_type = uint32_t;

    explicit responsehead(status_type status);

    // Sets the header; the value set last wins. Names are case-sensitive.
    void addHeader(const std::string& name, const std::string& value);
    // Below 200 a head is interim (100 Continue); the final head follows.
    bool isFinal() const { return status > 199; }

    // "Internal Server Error" for every code the table lacks.
    static const std::string& reasonText(status_type status);

    int32_t versionMajor = 1;
    int32_t versionMinor = 1;
    std::map<std::string, std::string> headerMap;
    status_type status;
    std::string reason;
};

} // namespace com_pavex_ruv::http
