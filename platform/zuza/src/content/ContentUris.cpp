#include "zuza/content/ContentUris.h"

#include "zuza/net/Uri.h"

#include <string>

namespace zuza::content {

net::Uri ContentUris::withAppendedId(const net::Uri& uri, int64_t id)
{
    return uri.buildUpon(std::to_string(id));
}

int64_t ContentUris::parseId(const net::Uri& uri)
{
    const std::string last = uri.getLastPathSegment().string();
    if (last.empty() || last.size() > 18)
        return -1;
    int64_t id = 0;
    for (const char c : last) {
        if (c < '0' || c > '9')
            return -1;
        id = id * 10 + (c - '0');
    }
    return id;
}

} // namespace zuza::content
