#include "TcpBridge.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace zuza::host {

namespace {
// Each direction relays through a block of this size: a reply crosses in
// one read and one write, not in many small ones. Only the part a transfer
// uses is ever touched.
constexpr size_t kBlockBytes = 256 * 1024;
// Each direction's pipe when the bytes pass inside the kernel (the system
// may allow less; the pipe's own size then serves).
constexpr int kPipeBytes = 1024 * 1024;
constexpr size_t kMaxPairs = 1024;

// Nagle would hold the second write of a reply until the client's delayed
// acknowledgement: tens of milliseconds on every kept-alive request.
void noDelay(int fd)
{
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// Moves bytes from one socket to the other through a pipe: the pages pass
// by reference inside the kernel, never through this process.
class SplicePipe {
public:
    SplicePipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        readEnd.reset(ends[0]);
        writeEnd.reset(ends[1]);
        ::fcntl(writeEnd.get(), F_SETPIPE_SZ, kPipeBytes);
    }
    bool ready() const { return bool(writeEnd); }

    enum class Moved { some, end, failed, unsupported };
    // Waits for bytes on from and moves what came on to to, whole.
    Moved pass(int from, int to)
    {
        ssize_t moved;
        do
            moved = ::splice(from, nullptr, writeEnd.get(), nullptr, size_t(kPipeBytes), SPLICE_F_MOVE);
        while (moved < 0 && errno == EINTR);
        if (moved == 0)
            return Moved::end;
        if (moved < 0)
            return errno == EINVAL ? Moved::unsupported : Moved::failed;
        for (ssize_t left = moved; left > 0;) {
            const ssize_t sent = ::splice(readEnd.get(), nullptr, to, nullptr, size_t(left), SPLICE_F_MOVE);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return Moved::failed;
            left -= sent;
        }
        return Moved::some;
    }

private:
    UniqueFd readEnd;
    UniqueFd writeEnd;
};
} // namespace

TcpBridge::TcpBridge(std::string socketName) : socketName(std::move(socketName)) {}

TcpBridge::~TcpBridge()
{
    stop();
}

bool TcpBridge::start(const std::string& address, std::string& error)
{
    uint16_t requested = 0;
    if (!parseLoopbackAddress(address, requested, error))
        return false;
    listener = listenLoopback(requested, port, error);
    if (!listener)
        return false;
    noDelay(listener.get());
    if (!wakePipe.open()) {
        error = "cannot create a pipe";
        return false;
    }
    thread = std::thread(&TcpBridge::run, this);
    return true;
}

void TcpBridge::stop()
{
    if (!thread.joinable())
        return;
    stopping = true;
    wakePipe.wake();
    thread.join();
    listener.reset();
}

void TcpBridge::accept()
{
    // Blocking: each relay sleeps in its own reads and writes.
    UniqueFd tcp(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!tcp || pairs.size() >= kMaxPairs)
        return;
    uid_t uid = 0;
    if (!loopbackPeerUid(tcp.get(), uid) || !uidIsTrusted(uid)) {
        std::fprintf(stderr, "tervane-host: the bridge refused a client of user %ld\n",
                     uid == uid_t(-1) ? -1L : long(uid));
        return;
    }
    noDelay(tcp.get());
    // Never blocks this thread: a service whose queue of new clients is full
    // refuses this client instead.
    UniqueFd local = connectAbstract(socketName, true);
    if (!local || !setNonBlocking(local.get(), false))
        return;
    auto pair = std::make_unique<Pair>();
    pair->tcp = std::move(tcp);
    pair->local = std::move(local);
    Pair& joined = *pair;
    pairs.push_back(std::move(pair));
    try {
        joined.outbound = std::thread(&TcpBridge::relay, this, std::ref(joined), joined.tcp.get(), joined.local.get());
        joined.inbound = std::thread(&TcpBridge::relay, this, std::ref(joined), joined.local.get(), joined.tcp.get());
    } catch (const std::system_error&) {
        // Without a thread for each way the client is let go.
        ::shutdown(joined.tcp.get(), SHUT_RDWR);
        ::shutdown(joined.local.get(), SHUT_RDWR);
        if (!joined.outbound.joinable())
            pairs.pop_back();
        else if (--joined.relaying == 0)
            wakePipe.wake();
    }
}

// Moves bytes one way until `from` ends (then `to` is shut for writing, and
// the other way goes on) or either side fails (then both are shut down,
// which ends the other way too).
void TcpBridge::relay(Pair& pair, int from, int to)
{
    // A splice into a socket whose peer went away raises SIGPIPE (splice has
    // no MSG_NOSIGNAL): this thread never takes it.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    bool broken = false;
    bool copying = true;
    SplicePipe pipe;
    while (pipe.ready()) {
        const SplicePipe::Moved moved = pipe.pass(from, to);
        if (moved == SplicePipe::Moved::some)
            continue;
        broken = moved == SplicePipe::Moved::failed;
        copying = moved == SplicePipe::Moved::unsupported;
        break;
    }
    // Without a pipe, or where a socket cannot splice, the bytes pass
    // through a block of this process.
    const auto block = copying ? std::make_unique_for_overwrite<char[]>(kBlockBytes) : nullptr;
    while (copying && !broken) {
        const ssize_t received = ::recv(from, block.get(), kBlockBytes, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received == 0)
            break;
        if (received < 0 || !sendAll(to, block.get(), size_t(received))) {
            broken = true;
            break;
        }
    }
    if (broken) {
        ::shutdown(pair.tcp.get(), SHUT_RDWR);
        ::shutdown(pair.local.get(), SHUT_RDWR);
    } else {
        ::shutdown(to, SHUT_WR);
    }
    if (--pair.relaying == 0)
        wakePipe.wake();
}

void TcpBridge::join(Pair& pair)
{
    for (std::thread* relayThread : {&pair.outbound, &pair.inbound}) {
        if (relayThread->joinable())
            relayThread->join();
    }
}

void TcpBridge::reap()
{
    for (auto& pair : pairs) {
        if (pair->relaying == 0) {
            join(*pair);
            pair.reset();
        }
    }
    std::erase(pairs, nullptr);
}

void TcpBridge::run()
{
    for (;;) {
        pollfd fds[2] = {{wakePipe.readEnd(), POLLIN, 0}, {listener.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            wakePipe.drain();
            if (stopping)
                break;
            reap();
        }
        if (fds[1].revents & POLLIN)
            accept();
    }
    // Ending: every relay wakes from its wait once its sockets are shut.
    for (const auto& pair : pairs) {
        ::shutdown(pair->tcp.get(), SHUT_RDWR);
        ::shutdown(pair->local.get(), SHUT_RDWR);
    }
    for (const auto& pair : pairs)
        join(*pair);
    pairs.clear();
}

} // namespace zuza::host
