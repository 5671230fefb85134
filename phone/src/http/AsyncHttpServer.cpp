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
#include <mutex>
#include <fcntl.h>
#include <climits>
#include <poll.h>
#include <pthread.h>
#include <csignal>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace com_pavex_ruv::http {

namespace {

// Delays are measured on the monotonic clock unless a time source is
// injected: setting the wall clock must not fire or stall delayed events.
// Its coarse form is read without asking the hardware (requests read it
// several times each); it is a few milliseconds behind at most, nothing to
// limits of seconds.
class MonotonicTimeInfo : public ITimeInfo {
public:
    int64_t getCurrentTimeInMillis() const override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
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
// One read of a request head (what comes after it in the same read is kept
// for the body).
constexpr size_t kHeadReadBytes = 16 * 1024;
// The pipe of a body that goes into a file: more than a peer's socket holds
// at once (a local socket's send buffer is about 200 KiB).
constexpr size_t kBodyPipeBytes = 1024 * 1024;
// Room for a large body is reserved in the file this far ahead of what is
// in: the file system then maps each written block to room already set
// aside instead of reserving it block by block, and a peer that announces
// more than it sends holds no more than this of the disk.
constexpr int64_t kBodyReserveBytes = 64 * 1024 * 1024;
// A send this large is part of a long reply (a file): its socket gets room
// for several such sends, so that each leaves in one call while the peer
// reads the one before, not in a short send, a wait and the rest.
constexpr size_t kLargeSendBytes = 128 * 1024;
// A file's bytes go to the socket in steps of at most this much.
constexpr size_t kFileSendStep = 1024 * 1024;
constexpr int kLargeSendBuffer = 1024 * 1024;
// Ready descriptors taken from one epoll_wait.
constexpr int kReadyEvents = 64;
// While a time limit runs the looper looks at the clock this often (a
// quarter of the shortest limit, within these bounds); otherwise it sleeps
// until a descriptor is ready.
constexpr int64_t kMinTickMillis = 10;
constexpr int64_t kMaxTickMillis = 1000;
// Clients accepted in one turn of the looper.
constexpr int kAcceptsPerTurn = 64;
// Without a free descriptor the listener rests this long (or until a
// connection closes) before the next accept.
constexpr int64_t kAcceptRestMillis = 250;

// Failures of accept that a freed descriptor (or memory) ends.
bool isDescriptorShortage(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// The connection whose dispatching thread runs here: its reads and writes
// find it without the server's mutex and table.
struct OwnConnection {
    const AsyncHttpServer* server = nullptr;
    uint64_t connectionId = 0;
    const ConnectionStructPtr* record = nullptr;
    const boost::shared_ptr<AutoSocket>* socket = nullptr;
};
thread_local OwnConnection ownConnectionHere;

bool addToEpoll(int epollFd, int fd)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
}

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

void AsyncHttpServer::setTimeouts(int64_t headMillis, int64_t bodyMillis, int64_t writeMillis)
{
    ScopedMutexLock lock(&mutex);
    headTimeoutMillis = headMillis;
    bodyTimeoutMillis = bodyMillis;
    writeTimeoutMillis = writeMillis;
    wakeLooper();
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
    // The system's longest queue: a burst of clients waits there for the
    // looper instead of being refused.
    if (::listen(fd, SOMAXCONN) != 0) {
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
    epoll = boost::make_shared<AutoSocket>(::epoll_create1(EPOLL_CLOEXEC));
    if (epoll->get() < 0 || !addToEpoll(epoll->get(), wakeUpPipe->readEnd())
        || !addToEpoll(epoll->get(), serverSocket->get())) {
        errorNumber = errno;
        RUV_LOG(5, "Failed to create the pipe %d (%s)", errorNumber, std::strerror(errorNumber));
        epoll.reset();
        wakeUpPipe.reset();
        serverSocket.reset();
        return false;
    }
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

    epoll_event ready[kReadyEvents];
    for (;;) {
        int timeout;
        {
            ScopedMutexLock lock(&mutex);
            if (state != eRunning) {
                RUV_LOG(3, "The state is not running => exit the looper");
                break;
            }
            timeout = checkTimeLimits();
            if (removeClosedConnections() > 0 || (acceptResting && now() >= acceptRestEnd))
                resumeAccepting();
            if (acceptResting) {
                const int64_t rest = std::max<int64_t>(0, acceptRestEnd - now());
                timeout = timeout < 0 ? int(rest) : std::min(timeout, int(rest));
            }
        }

        const int count = ::epoll_wait(epoll->get(), ready, kReadyEvents, timeout);
        const int waitError = errno;

        uint32_t listenerEvents = 0;
        {
            ScopedMutexLock lock(&mutex);
            if (state != eRunning) {
                RUV_LOG(3, "The state is not running => exit the looper");
                break;
            }
            if (count == -1) {
                if (waitError == EINTR)
                    continue;
                RUV_LOG(5, "the selected count is -1 %d (%s) => exit the looper", waitError,
                        std::strerror(waitError));
                state = eStopping;
                break;
            }
            for (int i = 0; i < count; ++i) {
                const int fd = ready[i].data.fd;
                if (fd == wakeUpPipe->readEnd()) {
                    drainPipe();
                } else if (fd == serverSocket->get()) {
                    listenerEvents = ready[i].events;
                } else {
                    const ConnectionStructPtr record = connections->findServerConnection(fd);
                    if (record && record->serverState == ConnectionStruct::eDispatching && record->registered)
                        onHangUp(record, ready[i].events);
                }
            }
        }

        ScopedMutexLock lock(&mutex);
        if (state != eRunning) {
            RUV_LOG(3, "The state is not running => exit the looper");
            break;
        }
        bool failed = false;
        // New clients last, so that whom a full table closes for them is
        // judged by what the others have sent so far.
        if (listenerEvents & EPOLLIN)
            acceptClients();
        if (listenerEvents & (EPOLLERR | EPOLLHUP)) {
            int error = 0;
            socklen_t errorLength = sizeof error;
            ::getsockopt(serverSocket->get(), SOL_SOCKET, SO_ERROR, &error, &errorLength);
            RUV_LOG(5, "Exception on the server-socket with error-number %d (%s)", error, std::strerror(error));
            state = eStopping;
            failed = true;
        }
        if (failed)
            break;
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

void AsyncHttpServer::acceptClients()
{
    for (int turn = 0; turn < kAcceptsPerTurn && state == eRunning; ++turn) {
        // Connections their threads ended while the looper slept hold no
        // place.
        if (connections->size() >= maxConnections)
            removeClosedConnections();
        // A full table with nobody in the queue is no reason to end a
        // connection, nor to tell the others that clients wait.
        if (connections->size() >= maxConnections && !clientQueued()) {
            acceptShortage = false;
            waitingClients = false;
            return;
        }
        if (connections->size() >= maxConnections && !makeRoom()) {
            // Every place has a request in hand. A newcomer waits in the
            // listener's queue, served in turn: the connections give their
            // places up as their replies end, a long poll ends early, and
            // the listener looks again shortly.
            if (!waitingClients.exchange(true))
                RUV_LOG(4, "too many connections (%zu) with requests in hand => new clients wait for a place",
                        connections->size());
            postClientsWaiting();
            restAccepting();
            return;
        }
        sockaddr_un peerAddress{};
        socklen_t addressLength = sizeof peerAddress;
        const int fd = ::accept4(serverSocket->get(), reinterpret_cast<sockaddr*>(&peerAddress), &addressLength,
                                 SOCK_CLOEXEC);
        if (fd >= 0) {
            onAccepted(fd);
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED)
            continue;
        if (isDescriptorShortage(error)) {
            // The client waits in the listener's queue; every open
            // connection is served on. Said once until the queue is empty.
            if (!acceptShortage)
                RUV_LOG(5, "no descriptor for a new client (%s) => accept again once one is freed",
                        std::strerror(error));
            acceptShortage = true;
            restAccepting();
        } else if (error == EAGAIN || error == EWOULDBLOCK) {
            // Every waiting client taken: a shortage after this is a new one.
            acceptShortage = false;
            waitingClients = false;
        } else {
            RUV_LOG(4, "invalid client-socket, error-number: %d (%s)", error, std::strerror(error));
        }
        return;
    }
}

bool AsyncHttpServer::clientQueued() const
{
    pollfd listening{serverSocket->get(), POLLIN, 0};
    return ::poll(&listening, 1, 0) > 0 && (listening.revents & POLLIN);
}

void AsyncHttpServer::restAccepting()
{
    if (acceptResting || !epoll)
        return;
    epoll_event event{};
    event.data.fd = serverSocket->get();
    ::epoll_ctl(epoll->get(), EPOLL_CTL_MOD, serverSocket->get(), &event);
    acceptResting = true;
    acceptRestEnd = now() + kAcceptRestMillis;
}

void AsyncHttpServer::resumeAccepting()
{
    if (!acceptResting || !epoll)
        return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = serverSocket->get();
    ::epoll_ctl(epoll->get(), EPOLL_CTL_MOD, serverSocket->get(), &event);
    acceptResting = false;
}

namespace {
bool peerLeftUnheard(int fd)
{
    pollfd peer{fd, POLLRDHUP, 0};
    if (::poll(&peer, 1, 0) <= 0)
        return false;
    int waiting = 0;
    return (peer.revents & (POLLHUP | POLLERR | POLLRDHUP)) && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
}
} // namespace

void AsyncHttpServer::onAccepted(int fd)
{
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
    // A client that left while it waited in the queue, with nothing sent,
    // takes no place: there is nothing to answer.
    if (peerLeftUnheard(fd)) {
        ::close(fd);
        return;
    }
    if (connections->size() >= maxConnections && !makeRoom()) {
        RUV_LOG(4, "too many connections (%zu) => refuse the client socket %d", connections->size(), fd);
        ::close(fd);
        return;
    }
    if (connections->size() + 1 < maxConnections)
        waitingClients = false;
    const auto socket = boost::make_shared<AutoSocket>(fd);
    if (connections->findServerConnection(fd)) {
        RUV_LOG(5, "Unbelievable! The socket is associated with one existent connection, socket: %d", fd);
        return;
    }
    // The socket stays blocking: the connection's thread waits in its read
    // for the next request. Every other read and write asks not to wait,
    // except a file's bytes, which wait at most the write limit for the
    // peer to take some.
    const int64_t writeLimit = writeTimeoutMillis;
    const timeval sendLimit{time_t(writeLimit > 0 ? writeLimit / 1000 : 0),
                            suseconds_t(writeLimit > 0 ? (writeLimit % 1000) * 1000 : 0)};
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit) != 0) {
        const int error = errno;
        RUV_LOG(5, "Failed to enable the nonblocking mode on the new client socket %d, with error-no: %d (%s)", fd,
                error, std::strerror(error));
        return;
    }
    const bool fromThisProcess = credentials.pid == ::getpid();
    const uint64_t connectionId = ConnectionsStorage::newConnectionID();
    const auto connection = boost::make_shared<HttpServerConnection>(connectionId, *this);
    connection->setClock(timeInfo);
    connection->deferWholeReplies(true);
    const ConnectionStructPtr record = connections->addServerConnection(socket, connection);
    record->mayHandOver = fromThisProcess;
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
        RUV_LOG(5, "cannot start the thread of the connection %llu => close it",
                static_cast<unsigned long long>(connectionId));
        closeHttpConnection(record);
        return;
    }
    updateInterest(record);
    postEvent(boost::bind(&HttpServerConnection::onConnected, connection));
}

ssize_t AsyncHttpServer::readSocket(const ConnectionStructPtr& record, int fd, bool readingBody, int& errorNumber)
{
    errorNumber = 0;
    if (!readingBody)
        return readHead(record, fd, false, errorNumber);
    int available = 0;
    if (::ioctl(fd, FIONREAD, &available) != 0) {
        errorNumber = errno;
        return -1;
    }
    ByteBufferPtr buffer;
    ssize_t received;
    size_t wanted;
    if (available > 0) {
        wanted = std::min(size_t(available), kMaxReadBytes);
        // A body is read into the same buffer again and again, once whoever
        // took its last bytes has let go of them: no allocation per read,
        // and zero-filling only where it grows.
        if (!record->receiveBuffer || record->receiveBuffer.use_count() != 1)
            record->receiveBuffer = boost::make_shared<ByteBuffer>();
        buffer = record->receiveBuffer;
        buffer->resize(wanted);
        received = ::recv(fd, buffer->data(), wanted, MSG_DONTWAIT);
    } else {
        // Nothing waiting: the end of the peer's input, a failure, or bytes
        // that arrived just now. One byte tells which.
        wanted = 1;
        buffer = boost::make_shared<ByteBuffer>(1);
        received = ::recv(fd, buffer->data(), 1, MSG_DONTWAIT);
    }
    if (received < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return -1;
        RUV_LOG(4, "read less bytes (%d) than available (%d) (socket: %d)", int(received), int(wanted), fd);
        RUV_LOG(5, "failed to read from socket: %d with error %d %s", fd, error, std::strerror(error));
        errorNumber = error;
        return -1;
    }
    if (received == 0)
        return 0;
    if (size_t(received) < wanted) {
        RUV_LOG(4, "read less bytes (%d) than available (%d) (socket: %d)", int(received), int(wanted), fd);
        buffer->resize(size_t(received));
    }
    record->connection->pushRecvBuffer(buffer);
    return received;
}

// A request head is small and comes whole in most reads: it is read into
// the stack and copied into the connection's head buffer, which spares
// asking the socket how much is waiting (one system call per request).
// Between requests the connection keeps only that small buffer.
ssize_t AsyncHttpServer::readHead(const ConnectionStructPtr& record, int fd, bool wait, int& errorNumber)
{
    errorNumber = 0;
    // A body's buffer is not kept between requests.
    if (record->receiveBuffer)
        record->receiveBuffer.reset();
    unsigned char bytes[kHeadReadBytes];
    ssize_t received;
    if (record->mayHandOver) {
        int handed = -1;
        received = receiveHandOver(fd, bytes, sizeof bytes, wait, handed);
        if (handed >= 0) {
            adoptClient(record, handed);
            return -1;
        }
        if (received >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // No hand-over: the peer is a client of this process itself.
            const int error = errno;
            ScopedMutexLock lock(&mutex);
            record->mayHandOver = false;
            updateInterest(record);
            errno = error;
        }
        // A client handed over with no descriptor free to take it is gone
        // (the kernel closed it): this connection ends as quietly.
        if (received < 0 && errno == EMFILE)
            return 0;
    } else {
        do
            received = ::recv(fd, bytes, sizeof bytes, wait ? 0 : MSG_DONTWAIT);
        while (received < 0 && wait && errno == EINTR);
    }
    if (received < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
            return -1;
        RUV_LOG(4, "read less bytes (%d) than available (%d) (socket: %d)", int(received), int(sizeof bytes), fd);
        RUV_LOG(5, "failed to read from socket: %d with error %d %s", fd, error, std::strerror(error));
        errorNumber = error;
        return -1;
    }
    if (received == 0)
        return 0;
    // The buffer of the last head serves again once the connection let go
    // of it.
    if (!record->headBuffer || record->headBuffer.use_count() != 1)
        record->headBuffer = boost::make_shared<ByteBuffer>();
    record->headBuffer->assign(bytes, bytes + received);
    record->connection->pushRecvBuffer(record->headBuffer);
    return received;
}

// The host's bridge hands a client's own socket over in its first message,
// which carries the descriptor and one zero byte (no request starts so):
// the connection then speaks with that client directly, with nothing
// relayed in between. Any other first bytes are a request's.
ssize_t AsyncHttpServer::receiveHandOver(int fd, unsigned char* bytes, size_t size, bool wait, int& handed)
{
    handed = -1;
    // Room for the sender's credentials too: the listener passes them on.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(4 * sizeof(int))];
    iovec piece{bytes, size};
    msghdr message{};
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    do
        received = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT));
    while (received < 0 && wait && errno == EINTR);
    // The descriptor could not be taken (none free): the client it was is
    // lost, and so is this connection.
    if (received == 1 && bytes[0] == 0 && (message.msg_flags & MSG_CTRUNC)) {
        errno = EMFILE;
        return -1;
    }
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS)
            continue;
        const size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int passed;
            std::memcpy(&passed, CMSG_DATA(part) + i * sizeof(int), sizeof passed);
            if (handed < 0 && received == 1 && bytes[0] == 0)
                handed = passed;
            else
                ::close(passed);
        }
    }
    return received;
}

