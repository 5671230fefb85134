#pragma once
// What a media scanner connection reports, on the scanner's own thread.
#include <zuza/base/String.h>

namespace zuza::net {
class Uri;
}

namespace zuza::media {

class MediaScannerConnectionListener {
public:
    virtual ~MediaScannerConnectionListener() = default;
    // The file now stands in the media store under the URI; the empty URI
    // when it could not be scanned (missing, unreadable).
    virtual void onScanCompleted(const base::String& path, const net::Uri& uri) = 0;
    virtual void onMediaScannerConnected() = 0;
};

} // namespace zuza::media
