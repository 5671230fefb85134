#pragma once
// One run of the on-phone service: the HTTP server and the service
// dispatcher, started together and stopped together. The stack is its
// server's listener; it reaches its final state once both the server and the
// dispatcher's services have stopped, in either order.
#include "http/IAsyncHttpServerListener.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace zuza::core {
class Context;
class Display;
} // namespace zuza::core

namespace com_pavex_ruv {

class PThread;
class PThreadMutex;
class ServiceDispatcher;

namespace http {
class AsyncHttpServer;
}

class ServerStack : public http::IAsyncHttpServerListener {
public:
    enum tState { eCreated = 0, eStarting = 1, eRunning = 2, eStopping = 3, eStopped = 4 };

    // System property with the most clients served at once (the frame's
    // default when unset): a desktop keeps a long poll open per client.
    static constexpr const char* kMaxConnectionsProperty = "pavex.ruv.max_connections";
    // "HEAD,BODY,WRITE" in milliseconds: the server's time limits.
    static constexpr const char* kTimeLimitsProperty = "pavex.ruv.time_limits";

    ServerStack(const boost::shared_ptr<zuza::core::Context>& context, const std::string& socketName,
                const boost::shared_ptr<zuza::core::Display>& display);
    // Stops the stack if needed and waits until its threads have ended. Never
    // destroy a stack on one of its server's threads.
    ~ServerStack() override;

    void startServer();
    // Returns at once; the stack reaches its final state on its own.
    void stopServer();
    bool isStopped();
    int32_t getState();

    void onHttpServerStarted(http::AsyncHttpServer* server) override;
    void onHttpServerStopped(http::AsyncHttpServer* server, tServerErrorCode code) override;

private:
    void stopServerImpl();
    void waitForDispatcherStopped();
    void checkStopStatus();

    int32_t state = eCreated;
    boost::shared_ptr<zuza::core::Context> context;
    std::string socketName;
    bool httpServerStopped = true;
    bool dispatcherStopped = true;
    boost::shared_ptr<http::AsyncHttpServer> httpServer;
    boost::shared_ptr<ServiceDispatcher> dispatcher;
    boost::shared_ptr<PThreadMutex> mutex;
    boost::shared_ptr<zuza::core::Display> display;
    boost::shared_ptr<PThread> stopWaiter;
};

} // namespace com_pavex_ruv
