#include "AsyncHttpServer.h"

#include "AutoSocket.h"
#include "ConnectionsStorage.h"
#include "HttpServerConnection.h"
#include "IConnectionsListener.h"
#include "IHttpServerRequestHandler.h"
#include "ITimeInfo.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace com_pavex_ruv::http {

namespace {

// Delays are measured on the monotonic clock unless a time source is
// injected: setting the wall clock must not fire or stall delayed events.
class MonotonicTimeInfo : public ITimeInfo {
public:
    int64_t getCurrentTimeInMillis() const override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
};

const MonotonicTimeInfo& monotonicTime()
{
    static const MonotonicTimeInfo instance;
    return instance;
}

// One read takes what the socket holds, up to this much.
constexpr size_t kMaxReadBytes = 256 * 1024;

} // namespace

AsyncHttpServer::AsyncHttpServer(const std::string& socketName, IHttpServerRequestHandler* handler,
                                 IAsyncHttpServerListener* listener, const ITimeInfo* timeInfo)
    : requestHandler(handler),
      listener(listener),
      socketName(socketName),
      connections(std::make_unique<ConnectionsStorage>()),
      looperThread(boost::bind(&AsyncHttpServer::runLooper, this)),
      eventThread(boost::bind(&AsyncHttpServer::runDispatcher, this)),
      reaperThread(boost::bind(&AsyncHttpServer::runRevokeDeprecatedThreads, this)),
      timeInfo(timeInfo ? timeInfo : &monotonicTime()),
      allowedPeerUids{geteuid(), 0}
{
}

AsyncHttpServer::~AsyncHttpServer()
{
    stopAsync();
    join();
}

void AsyncHttpServer::startAsync()
{
    bool looperFailed = false;
    {
        ScopedMutexLock lock(&mutex);
        if (state != eCreated)
            return;
        state = eStarting;
        if (!looperThread.start()) {
            state = eStopped;
            looperFailed = true;
        } else if (!eventThread.start() || !reaperThread.start()) {
            stopRequested = true;
        }
    }
    if (looperFailed && listener)
        listener->onHttpServerStopped(this, IAsyncHttpServerListener::eSetupFailed);
}

void AsyncHttpServer::stopAsync()
{
    ScopedMutexLock lock(&mutex);
    if (state == eStarting) {
        stopRequested = true;
        return;
    }
    if (state != eRunning)
        return;
    state = eStopping;
    wakeLooper();
}

void AsyncHttpServer::join()
{
    looperThread.join();
}

AsyncHttpServer::tState AsyncHttpServer::getState()
{
    ScopedMutexLock lock(&mutex);
    return state;
}

void AsyncHttpServer::setAllowedPeerUids(const std::vector<uid_t>& uids)
{
    ScopedMutexLock lock(&mutex);
    allowedPeerUids = uids;
}

void AsyncHttpServer::setMaxConnections(size_t newMaxConnections)
{
    ScopedMutexLock lock(&mutex);
    maxConnections = newMaxConnections;
}

int64_t AsyncHttpServer::now() const
{
    return timeInfo->getCurrentTimeInMillis();
}

void AsyncHttpServer::wakeLooper()
{
    if (!wakeUpPipe)
        return;
    const char wake = 'w';
    // The pipe is non-blocking: when it is full the looper is awake anyway.
    [[maybe_unused]] const ssize_t written = ::write(wakeUpPipe->writeEnd(), &wake, 1);
}

