#pragma once
// Row URIs: a table's URI with the row id as its last segment.
#include <cstdint>

namespace zuza::net {
class Uri;
}

namespace zuza::content {

class ContentUris {
public:
    static net::Uri withAppendedId(const net::Uri& uri, int64_t id);
    // The last segment as a number; -1 when it is none.
    static int64_t parseId(const net::Uri& uri);
};

} // namespace zuza::content
