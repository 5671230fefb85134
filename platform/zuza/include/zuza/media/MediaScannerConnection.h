#pragma once
// A connection to the phone's media scanner. connect() starts the scanner's
// thread, which reports "connected" first; scanFile() queues a path, which
// the thread reads (tags through TagLib), enters into the media store's file
// table and reports with its content URI. Every callback runs on that
// thread, one at a time.
//
// A slow scanner for tests: the environment variable ZUZA_MEDIA_SCAN_DELAY_MS
// delays each scan by that many milliseconds. A faulty one:
// ZUZA_MEDIA_SCANNER_OFFLINE (any value) keeps it from ever connecting, and
// ZUZA_MEDIA_SCAN_UNREPORTED names one path whose scan it never reports.
#include <zuza/base/String.h>

#include <memory>

namespace zuza::core {
class Context;
}

namespace zuza::media {

class MediaScannerConnectionListener;

class MediaScannerConnection {
public:
    // Neither is owned; both must outlive the connection.
    MediaScannerConnection(const core::Context& context, MediaScannerConnectionListener* listener);
    // Disconnects.
    ~MediaScannerConnection();
    MediaScannerConnection(const MediaScannerConnection&) = delete;
    MediaScannerConnection& operator=(const MediaScannerConnection&) = delete;

    void connect();
    // Returns once no callback runs and none will come; queued scans are
    // dropped.
    void disconnect();
    bool isConnected() const;
    // A null or empty MIME type: the scanner tells it from the file.
    void scanFile(const base::String& path, const base::String& mimeType);

    // The scanner's work on one path, without a connection: enters the file
    // into the media store and gives its content URI (empty on failure).
    static std::string scanPath(const std::string& path, const std::string& mimeType);

private:
    class Worker;
    std::unique_ptr<Worker> worker;
};

} // namespace zuza::media