void AsyncHttpServer::adoptClient(const ConnectionStructPtr& record, int handed)
{
    const auto client = boost::make_shared<AutoSocket>(handed);
    // The client's socket takes the one the bridge came by: blocking, with
    // the write limit, Nagle off (the bridge's), watched for the hang-up.
    int flags = ::fcntl(handed, F_GETFL);
    if (flags >= 0)
        ::fcntl(handed, F_SETFL, flags & ~O_NONBLOCK);
    const int64_t writeLimit = writeTimeoutMillis;
    const timeval sendLimit{time_t(writeLimit > 0 ? writeLimit / 1000 : 0),
                            suseconds_t(writeLimit > 0 ? (writeLimit % 1000) * 1000 : 0)};
    ::setsockopt(handed, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    ScopedMutexLock lock(&mutex);
    record->mayHandOver = false;
    if (record->serverState != ConnectionStruct::eDispatching)
        return;
    connections->replaceSocket(record, client);
    if (ownConnectionHere.record && *ownConnectionHere.record == record && ownConnectionHere.socket)
        *const_cast<boost::shared_ptr<AutoSocket>*>(ownConnectionHere.socket) = client;
    updateInterest(record);
}

ssize_t AsyncHttpServer::spliceIntoPipe(ConnectionStruct& record, int fd, size_t size, int& errorNumber)
{
    errorNumber = 0;
    ssize_t received;
    do
        received = ::splice(fd, nullptr, record.bodyPipe->writeEnd(), nullptr, size, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
    while (received < 0 && errno == EINTR);
    if (received < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return -1;
        RUV_LOG(4, "read less bytes (%d) than available (%d) (socket: %d)", int(received), int(size), fd);
        RUV_LOG(5, "failed to read from socket: %d with error %d %s", fd, error, std::strerror(error));
        errorNumber = error;
        return -1;
    }
    return received;
}

bool AsyncHttpServer::drainBodyPipe(ConnectionStruct& record, int file, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::splice(record.bodyPipe->readEnd(), nullptr, file, nullptr, size, SPLICE_F_MOVE);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // What the file refused is dropped with the pipe.
            record.bodyPipe.reset();
            return false;
        }
        size -= size_t(written);
    }
    return true;
}

