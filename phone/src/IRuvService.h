#pragma once
#include <string>

namespace com_pavex_ruv {

namespace http {
class IHttpRequestChannel;
class IHttpResponseChannel;
} // namespace http

// A service as the dispatcher sees it.
class IRuvService {
public:
    virtual ~IRuvService() = default;
    // Once, when the server stack starts.
    virtual void startService() = 0;
    // One request for the method named in the target; runs on the
    // connection's dispatching thread, several at once.
    virtual void onServiceRequest(const std::string& methodName, http::IHttpRequestChannel& request,
                                  http::IHttpResponseChannel& response) = 0;
    // Once, when the server stack stops.
    virtual void stopService() = 0;
    // Returns when the service's own background work has ended.
    virtual void waitForStopped() = 0;
};

} // namespace com_pavex_ruv