boost::shared_ptr<AutoSocket> AsyncHttpServer::setupServerSocket()
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketName.size() > kMaxSocketName) {
        RUV_LOG(5, "Failed to bind to the socket %s with the error-code: %d", socketName.c_str(), ENAMETOOLONG);
        errno = ENAMETOOLONG;
        return {};
    }
    std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to create the server-socket, error-number: %d", error);
        errno = error;
        return {};
    }
    auto socket = boost::make_shared<AutoSocket>(fd);
    int on = 1;
    if (::ioctl(fd, FIONBIO, &on) != 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to enable the nonblocking mode, %d (%s)", error, std::strerror(error));
        errno = error;
        return {};
    }
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to set the re-use the server-socket, error-number: %d (%s)", error, std::strerror(error));
        errno = error;
        return {};
    }
    if (::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to enable SO_PASSCRED on the server-socket, error-number: %d (%s)", error,
                std::strerror(error));
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to bind to the socket %s with the error-code: %d", socketName.c_str(), error);
        errno = error;
        return {};
    }
    // A socket that cannot listen accepts nobody: that is a failed start.
    if (::listen(fd, 10) != 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to listen to the server-socket %s with the error-code: %d", socketName.c_str(), error);
        errno = error;
        return {};
    }
    return socket;
}

bool AsyncHttpServer::setupLocked(int& errorNumber)
{
    serverSocket = setupServerSocket();
    if (!serverSocket) {
        errorNumber = errno;
        RUV_LOG(5, "Failed to initialize Socket with error-code %s (%d), transit the state to %d.",
                std::strerror(errorNumber), errorNumber, int(eStopping));
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        errorNumber = errno;
        RUV_LOG(5, "Failed to create the pipe %d (%s)", errorNumber, std::strerror(errorNumber));
        serverSocket.reset();
        return false;
    }
    wakeUpPipe = boost::make_shared<AutoPipe>(fds[0], fds[1]);
    return true;
}

void AsyncHttpServer::runLooper()
{
    bool stopReported = false;
    {
        ScopedMutexLock lock(&mutex);
        IAsyncHttpServerListener::tServerErrorCode code = IAsyncHttpServerListener::eStopped;
        if (state == eStarting) {
            int errorNumber = 0;
            if (setupLocked(errorNumber)) {
                state = eRunning;
                postEvent([this] {
                    if (listener)
                        listener->onHttpServerStarted(this);
                });
                if (stopRequested)
                    state = eStopping;
            } else {
                state = eStopping;
                code = IAsyncHttpServerListener::eSetupFailed;
            }
        } else {
            code = IAsyncHttpServerListener::eInvalidState;
        }
        if (state != eRunning) {
            postEvent([this, code] {
                if (listener)
                    listener->onHttpServerStopped(this, code);
            });
            stopReported = true;
        }
    }

    std::vector<pollfd> fds;
    std::vector<ConnectionStructPtr> polled;
    for (;;) {
        fds.clear();
        polled.clear();
        {
            ScopedMutexLock lock(&mutex);
            if (state != eRunning) {
                RUV_LOG(3, "The state is not running => exit the looper");
                break;
            }
            fds.push_back({wakeUpPipe->readEnd(), POLLIN, 0});
            fds.push_back({serverSocket->get(), POLLIN, 0});
            for (const ConnectionStructPtr& record : connections->getAllConnections()) {
                if (record->serverState != ConnectionStruct::eDispatching || !record->socket)
                    continue;
                short events = 0;
                if (!record->connection->isReceiveQueueFull())
                    events |= POLLIN;
                if (record->waitingWriters > 0)
                    events |= POLLOUT;
                fds.push_back({record->socket->get(), events, 0});
                polled.push_back(record);
            }
        }

        const int count = ::poll(fds.data(), fds.size(), -1);
        const int pollError = errno;

        ScopedMutexLock lock(&mutex);
        if (state != eRunning) {
            RUV_LOG(3, "The state is not running => exit the looper");
            break;
        }
        if (count == -1) {
            if (pollError == EINTR)
                continue;
            RUV_LOG(5, "the selected count is -1 %d (%s) => exit the looper", pollError, std::strerror(pollError));
            state = eStopping;
            break;
        }
        if (count == 0) {
            RUV_LOG(4, "count of the selected sockets is zero => impossible!");
            continue;
        }
        if (fds[0].revents & POLLIN)
            drainPipe();
        if (fds[1].revents & POLLIN) {
            sockaddr_un peerAddress{};
            socklen_t addressLength = sizeof peerAddress;
            onAccepted(::accept4(serverSocket->get(), reinterpret_cast<sockaddr*>(&peerAddress), &addressLength,
                                 SOCK_CLOEXEC));
        }
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            int error = 0;
            socklen_t errorLength = sizeof error;
            ::getsockopt(serverSocket->get(), SOL_SOCKET, SO_ERROR, &error, &errorLength);
            RUV_LOG(5, "Exception on the server-socket with error-number %d (%s)", error, std::strerror(error));
            state = eStopping;
            break;
        }
        for (size_t i = 0; i < polled.size(); ++i) {
            const pollfd& entry = fds[i + 2];
            const ConnectionStructPtr& record = polled[i];
            if (entry.revents == 0 || record->serverState != ConnectionStruct::eDispatching)
                continue;
            if (entry.revents & POLLOUT)
                record->writersCondition.signalAll();
            if (entry.revents & (POLLERR | POLLNVAL)) {
                int error = 0;
                socklen_t errorLength = sizeof error;
                ::getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &errorLength);
                onError(entry.fd, error);
            } else if ((entry.events & POLLIN) && (entry.revents & (POLLIN | POLLHUP))) {
                onReadable(record);
            } else if (entry.revents & POLLHUP) {
                // Reading is paused for this client, and it has gone.
                onClosed(entry.fd);
            }
        }
        removeClosedConnections();
    }

    {
        ScopedMutexLock lock(&mutex);
        for (const ConnectionStructPtr& record : connections->getAllConnections())
            closeHttpConnection(record);
        if (!stopReported) {
            postEvent([this] {
                if (listener)
                    listener->onHttpServerStopped(this, IAsyncHttpServerListener::eStopped);
            });
        }
        removeClosedConnections();
        state = eStopped;
        serverSocket.reset();
        reaperCondition.signalAll();
        eventCondition.signalAll();
    }
    eventThread.join();
    reaperThread.join();
}