// The looper watches a client only for its hang-up: the connection's own
// thread reads the requests (a request costs no hand-over), and a peer that
// goes away while its request is being answered (a long poll) is noticed
// at once.
void AsyncHttpServer::onHangUp(const ConnectionStructPtr& record, uint32_t events)
{
    if (events & EPOLLERR) {
        onClosed(record->socket->get());
        return;
    }
    if (events & EPOLLHUP) {
        // The peer has gone. What it sent before is read and its requests
        // carried out first; only a request already being answered, with
        // nothing after it, ends at once (a long poll learns of it so).
        int waiting = 0;
        if (::ioctl(record->socket->get(), FIONREAD, &waiting) != 0)
            waiting = 0;
        if (waiting == 0 && !record->threadReading && record->connection->answeringRequest()) {
            onClosed(record->socket->get());
            return;
        }
    }
    // Only the sending side is shut: the bytes before the end are still
    // read, and the request in hand answered.
    record->peerShutWrite = true;
    updateInterest(record);
}

// A connection's thread that waits for bytes reads its socket itself: a
// request then costs no hand-over from the looper. The thread's own wait
// keeps the head and body limits; closing the connection shuts the socket
// down, which ends the wait.
IHttpAsyncOut::tReceive AsyncHttpServer::receiveOnCallerThread(uint64_t connectionId)
{
    ConnectionStructPtr record;
    // Held, so that the descriptor is not closed and reused under the read.
    boost::shared_ptr<AutoSocket> socket;
    int64_t limit = -1;
    bool readingBody = false;
    const tReceive begun = beginThreadRead(connectionId, record, socket, limit, readingBody);
    if (begun != eReceived)
        return begun;
    const int fd = socket->get();
    ssize_t received = 1;
    int error = 0;
    bool hungUp = false;
    // Waiting for the next request, with no time limit running: the read
    // itself waits, as a plain server's does (one system call, not two).
    if (limit < 0 && !readingBody) {
        received = readHead(record, fd, true, error);
        return endThreadRead(record, connectionId, fd, false, false, received, error);
    }
    const bool timedOut = !waitReadable(fd, limit, hungUp);
    if (!timedOut)
        received = readSocket(record, fd, readingBody, error);
    return endThreadRead(record, connectionId, fd, timedOut, hungUp, received, error);
}

