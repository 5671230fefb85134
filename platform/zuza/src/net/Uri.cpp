#include "zuza/net/Uri.h"

namespace zuza::net {

Uri Uri::parse(const base::String& text)
{
    return Uri(text.string());
}

const Uri& Uri::EMPTY()
{
    static const Uri empty;
    return empty;
}

base::String Uri::getScheme() const
{
    const size_t separator = text.find("://");
    return base::String(separator == std::string::npos ? std::string() : text.substr(0, separator));
}

base::String Uri::getAuthority() const
{
    const size_t separator = text.find("://");
    if (separator == std::string::npos)
        return base::String();
    const size_t begin = separator + 3;
    const size_t end = text.find_first_of("/?#", begin);
    return base::String(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
}

std::vector<std::string> Uri::getPathSegments() const
{
    std::vector<std::string> segments;
    size_t begin = 0;
    const size_t separator = text.find("://");
    if (separator != std::string::npos) {
        begin = text.find('/', separator + 3);
        if (begin == std::string::npos)
            return segments;
    }
    const size_t end = text.find_first_of("?#", begin);
    const std::string path = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    size_t at = 0;
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        if (next > at)
            segments.push_back(path.substr(at, next - at));
        at = next + 1;
    }
    return segments;
}

base::String Uri::getLastPathSegment() const
{
    const std::vector<std::string> segments = getPathSegments();
    return base::String(segments.empty() ? std::string() : segments.back());
}

Uri Uri::buildUpon(const std::string& segment) const
{
    // The segment ends the path: a query or fragment stays behind it.
    const size_t separator = text.find("://");
    size_t pathEnd = text.find_first_of("?#", separator == std::string::npos ? 0 : separator + 3);
    if (pathEnd == std::string::npos)
        pathEnd = text.size();
    const std::string path = text.substr(0, pathEnd);
    const std::string rest = text.substr(pathEnd);
    if (path.empty() || path.back() == '/')
        return Uri(path + segment + rest);
    return Uri(path + "/" + segment + rest);
}

} // namespace zuza::net
