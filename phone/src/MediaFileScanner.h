#pragma once
// Has the platform media scanner index a set of files and waits, on the
// calling (request) thread, until each is reported with its content URI or
// the time limit passes. One scanner per request, used once:
//
//   MediaFileScanner scanner(*getContext(), paths, nullptr, 15000);
//   const std::map<std::string, zuza::net::Uri>& uris = scanner.waitForScannedResult();
#include "PThreadCondVariable.h"
#include "PThreadMutex.h"

#include <zuza/media/MediaScannerConnectionListener.h>
#include <zuza/net/Uri.h>

#include <map>
#include <set>
#include <string>

namespace zuza::core {
class Context;
}

namespace com_pavex_ruv {

class IMediaFileScannerListener {
public:
    virtual ~IMediaFileScannerListener();
    // Called with the scanner's mutex held: must not call back into it.
    // True: keep waiting for the other files; false: stop waiting.
    virtual bool onFileScanned(const std::string& path, const zuza::net::Uri& uri) = 0;
    // Never called by the scanner.
    virtual void onScanFinished() {}
};

class MediaFileScanner;

// Forwards the platform's reports to the scanner.
class MyMediaScannerConnectionListener : public zuza::media::MediaScannerConnectionListener {
public:
    explicit MyMediaScannerConnectionListener(MediaFileScanner* scanner) : scanner(scanner) {}
    void onScanCompleted(const zuza::base::String& path, const zuza::net::Uri& uri) override;
    void onMediaScannerConnected() override;

private:
    MediaFileScanner* scanner;
};

class MediaFileScanner {
public:
    // The listener may be null and is not owned; the timeout bounds the wait
    // for the connection and then each wait for results (milliseconds).
    MediaFileScanner(const zuza::core::Context& context, const std::set<std::string>& paths,
                     IMediaFileScannerListener* listener, int timeoutMillis);
    virtual ~MediaFileScanner();
    MediaFileScanner(const MediaFileScanner&) = delete;
    MediaFileScanner& operator=(const MediaFileScanner&) = delete;

    // Runs the scan; the map (path -> content URI) of the paths reported in
    // time stays valid while the scanner lives.
    const std::map<std::string, zuza::net::Uri>& waitForScannedResult();

    // From the platform's thread.
    void onScanCompleted(const std::string& path, const zuza::net::Uri& uri);
    void onMediaScannerConnected();

private:
    const zuza::core::Context& context;
    std::set<std::string> pendingPaths;
    std::map<std::string, zuza::net::Uri> results;
    IMediaFileScannerListener* listener;
    bool continueWaiting = true;
    PThreadCondVariable condition;
    PThreadMutex mutex;
    int timeout;
};

} // namespace com_pavex_ruv