// A file opened for appending refuses spliced bytes, and what is no plain
// file may not take them the way a write would: the file is looked at once
// per body, before any byte leaves the socket, and the pipe made on the
// first such body of the request.
bool AsyncHttpServer::takeBodyFile(ConnectionStruct& record, int file)
{
    struct stat status {};
    const int flags = ::fcntl(file, F_GETFL);
    if (flags < 0 || (flags & O_APPEND) || ::fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const off_t at = ::lseek(file, 0, SEEK_CUR);
    if (at < 0)
        return false;
    if (!record.bodyPipe) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        record.bodyPipe = boost::make_shared<AutoPipe>(fds[0], fds[1]);
        // Room for what a peer's socket holds at once, so that one move
        // takes all of it; the default where the system refuses more.
        const int bytes = ::fcntl(fds[1], F_SETPIPE_SZ, int(kBodyPipeBytes));
        record.bodyPipeBytes = size_t(bytes > 0 ? bytes : ::fcntl(fds[1], F_GETPIPE_SZ));
        if (record.bodyPipeBytes == 0) {
            record.bodyPipe.reset();
            record.bodyPipeBytes = 0;
            return false;
        }
    }
    record.bodyFile = file;
    record.bodyFileAt = at;
    record.bodyReservedUpTo = at;
    record.bodyReserveRefused = false;
    return true;
}

