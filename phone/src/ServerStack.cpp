#include "ServerStack.h"

#include "PThread.h"
#include "PThreadMutex.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"
#include "ServiceDispatcher.h"
#include "data_binding/TextConversions.h"
#include "http/AsyncHttpServer.h"

#include <cstdio>
#include <zuza/system/SystemProperties.h>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace com_pavex_ruv {

ServerStack::ServerStack(const boost::shared_ptr<zuza::core::Context>& context, const std::string& socketName,
                         const boost::shared_ptr<zuza::core::Display>& display)
    : context(context), socketName(socketName), mutex(boost::make_shared<PThreadMutex>()), display(display)
{
}

ServerStack::~ServerStack()
{
    stopServer();
    // The stop waiter and the server's threads use the stack: they end first.
    if (stopWaiter)
        stopWaiter->join();
    httpServer.reset();
    dispatcher.reset();
    stopWaiter.reset();
}

void ServerStack::startServer()
{
    ScopedMutexLock lock(mutex.get());
    if (state != eCreated)
        return;
    RUV_LOG(3, "Staring ServerStack");
    state = eStarting;
    dispatcher = boost::make_shared<ServiceDispatcher>();
    httpServer = boost::make_shared<http::AsyncHttpServer>(socketName, dispatcher.get(), this);
    int maxConnections = 0;
    if (parseInt(zuza::system::SystemProperties::get(kMaxConnectionsProperty).string(), maxConnections)
        && maxConnections > 0)
        httpServer->setMaxConnections(size_t(maxConnections));
    long long head = 0;
    long long body = 0;
    long long write = 0;
    if (std::sscanf(zuza::system::SystemProperties::get(kTimeLimitsProperty).string().c_str(), "%lld,%lld,%lld", &head,
                    &body, &write)
        == 3)
        httpServer->setTimeouts(head, body, write);
    dispatcher->init(context, display, *httpServer, *httpServer);
    httpServer->startAsync();
    dispatcher->startDispatching();
    httpServerStopped = false;
    dispatcherStopped = false;
}

void ServerStack::stopServer()
{
    ScopedMutexLock lock(mutex.get());
    stopServerImpl();
}

void ServerStack::stopServerImpl()
{
    if (state == eStopping || state == eStopped || state == eCreated)
        return;
    state = eStopping;
    dispatcher->stopDispatching();
    httpServer->stopAsync();
    stopWaiter = boost::make_shared<PThread>(boost::bind(&ServerStack::waitForDispatcherStopped, this));
    if (!stopWaiter->start()) {
        // Without a thread of its own the wait runs here.
        ScopedMutexUnlock unlocked(mutex.get());
        waitForDispatcherStopped();
    }
}

void ServerStack::waitForDispatcherStopped()
{
    RUV_LOG(3, "Waiting for server-dispatcher to be stopped");
    dispatcher->waitForDispatchingStopped();
    RUV_LOG(3, "server-dispatcher is stopped");
    ScopedMutexLock lock(mutex.get());
    dispatcherStopped = true;
    checkStopStatus();
}

bool ServerStack::isStopped()
{
    ScopedMutexLock lock(mutex.get());
    return state == eStopped;
}

int32_t ServerStack::getState()
{
    ScopedMutexLock lock(mutex.get());
    return state;
}

void ServerStack::onHttpServerStarted(http::AsyncHttpServer*)
{
    {
        ScopedMutexLock lock(mutex.get());
        if (state == eStarting)
            state = eRunning;
    }
    RUV_LOG(3, "HTTPServer started on %s", socketName.c_str());
}

void ServerStack::onHttpServerStopped(http::AsyncHttpServer*, tServerErrorCode code)
{
    RUV_LOG(3, "HTTPServer stopped on %s with the error-code: %d", socketName.c_str(), int(code));
    ScopedMutexLock lock(mutex.get());
    httpServerStopped = true;
    checkStopStatus();
}

void ServerStack::checkStopStatus()
{
    if (state == eStopping && httpServerStopped && dispatcherStopped)
        state = eStopped;
}

} // namespace com_pavex_ruv
