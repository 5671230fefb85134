#include "MediaFileScanner.h"

#include "AutoRunner.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "TimeInfo.h"

#include <zuza/media/MediaScannerConnection.h>

#include <boost/bind/bind.hpp>

namespace com_pavex_ruv {

IMediaFileScannerListener::~IMediaFileScannerListener() = default;

void MyMediaScannerConnectionListener::onScanCompleted(const zuza::base::String& path, const zuza::net::Uri& uri)
{
    scanner->onScanCompleted(path.string(), uri);
}

void MyMediaScannerConnectionListener::onMediaScannerConnected()
{
    scanner->onMediaScannerConnected();
}

MediaFileScanner::MediaFileScanner(const zuza::core::Context& context, const std::set<std::string>& paths,
                                   IMediaFileScannerListener* listener, int timeoutMillis)
    : context(context), pendingPaths(paths), listener(listener), timeout(timeoutMillis)
{
}

MediaFileScanner::~MediaFileScanner() = default;

const std::map<std::string, zuza::net::Uri>& MediaFileScanner::waitForScannedResult()
{
    MyMediaScannerConnectionListener adapter(this);
    zuza::media::MediaScannerConnection connection(context, &adapter);
    // Disconnecting waits for a callback in progress, which needs the mutex:
    // the guard is made before the lock, so it runs after the lock is gone.
    AutoRunner connectionGuard(boost::bind(&zuza::media::MediaScannerConnection::connect, &connection),
                               boost::bind(&zuza::media::MediaScannerConnection::disconnect, &connection));
    ScopedMutexLock lock(&mutex);

    // The wait for the connection has the same bound as the scan itself.
    const int64_t connectStart = getCurrentTimeMillis();
    while (!connection.isConnected()) {
        const int64_t waited = getCurrentTimeMillis() - connectStart;
        if (waited < 0 || waited >= timeout)
            break;
        condition.wait_timed(&mutex, timeout - waited);
    }
    if (!connection.isConnected())
        return results;

    // std::set keeps the paths in ascending byte order.
    for (const std::string& path : pendingPaths)
        connection.scanFile(zuza::base::String(path), zuza::base::String(static_cast<const char*>(nullptr)));

    while (continueWaiting && !pendingPaths.empty()) {
        const int64_t t0 = getCurrentTimeMillis();
        condition.wait_timed(&mutex, timeout);
        const int64_t t1 = getCurrentTimeMillis();
        if (t1 - t0 > timeout)
            break;
    }
    return results;
}

void MediaFileScanner::onScanCompleted(const std::string& path, const zuza::net::Uri& uri)
{
    ScopedMutexLock lock(&mutex);
    // Once the listener has said stop, the waiter is on its way out: later
    // reports neither count nor reach the listener (and so the channel).
    if (!continueWaiting)
        return;
    if (pendingPaths.erase(path) == 0) {
        RUV_LOG(4, "The scan file %s was not requested by me.", path.c_str());
        return;
    }
    results[path] = uri;
    if (listener)
        continueWaiting = listener->onFileScanned(path, uri);
    if (pendingPaths.empty() || !continueWaiting)
        condition.signal();
}

void MediaFileScanner::onMediaScannerConnected()
{
    ScopedMutexLock lock(&mutex);
    condition.signal();
}

} // namespace com_pavex_ruv