// The reservation keeps the file's size: a body cut short leaves the file
// as long as what came, as an unreserved write would. A file system that
// cannot reserve (or has no room) takes the bytes as before.
void AsyncHttpServer::reserveBodyRoom(ConnectionStruct& record, int file, int64_t size)
{
    if (record.bodyReserveRefused || size <= int64_t(record.bodyPipeBytes)
        || record.bodyFileAt + int64_t(record.bodyPipeBytes) <= record.bodyReservedUpTo)
        return;
    const int64_t from = std::max(record.bodyFileAt, record.bodyReservedUpTo);
    const int64_t upTo = record.bodyFileAt + std::min(size, kBodyReserveBytes);
    if (upTo <= from)
        return;
    if (::fallocate(file, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(upTo - from)) != 0) {
        record.bodyReserveRefused = true;
        return;
    }
    record.bodyReservedUpTo = upTo;
}

// A body that ends short of its length (or that the file refused) leaves
// no room reserved past what came: the file takes no more of the disk than
// its bytes, as without the reservation.
void AsyncHttpServer::releaseBodyRoom(ConnectionStruct& record, int file)
{
    record.bodyReserveRefused = true;
    if (record.bodyReservedUpTo <= record.bodyFileAt)
        return;
    record.bodyReservedUpTo = 0;
    struct stat status {};
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(file, status.st_size) != 0)
        RUV_LOG(4, "cannot give back the room reserved past the end of a body: %s", std::strerror(errno));
}

// A body of announced length that goes into a file is not read into this
// process at all: the kernel hands the socket's pages to a pipe and copies
// them once, from there into the file.
IHttpAsyncOut::tReceive AsyncHttpServer::receiveIntoFileOnCallerThread(uint64_t connectionId, int file, int64_t size,
                                                                       int64_t& moved, bool& fileFailed)
{
    moved = 0;
    fileFailed = false;
    if (size <= 0)
        return eReceiveUnsupported;
    ConnectionStructPtr record;
    boost::shared_ptr<AutoSocket> socket;
    int64_t limit = -1;
    bool readingBody = false;
    const tReceive begun = beginThreadRead(connectionId, record, socket, limit, readingBody);
    if (begun != eReceived)
        return begun;
    // A pipe dropped with what a file refused is made again for another file.
    if ((record->bodyFile != file || !record->bodyPipe) && !takeBodyFile(*record, file)) {
        ScopedMutexLock lock(&mutex);
        record->threadReading = false;
        return eReceiveUnsupported;
    }
    reserveBodyRoom(*record, file, size);
    // One move takes what the socket holds (up to the pipe's room), and
    // every byte taken from the socket is in the file before the call
    // returns. What came is written as it came: writes held back to fill
    // aligned steps measured slower on large files, not faster. Bytes that
    // are there already move without a wait first; the wait (with its time
    // limit and its word on a hang-up) is for a socket that holds none.
    const int fd = socket->get();
    const size_t wanted = size_t(std::min<int64_t>(size, int64_t(record->bodyPipeBytes)));
    int error = 0;
    bool hungUp = false;
    bool timedOut = false;
    ssize_t received = spliceIntoPipe(*record, fd, wanted, error);
    if (received <= 0 && error == 0) {
        timedOut = !waitReadable(fd, limit, hungUp);
        received = timedOut ? 1 : spliceIntoPipe(*record, fd, wanted, error);
    }
    if (!timedOut && received > 0) {
        moved = received;
        fileFailed = !drainBodyPipe(*record, file, size_t(received));
        record->bodyFileAt += received;
    }
    if (timedOut || received == 0 || error != 0 || fileFailed)
        releaseBodyRoom(*record, file);
    return endThreadRead(record, connectionId, fd, timedOut, hungUp, received, error);
}

IHttpAsyncOut::tReceive AsyncHttpServer::beginThreadRead(uint64_t connectionId, ConnectionStructPtr& record,
                                                         boost::shared_ptr<AutoSocket>& socket, int64_t& limit,
                                                         bool& readingBody)
{
    if (state.load() != eRunning || !ownConnection(connectionId, record, socket)) {
        ScopedMutexLock lock(&mutex);
        if (state != eRunning)
            return eReceiveClosed;
        record = connections->findServerConnection(connectionId);
        if (!record || !record->socket)
            return eReceiveClosed;
        socket = record->socket;
    }
    if (!socket || record->serverState != ConnectionStruct::eDispatching)
        return eReceiveClosed;
    if (record->inputEnded)
        return eReceiveEnded;
    record->threadReading = true;
    // A close that came meanwhile shuts the socket down, which ends the
    // read; one that came before is seen here.
    if (record->serverState != ConnectionStruct::eDispatching) {
        record->threadReading = false;
        return eReceiveClosed;
    }
    const HttpServerConnection::tWatch watch = record->connection->getWatch();
    readingBody = watch.readingBody;
    if (watch.headStartedAt >= 0 && headTimeoutMillis > 0)
        limit = std::max<int64_t>(0, watch.headStartedAt + headTimeoutMillis - now());
    else if (watch.readingBody && bodyTimeoutMillis > 0)
        limit = bodyTimeoutMillis;
    return eReceived;
}

bool AsyncHttpServer::waitReadable(int fd, int64_t limit, bool& hungUp)
{
    pollfd readable{fd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&readable, 1, limit >= 0 ? int(std::min<int64_t>(limit, INT_MAX)) : -1);
    while (ready < 0 && errno == EINTR);
    hungUp = ready > 0 && (readable.revents & POLLHUP);
    return ready != 0;
}