void AsyncHttpServer::drainPipe()
{
    const int fd = wakeUpPipe->readEnd();
    int available = 0;
    if (::ioctl(fd, FIONREAD, &available) != 0 || available == 0)
        RUV_LOG(4, "No available bytes in the command-pipe => it should be impossible!");
    char bytes[256];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

bool AsyncHttpServer::peerAllowed(uid_t uid) const
{
    if (uid > 9999)
        return false;
    return std::find(allowedPeerUids.begin(), allowedPeerUids.end(), uid) != allowedPeerUids.end();
}

void AsyncHttpServer::onAccepted(int fd)
{
    if (fd < 0) {
        RUV_LOG(4, "invalid client-socket, socket: %d", fd);
        return;
    }
    ucred credentials{};
    socklen_t credentialsLength = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &credentialsLength) != 0) {
        RUV_LOG(5, "unabled to read the SO_PEERCRED from the remote peer => reject the access, error-code: %d", errno);
        ::close(fd);
        return;
    }
    if (!peerAllowed(credentials.uid)) {
        ::close(fd);
        return;
    }
    if (connections->size() >= maxConnections) {
        RUV_LOG(4, "too many connections (%zu) => refuse the client socket %d", connections->size(), fd);
        ::close(fd);
        return;
    }
    const auto socket = boost::make_shared<AutoSocket>(fd);
    if (connections->findServerConnection(fd)) {
        RUV_LOG(5, "Unbelievable! The socket is associated with one existent connection, socket: %d", fd);
        return;
    }
    int on = 1;
    if (::ioctl(fd, FIONBIO, &on) != 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to enable the nonblocking mode on the new client socket %d, with error-no: %d (%s)", fd,
                error, std::strerror(error));
        return;
    }
    const uint64_t connectionId = ConnectionsStorage::newConnectionID();
    const auto connection = boost::make_shared<HttpServerConnection>(connectionId, *this);
    const ConnectionStructPtr record = connections->addServerConnection(socket, connection);
    postListenerNotification(connectionId, true);
    if (record->serverState != ConnectionStruct::eNew) {
        RUV_LOG(4, "The connection %llu is in the invalid state %d, pSocket: %d",
                static_cast<unsigned long long>(connectionId), record->serverState.load(), fd);
        return;
    }
    record->serverState = ConnectionStruct::eDispatching;
    if (!record->connection) {
        RUV_LOG(5, "no connection when forking the dispatcher-thread. socket: %p", static_cast<void*>(socket.get()));
        return;
    }
    record->dispatchingThread = boost::make_shared<PThread>(boost::bind(&AsyncHttpServer::handleConnection, this, record));
    if (!record->dispatchingThread->start()) {
        closeHttpConnection(record);
        return;
    }
    postEvent(boost::bind(&HttpServerConnection::onConnected, connection));
}

