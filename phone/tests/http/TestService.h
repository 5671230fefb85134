#pragma once
// A service that exists only in the tests: it exercises the frame (bodies,
// chunked replies, missing replies, failures, re-dispatch).
#include "RuvServiceBase.h"

#include <map>
#include <mutex>

namespace com_pavex_ruv {
struct ServiceFactory;
}

namespace tervane_test {

using com_pavex_ruv::http::IHttpRequestChannel;
using com_pavex_ruv::http::IHttpResponseChannel;

class TestService : public com_pavex_ruv::RuvServiceBase {
public:
    static constexpr const char* kName = "TestService";

    explicit TestService(const boost::shared_ptr<zuza::core::Context>& context);

    void startService() override {}
    void stopService() override {}

    // The factory that registers this service with a dispatcher.
    static com_pavex_ruv::ServiceFactory factory();

private:
    // Replies 200 "text/plain" with the whole request body.
    void echo(IHttpRequestChannel& request, IHttpResponseChannel& response);
    // Waits until the connection's receive queue is full (the server must
    // then pause reading), then reads the body; replies its byte count.
    void lateCount(IHttpRequestChannel& request, IHttpResponseChannel& response);
    // ?count=N&size=M: a chunked reply of N chunks of M bytes ('a', 'b', ...).
    void chunks(IHttpRequestChannel& request, IHttpResponseChannel& response);
    void hello(IHttpRequestChannel& request, IHttpResponseChannel& response);
    // Writes nothing at all.
    void nothing(IHttpRequestChannel& request, IHttpResponseChannel& response);
    void fail(IHttpRequestChannel& request, IHttpResponseChannel& response);
    // Asks to be run again once per connection, then answers "again:2".
    void again(IHttpRequestChannel& request, IHttpResponseChannel& response);
    // Declares 10 bytes and writes 4.
    void shortReply(IHttpRequestChannel& request, IHttpResponseChannel& response);
    void fileBytes(IHttpRequestChannel& request, IHttpResponseChannel& response);
    // Sends "100 Continue" first, then the echo.
    void interim(IHttpRequestChannel& request, IHttpResponseChannel& response);
    // The echo, from the body's pieces as they were handed over, every one
    // kept until the whole body is in.
    void heldEcho(IHttpRequestChannel& request, IHttpResponseChannel& response);

    std::mutex mutex;
    std::map<uint64_t, int> againCalls;
};

} // namespace tervane_test