IHttpAsyncOut::tReceive AsyncHttpServer::endThreadRead(const ConnectionStructPtr& record, uint64_t connectionId,
                                                       int fd, bool timedOut, bool hungUp, ssize_t received,
                                                       int error)
{
    record->threadReading = false;
    if (record->serverState != ConnectionStruct::eDispatching)
        return eReceiveClosed;
    // What most reads end in needs nothing of the server.
    if (!timedOut && received != 0 && (received > 0 || error == 0))
        return eReceived;
    ScopedMutexLock lock(&mutex);
    if (record->serverState != ConnectionStruct::eDispatching)
        return eReceiveClosed;
    tReceive result = eReceived;
    if (timedOut) {
        const HttpServerConnection::tWatch watch = record->connection->getWatch();
        if (watch.headStartedAt >= 0)
            RUV_LOG(4, "the request head of the connection %llu is not complete after %lld ms => close it",
                    static_cast<unsigned long long>(connectionId), static_cast<long long>(headTimeoutMillis));
        else
            RUV_LOG(4, "no byte of the request body of the connection %llu for %lld ms => close it",
                    static_cast<unsigned long long>(connectionId), static_cast<long long>(bodyTimeoutMillis));
        closeHttpConnection(record);
        return eReceiveClosed;
    }
    if (received < 0 && error != 0) {
        onError(fd, error);
        return eReceiveClosed;
    }
    if (received == 0) {
        if (hungUp) {
            closeHttpConnection(record);
            return eReceiveClosed;
        }
        RUV_LOG(3, "the peer ended its input, socket: %d", fd);
        record->inputEnded = true;
        updateInterest(record);
        result = eReceiveEnded;
    }
    return result;
}

// A client is in the interest set until it closes or shuts its sending
// side: a level-triggered set would otherwise report that again and again.
void AsyncHttpServer::updateInterest(const ConnectionStructPtr& record)
{
    if (!epoll || !record->socket)
        return;
    // A connection the bridge may still hand its client over on is watched
    // once that is settled: the bridge's own end hangs up at once.
    const bool wanted = record->serverState == ConnectionStruct::eDispatching && !record->inputEnded
                        && !record->peerShutWrite && !record->mayHandOver;
    if (wanted == record->registered)
        return;
    const int fd = record->socket->get();
    if (wanted) {
        epoll_event event{};
        event.events = EPOLLRDHUP;
        event.data.fd = fd;
        record->registered = ::epoll_ctl(epoll->get(), EPOLL_CTL_ADD, fd, &event) == 0;
    } else {
        ::epoll_ctl(epoll->get(), EPOLL_CTL_DEL, fd, nullptr);
        record->registered = false;
    }
}

// Closes the client that has been idle longest between requests (or since
// it came, with nothing sent): never one with a reply on its way or a
// request being read, and never one idle for less than an eighth of the
// head limit, which may only be slow to send its next request.
bool AsyncHttpServer::makeRoom()
{
    const int64_t currentTime = now();
    const int64_t minimumWait = idleGraceMillis();
    ConnectionStructPtr chosen;
    int64_t chosenSince = 0;
    std::vector<ConnectionStructPtr> gone;
    for (const auto& [id, record] : connections->byConnectionId()) {
        // The bridge hangs up once it has handed its client over: until the
        // connection has taken the client's own socket, the one it came by
        // tells nothing of the client.
        if (record->serverState != ConnectionStruct::eDispatching || record->mayHandOver)
            continue;
        // A client that left with nothing sent holds no place, whether or
        // not its connection has begun to read.
        if (record->socket && record->connection->holdsNothing() && peerLeftUnheard(record->socket->get())) {
            gone.push_back(record);
            continue;
        }
        if (record->inputEnded || !record->socket)
            continue;
        int64_t since = 0;
        if (record->connection->evictionRank(since) != 2 || currentTime - since < minimumWait)
            continue;
        // Bytes of its next request the connection has not read yet are a
        // request in hand too.
        int waiting = 0;
        if (::ioctl(record->socket->get(), FIONREAD, &waiting) != 0 || waiting > 0)
            continue;
        if (!chosen || since < chosenSince) {
            chosen = record;
            chosenSince = since;
        }
    }
    if (!gone.empty()) {
        for (const ConnectionStructPtr& record : gone)
            closeHttpConnection(record);
        removeClosedConnections();
        if (connections->size() < maxConnections)
            return true;
    }
    if (!chosen)
        return false;
    RUV_LOG(4, "too many connections (%zu) => close the idle connection %llu for a new client",
            connections->size(), static_cast<unsigned long long>(chosen->connection->getID()));
    closeHttpConnection(chosen);
    removeClosedConnections();
    return connections->size() < maxConnections;
}

int64_t AsyncHttpServer::idleGraceMillis() const
{
    // Without a head limit a kept connection is spared as long as with the
    // default one.
    const int64_t head = headTimeoutMillis > 0 ? headTimeoutMillis.load() : kDefaultHeadTimeoutMillis;
    return std::max<int64_t>(head / 8, kMinTickMillis);
}