void AsyncHttpServer::onReadable(const ConnectionStructPtr& record)
{
    const int fd = record->socket->get();
    int available = 0;
    if (::ioctl(fd, FIONREAD, &available) != 0) {
        onError(fd, errno);
        return;
    }
    if (available <= 0) {
        onClosed(fd);
        return;
    }
    const size_t wanted = std::min(size_t(available), kMaxReadBytes);
    const auto buffer = boost::make_shared<ByteBuffer>(wanted);
    const ssize_t received = ::recv(fd, buffer->data(), wanted, 0);
    if (received == ssize_t(wanted)) {
        record->connection->pushRecvBuffer(buffer);
        return;
    }
    const int error = errno;
    RUV_LOG(4, "read less bytes (%d) than available (%d) (socket: %d)", int(received), int(wanted), fd);
    if (received < 0) {
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return;
        RUV_LOG(5, "failed to read from socket: %d with error %d %s", fd, error, std::strerror(error));
        onError(fd, error);
    } else if (received == 0) {
        onClosed(fd);
    } else {
        // Whatever did arrive is the peer's: keep it.
        buffer->resize(size_t(received));
        record->connection->pushRecvBuffer(buffer);
    }
}

void AsyncHttpServer::onClosed(int fd)
{
    const ConnectionStructPtr record = connections->findServerConnection(fd);
    if (!record) {
        RUV_LOG(4, "The socket is not bound to any connection, socket: %d", fd);
        return;
    }
    closeHttpConnection(record);
}

void AsyncHttpServer::onError(int fd, int errorNumber)
{
    RUV_LOG(5, "onError: in the ClientSocket %d, result: %d (%s)", fd, errorNumber, std::strerror(errorNumber));
    onClosed(fd);
}

void AsyncHttpServer::closeHttpConnection(const ConnectionStructPtr& record)
{
    if (!record || record->serverState == ConnectionStruct::eClosed)
        return;
    record->serverState = ConnectionStruct::eClosed;
    record->writersCondition.signalAll();
    if (record->dispatchingThread) {
        retiredThreads.insert(record->dispatchingThread);
        record->dispatchingThread.reset();
        reaperCondition.signal();
    }
    const boost::shared_ptr<HttpServerConnection> connection = record->connection;
    postEvent(boost::bind(&HttpServerConnection::onClosed, connection));
    postListenerNotification(connection->getID(), false);
    wakeLooper();
}

void AsyncHttpServer::removeClosedConnections()
{
    for (const ConnectionStructPtr& record : connections->getAllConnections()) {
        if (record->serverState != ConnectionStruct::eClosed)
            continue;
        if (record->socket)
            connections->removeServerConnection(record->socket->get());
        else
            connections->removeServerConnection(record->connection->getID());
        record->socket.reset();
    }
}

