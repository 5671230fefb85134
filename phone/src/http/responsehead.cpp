#include "responsehead.h"

#include <utility>

namespace com_pavex_ruv::http {

namespace {

struct StatusText {
    responsehead::status_type status;
    const char* reason;
};

constexpr StatusText kStatusTexts[] = {
    {100, "Continue"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    // A download resumed by a single byte range.
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Moved Temporarily"},
    {304, "Not Modified"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {416, "Range Not Satisfiable"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    // Refused request versions are named, not called a server failure.
    {505, "HTTP Version Not Supported"},
};

} // namespace

const std::string& responsehead::reasonText(status_type status)
{
    static const std::map<status_type, std::string> table = [] {
        std::map<status_type, std::string> texts;
        for (const StatusText& entry : kStatusTexts)
            texts.emplace(entry.status, entry.reason);
        return texts;
    }();
    static const std::string internalError = "Internal Server Error";
    const auto found = table.find(status);
    return found == table.end() ? internalError : found->second;
}

responsehead::responsehead(status_type status) : status(status), reason(reasonText(status)) {}

void responsehead::addHeader(const std::string& name, const std::string& value)
{
    headerMap[name] = value;
}

} // namespace com_pavex_ruv::http