// Closes the connections whose peer overran a time limit; the looper's
// next sleep in milliseconds (-1: until a descriptor is ready).
int AsyncHttpServer::checkTimeLimits()
{
    const int64_t currentTime = now();
    bool watching = false;
    std::vector<ConnectionStructPtr> expired;
    for (const auto& [id, record] : connections->byConnectionId()) {
        if (record->serverState != ConnectionStruct::eDispatching)
            continue;
        const HttpServerConnection::tWatch watch = record->connection->getWatch();
        if (watch.headStartedAt >= 0 && headTimeoutMillis > 0) {
            if (currentTime - watch.headStartedAt >= headTimeoutMillis) {
                RUV_LOG(4, "the request head of the connection %llu is not complete after %lld ms => close it",
                        static_cast<unsigned long long>(id), static_cast<long long>(headTimeoutMillis));
                expired.push_back(record);
                continue;
            }
            watching = true;
        }
        if (watch.bodyWaitSince >= 0 && bodyTimeoutMillis > 0) {
            if (currentTime - watch.bodyWaitSince >= bodyTimeoutMillis) {
                RUV_LOG(4, "no byte of the request body of the connection %llu for %lld ms => close it",
                        static_cast<unsigned long long>(id), static_cast<long long>(bodyTimeoutMillis));
                expired.push_back(record);
                continue;
            }
            watching = true;
        }
        watching = watching || (watch.readingBody && bodyTimeoutMillis > 0);
    }
    for (const ConnectionStructPtr& record : expired)
        closeHttpConnection(record);
    if (!watching)
        return -1;
    int64_t shortest = INT64_MAX;
    for (const int64_t limit : {headTimeoutMillis.load(), bodyTimeoutMillis.load()}) {
        if (limit > 0)
            shortest = std::min(shortest, limit);
    }
    return int(std::clamp(shortest / 4, kMinTickMillis, kMaxTickMillis));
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
    // A writer waiting for room on the socket, or a connection's thread
    // waiting for bytes (it may be about to), wakes when it is shut down.
    if (record->socket)
        ::shutdown(record->socket->get(), SHUT_RDWR);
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

size_t AsyncHttpServer::removeClosedConnections()
{
    size_t removed = 0;
    for (const ConnectionStructPtr& record : connections->getAllConnections()) {
        if (record->serverState != ConnectionStruct::eClosed)
            continue;
        ++removed;
        updateInterest(record);
        if (record->socket)
            connections->removeServerConnection(record->socket->get());
        else
            connections->removeServerConnection(record->connection->getID());
        record->socket.reset();
    }
    return removed;
}

void AsyncHttpServer::handleConnection(const ConnectionStructPtr& record)
{
    boost::shared_ptr<AutoSocket> socket;
    {
        ScopedMutexLock lock(&mutex);
        socket = record->socket;
    }
    // Held by this thread for its whole life: the descriptor is not closed
    // (and its number not reused) before the thread is done with it.
    const boost::shared_ptr<HttpServerConnection> connection = record->connection;
    ownConnectionHere = {this, connection->getID(), &record, &socket};
    struct Forget {
        ~Forget() { ownConnectionHere = {}; }
    } forget;
    for (;;) {
        if (record->serverState != ConnectionStruct::eDispatching)
            return;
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
        // A body's pipe serves one request: an idle connection keeps no
        // descriptors beyond its socket.
        record->bodyPipe.reset();
        record->bodyPipeBytes = 0;
        record->bodyFile = -1;
    }
}

bool AsyncHttpServer::ownConnection(uint64_t connectionId, ConnectionStructPtr& record,
                                    boost::shared_ptr<AutoSocket>& socket) const
{
    // Copied out at once: the compiler finds a thread's variable again (a
    // call, the library being loaded at run time) after every call between.
    const OwnConnection own = ownConnectionHere;
    if (own.server != this || own.connectionId != connectionId || !own.record)
        return false;
    record = *own.record;
    socket = *own.socket;
    return true;
}

bool AsyncHttpServer::sendSync(uint64_t connectionId, const ByteBufferPtr& buffer, tInstruct instruct)
{
    iovec segment{};
    if (buffer) {
        segment.iov_base = buffer->data();
        segment.iov_len = buffer->size();
    }
    return sendGathered(connectionId, &segment, buffer ? 1 : 0, instruct);
}

bool AsyncHttpServer::sendSync(uint64_t connectionId, const std::list<ByteBufferPtr>& buffers, tInstruct instruct)
{
    std::vector<iovec> segments;
    segments.reserve(buffers.size());
    for (const ByteBufferPtr& buffer : buffers) {
        if (buffer)
            segments.push_back({buffer->data(), buffer->size()});
    }
    return sendGathered(connectionId, segments.data(), segments.size(), instruct);
}

bool AsyncHttpServer::findWritable(uint64_t connectionId, ConnectionStructPtr& record,
                                   boost::shared_ptr<AutoSocket>& socket)
{
    if (state.load() == eRunning && ownConnection(connectionId, record, socket))
        return true;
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
    return true;
}

void AsyncHttpServer::noteReplyBytes(ConnectionStruct& record, int fd, size_t bytes)
{
    if (!record.largeSendBuffer && bytes >= kLargeSendBytes) {
        record.largeSendBuffer = true;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kLargeSendBuffer, sizeof kLargeSendBuffer);
    }
}

bool AsyncHttpServer::stillWritable(const ConnectionStruct& record, uint64_t connectionId, const AutoSocket* socket)
{
    if (socket && record.serverState.load() == ConnectionStruct::eDispatching)
        return true;
    RUV_LOG(4, "The connection %lu is not active when writing. state: %d", static_cast<unsigned long>(connectionId),
            record.serverState.load());
    return false;
}

void AsyncHttpServer::afterSend(const ConnectionStructPtr& record, tInstruct instruct)
{
    if (instruct == eInstructClose) {
        ScopedMutexLock lock(&mutex);
        if (state == eRunning && record->serverState.load() == ConnectionStruct::eDispatching)
            closeHttpConnection(record);
    }
}