void AsyncHttpServer::handleConnection(const ConnectionStructPtr& record)
{
    for (;;) {
        boost::shared_ptr<HttpServerConnection> connection;
        {
            ScopedMutexLock lock(&mutex);
            if (record->serverState != ConnectionStruct::eDispatching)
                return;
            connection = record->connection;
        }
        const tInstruct instruct = connection->onTransactionBegin();
        if (instruct == eInstructClose) {
            ScopedMutexLock lock(&mutex);
            closeHttpConnection(record);
            return;
        }
        if (instruct != eInstructContinue)
            continue;
        bool failed = false;
        try {
            requestHandler->OnRequestReceived(connection);
        } catch (const std::exception& error) {
            RUV_LOG(5, "the request handler failed: %s => 500", error.what());
            failed = true;
        } catch (...) {
            RUV_LOG(5, "the request handler failed: unknown exception => 500");
            failed = true;
        }
        connection->onTransactionEnd(failed);
    }
}

bool AsyncHttpServer::sendSync(uint64_t connectionId, const ByteBufferPtr& buffer, tInstruct instruct)
{
    std::list<ByteBufferPtr> buffers;
    if (buffer)
        buffers.push_back(buffer);
    return sendSync(connectionId, buffers, instruct);
}

bool AsyncHttpServer::sendSync(uint64_t connectionId, const std::list<ByteBufferPtr>& buffers, tInstruct instruct)
{
    ConnectionStructPtr record;
    boost::shared_ptr<AutoSocket> socket;
    {
        ScopedMutexLock lock(&mutex);
        if (state != eRunning) {
            RUV_LOG(4, "invalid state when calling %s, state: %d", "sendSync", int(state));
            return false;
        }
        record = connections->findServerConnection(connectionId);
        if (!record) {
            RUV_LOG(4, "The connection-id is invalid, id: %lu", static_cast<unsigned long>(connectionId));
            return false;
        }
        socket = record->socket;
    }
    // The bytes go out without the server mutex, so that one connection's
    // writes do not hold up the looper and the other connections; the
    // writers of one connection take turns. Holding the socket keeps its
    // descriptor from being closed and reused under the send.
    ScopedMutexLock writing(&record->writeMutex);
    for (const ByteBufferPtr& buffer : buffers) {
        if (!buffer)
            continue;
        size_t offset = 0;
        while (offset < buffer->size()) {
            if (!socket || record->serverState.load() != ConnectionStruct::eDispatching) {
                RUV_LOG(4, "The connection %lu is not active when writing. state: %d",
                        static_cast<unsigned long>(connectionId), record->serverState.load());
                return false;
            }
            const ssize_t sent = ::send(socket->get(), buffer->data() + offset, buffer->size() - offset, MSG_NOSIGNAL);
            if (sent >= 0) {
                offset += size_t(sent);
                continue;
            }
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK) {
                ScopedMutexLock lock(&mutex);
                if (record->serverState.load() != ConnectionStruct::eDispatching)
                    continue;
                ++record->waitingWriters;
                wakeLooper();
                record->writersCondition.wait(&mutex);
                --record->waitingWriters;
                continue;
            }
            RUV_LOG(4, "Failed to send the buffer, socket %d with error %d (%s)", socket->get(), error,
                    std::strerror(error));
            return false;
        }
    }
    if (instruct == eInstructClose) {
        ScopedMutexLock lock(&mutex);
        if (state == eRunning && record->serverState.load() == ConnectionStruct::eDispatching)
            closeHttpConnection(record);
    }
    return true;
}

void AsyncHttpServer::closeConnection(uint64_t connectionId)
{
    ScopedMutexLock lock(&mutex);
    if (state != eRunning) {
        RUV_LOG(4, "invalid state when calling %s, state: %d", "closeConnection", int(state));
        return;
    }
    const ConnectionStructPtr record = connections->findServerConnection(connectionId);
    if (!record) {
        RUV_LOG(4, "The connection-id is invalid, id: %lu", static_cast<unsigned long>(connectionId));
        return;
    }
    closeHttpConnection(record);
}