// The bytes go out on the caller's thread without the server mutex, so that
// one connection's writes hold up neither the looper nor the other
// connections; the writers of one connection take turns. Holding the socket
// keeps its descriptor from being closed and reused under the send.
bool AsyncHttpServer::sendGathered(uint64_t connectionId, iovec* segments, size_t count, tInstruct instruct)
{
    ConnectionStructPtr record;
    boost::shared_ptr<AutoSocket> socket;
    if (!findWritable(connectionId, record, socket))
        return false;
    ScopedMutexLock writing(&record->writeMutex);
    if (socket) {
        size_t total = 0;
        for (size_t index = 0; index < count && total < kLargeSendBytes; ++index)
            total += segments[index].iov_len;
        noteReplyBytes(*record, socket->get(), total);
    }
    size_t first = 0;
    for (;;) {
        while (first < count && segments[first].iov_len == 0)
            ++first;
        if (first == count)
            break;
        if (!stillWritable(*record, connectionId, socket.get()))
            return false;
        msghdr message{};
        message.msg_iov = segments + first;
        message.msg_iovlen = std::min<size_t>(count - first, IOV_MAX);
        ssize_t sent = ::sendmsg(socket->get(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            while (sent > 0) {
                iovec& segment = segments[first];
                const size_t taken = std::min(size_t(sent), segment.iov_len);
                segment.iov_base = static_cast<char*>(segment.iov_base) + taken;
                segment.iov_len -= taken;
                sent -= ssize_t(taken);
                if (segment.iov_len == 0)
                    ++first;
            }
            continue;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (!waitWritable(record, socket->get()))
                return false;
            continue;
        }
        RUV_LOG(4, "Failed to send the buffer, socket %d with error %d (%s)", socket->get(), error,
                std::strerror(error));
        return false;
    }
    afterSend(record, instruct);
    return true;
}

namespace {
// sendfile has no MSG_NOSIGNAL: a peer that went away must not raise SIGPIPE
// in whatever process loaded the library. The signal is held back on this
// thread while the bytes move, and one raised meanwhile is taken.
class QuietBrokenPipe {
public:
    QuietBrokenPipe()
    {
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    }
    ~QuietBrokenPipe()
    {
        const int savedError = errno;
        sigset_t pending;
        sigpending(&pending);
        if (!pendingBefore && sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{};
            while (sigtimedwait(&brokenPipe, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = savedError;
    }
    QuietBrokenPipe(const QuietBrokenPipe&) = delete;
    QuietBrokenPipe& operator=(const QuietBrokenPipe&) = delete;

private:
    sigset_t brokenPipe;
    sigset_t previous;
    bool pendingBefore = false;
};
} // namespace

// The kernel moves the file's bytes into the socket: they are not copied
// through a buffer of ours first. A file the kernel cannot send this way
// (some special file systems) goes through a buffer after all.
bool AsyncHttpServer::sendFile(uint64_t connectionId, int fd, int64_t offset, size_t size, tInstruct instruct)
{
    ConnectionStructPtr record;
    boost::shared_ptr<AutoSocket> socket;
    if (!findWritable(connectionId, record, socket))
        return false;
    {
        ScopedMutexLock writing(&record->writeMutex);
        if (socket)
            noteReplyBytes(*record, socket->get(), size);
        bool fellBack = false;
        const QuietBrokenPipe quiet;
        while (size > 0) {
            if (!stillWritable(*record, connectionId, socket.get()))
                return false;
            off_t position = offset;
            const ssize_t sent = ::sendfile(socket->get(), fd, &position, std::min(size, kFileSendStep));
            if (sent > 0) {
                offset += sent;
                size -= size_t(sent);
                continue;
            }
            if (sent == 0)
                return false;  // the file ended first: only the close tells the peer
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK) {
                // The socket's send limit passed without the peer taking a
                // byte.
                ScopedMutexLock lock(&mutex);
                RUV_LOG(4, "the connection %llu took no bytes for %lld ms => close it",
                        static_cast<unsigned long long>(connectionId), static_cast<long long>(writeTimeoutMillis));
                closeHttpConnection(record);
                return false;
            }
            if (error == EINVAL || error == ENOSYS) {
                fellBack = true;
                break;
            }
            RUV_LOG(4, "Failed to send the buffer, socket %d with error %d (%s)", socket->get(), error,
                    std::strerror(error));
            return false;
        }
        if (!fellBack) {
            afterSend(record, instruct);
            return true;
        }
    }
    return IHttpAsyncOut::sendFile(connectionId, fd, offset, size, instruct);
}

// The writer waits on its own thread until the peer makes room; the looper
// is not involved. False when the connection closed meanwhile or the peer
// took nothing within the write limit (the connection is then closed).
bool AsyncHttpServer::waitWritable(const ConnectionStructPtr& record, int fd)
{
    int64_t limit;
    {
        ScopedMutexLock lock(&mutex);
        if (record->serverState.load() != ConnectionStruct::eDispatching)
            return true;  // the caller logs the inactive connection
        ++record->waitingWriters;
        limit = writeTimeoutMillis;
    }
    pollfd writable{fd, POLLOUT, 0};
    int ready;
    do
        ready = ::poll(&writable, 1, limit > 0 ? int(std::min<int64_t>(limit, INT_MAX)) : -1);
    while (ready < 0 && errno == EINTR);
    ScopedMutexLock lock(&mutex);
    --record->waitingWriters;
    if (ready == 0) {
        RUV_LOG(4, "the connection %llu took no bytes for %lld ms => close it",
                static_cast<unsigned long long>(record->connection->getID()), static_cast<long long>(limit));
        closeHttpConnection(record);
        return false;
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

// Connections read their sockets on their own threads, and only when their
// queue is empty: reading never pauses, so there is nothing to resume.
void AsyncHttpServer::resumeReceiving(uint64_t /*connectionId*/) {}

void AsyncHttpServer::watchConnection(uint64_t /*connectionId*/)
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

void AsyncHttpServer::postClientsWaiting()
{
    postEvent([this] {
        std::vector<boost::shared_ptr<IConnectionsListener>> current;
        {
            ScopedMutexLock lock(&mutex);
            for (const auto& [address, connectionsListener] : listeners)
                current.push_back(connectionsListener);
        }
        for (const auto& connectionsListener : current)
            connectionsListener->onClientsWaiting();
    });
}

bool AsyncHttpServer::clientsWaiting() const
{
    return waitingClients;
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