void AsyncHttpServer::resumeReceiving(uint64_t /*connectionId*/)
{
    ScopedMutexLock lock(&mutex);
    if (state == eRunning)
        wakeLooper();
}

bool AsyncHttpServer::isConnectionClosed(uint64_t connectionId)
{
    ScopedMutexLock lock(&mutex);
    if (state != eRunning)
        return true;
    const ConnectionStructPtr record = connections->findServerConnection(connectionId);
    return !record || record->serverState == ConnectionStruct::eClosed;
}

void AsyncHttpServer::addConnectionsListener(const boost::shared_ptr<IConnectionsListener>& connectionsListener)
{
    if (!connectionsListener)
        return;
    ScopedMutexLock lock(&mutex);
    listeners.emplace(connectionsListener.get(), connectionsListener);
}

void AsyncHttpServer::removeConnectionsListener(const boost::shared_ptr<IConnectionsListener>& connectionsListener)
{
    ScopedMutexLock lock(&mutex);
    listeners.erase(connectionsListener.get());
}

void AsyncHttpServer::postListenerNotification(uint64_t connectionId, bool added)
{
    postEvent([this, connectionId, added] {
        std::vector<boost::shared_ptr<IConnectionsListener>> current;
        {
            ScopedMutexLock lock(&mutex);
            for (const auto& [address, connectionsListener] : listeners)
                current.push_back(connectionsListener);
        }
        uint64_t id = connectionId;
        for (const auto& connectionsListener : current) {
            if (added)
                connectionsListener->onConnectionAdded(id);
            else
                connectionsListener->onConnectionRemoved(id);
        }
    });
}

void AsyncHttpServer::postEvent(const boost::function<void()>& callback)
{
    ScopedMutexLock lock(&mutex);
    events.push_back({callback, -1});
    eventCondition.signal();
}

void AsyncHttpServer::postDelayedEvent(const boost::function<void()>& callback, uint32_t delayMillis)
{
    ScopedMutexLock lock(&mutex);
    events.push_back({callback, now() + int64_t(delayMillis)});
    eventCondition.signal();
}

int64_t AsyncHttpServer::checkExpiredEvents(int64_t currentTime, std::vector<boost::function<void()>>& due)
{
    int64_t earliest = -1;
    for (auto entry = events.begin(); entry != events.end();) {
        if (entry->dueTime <= currentTime) {
            due.push_back(std::move(entry->callback));
            entry = events.erase(entry);
        } else {
            if (earliest < 0 || entry->dueTime < earliest)
                earliest = entry->dueTime;
            ++entry;
        }
    }
    return earliest < 0 ? -1 : earliest - currentTime;
}

void AsyncHttpServer::runDispatcher()
{
    std::vector<boost::function<void()>> due;
    for (;;) {
        bool last = false;
        {
            ScopedMutexLock lock(&mutex);
            for (;;) {
                last = state == eStopped;
                const int64_t wait = checkExpiredEvents(now(), due);
                if (!due.empty() || last)
                    break;
                if (wait < 0)
                    eventCondition.wait(&mutex);
                else
                    eventCondition.wait_timed(&mutex, wait);
            }
        }
        for (const auto& callback : due) {
            try {
                callback();
            } catch (const std::exception& error) {
                RUV_LOG(5, "an event callback failed: %s", error.what());
            } catch (...) {
                RUV_LOG(5, "an event callback failed: unknown exception");
            }
        }
        due.clear();
        if (last)
            return;
    }
}

void AsyncHttpServer::runRevokeDeprecatedThreads()
{
    for (;;) {
        std::set<boost::shared_ptr<PThread>> finished;
        bool last = false;
        {
            ScopedMutexLock lock(&mutex);
            while (state != eStopped && retiredThreads.empty())
                reaperCondition.wait(&mutex);
            last = state == eStopped;
            finished.swap(retiredThreads);
        }
        for (const auto& thread : finished)
            thread->join();
        if (last)
            return;
    }
}

} // namespace com_pavex_ruv::http
