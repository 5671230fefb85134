#include "TcpBridge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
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
// Where a socket cannot splice, a long transfer crosses through a block of
// this size: in one read and one write, not in many small ones.
constexpr size_t kBlockBytes = 256 * 1024;
// A piece smaller than this is copied, not moved through a pipe.
constexpr size_t kSmallBytes = 16 * 1024;
// Each direction's pipe when the bytes pass inside the kernel (the system
// may allow less; the pipe's own size then serves).
constexpr int kPipeBytes = 1024 * 1024;
constexpr int kBridgeAcceptsPerTurn = 64;
// Without a free descriptor the listener rests this long unless a pair
// ends first; a waiting client is tried again this often, and given up
// after the patience.
constexpr auto kBridgeRest = std::chrono::milliseconds(250);
constexpr auto kBridgeRetry = std::chrono::milliseconds(20);
constexpr auto kJoinPatience = std::chrono::seconds(60);

// The client hung up (or shut its sending side) without a byte to relay.
bool clientLeft(int fd)
{
    pollfd client{fd, POLLRDHUP, 0};
    if (::poll(&client, 1, 0) <= 0)
        return false;
    if (client.revents & (POLLHUP | POLLERR))
        return true;
    int waiting = 0;
    return (client.revents & POLLRDHUP) && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
}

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

} // namespace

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

    // failed: the reading side failed; refused: the writing side did.
    enum class Moved { some, end, failed, refused, unsupported };
    // Moves what from holds now on to to, whole; `some` once nothing waits.
    Moved passWaiting(int from, int to)
    {
        for (;;) {
            ssize_t moved;
            do
                moved = ::splice(from, nullptr, writeEnd.get(), nullptr, size_t(kPipeBytes),
                                 SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
            while (moved < 0 && errno == EINTR);
            if (moved == 0)
                return Moved::end;
            if (moved < 0) {
                if (errno == EAGAIN)
                    return Moved::some;
                return errno == EINVAL ? Moved::unsupported : Moved::failed;
            }
            for (ssize_t left = moved; left > 0;) {
                const ssize_t sent = ::splice(readEnd.get(), nullptr, to, nullptr, size_t(left), SPLICE_F_MOVE);
                if (sent < 0 && errno == EINTR)
                    continue;
                if (sent <= 0)
                    return Moved::refused;
                left -= sent;
            }
        }
    }

private:
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

// A few pipes that the relays share: a relay takes one for a long transfer
// and gives it back (empty) once nothing waits, so that a client costs the
// bridge two descriptors, not six. Without a free pipe a relay copies.
std::unique_ptr<SplicePipe> TcpBridge::PipePool::take()
{
    std::lock_guard lock(mutex);
    if (!idle.empty()) {
        std::unique_ptr<SplicePipe> pipe = std::move(idle.back());
        idle.pop_back();
        return pipe;
    }
    if (made >= kPipes)
        return nullptr;
    auto pipe = std::make_unique<SplicePipe>();
    if (!pipe->ready())
        return nullptr;
    ++made;
    return pipe;
}

void TcpBridge::PipePool::give(std::unique_ptr<SplicePipe> pipe, bool empty)
{
    std::lock_guard lock(mutex);
    if (empty)
        idle.push_back(std::move(pipe));
    else
        --made;
}

TcpBridge::PipePool::PipePool() = default;
TcpBridge::PipePool::~PipePool() = default;

namespace {
// The same through a block of this process.
SplicePipe::Moved copyWaiting(int from, int to, char* block, size_t size)
{
    for (;;) {
        const ssize_t received = ::recv(from, block, size, MSG_DONTWAIT);
        if (received < 0 && errno == EINTR)
            continue;
        if (received == 0)
            return SplicePipe::Moved::end;
        if (received < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? SplicePipe::Moved::some : SplicePipe::Moved::failed;
        if (!sendAll(to, block, size_t(received)))
            return SplicePipe::Moved::refused;
    }
}
} // namespace

TcpBridge::TcpBridge(std::string socketName, size_t maxClients)
    : socketName(std::move(socketName)), maxClients(maxClients)
{
}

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

void TcpBridge::acceptClients()
{
    for (int turn = 0; turn < kBridgeAcceptsPerTurn && waiting.empty() && pairs.size() < joinedLimit(); ++turn) {
        // Blocking: each relay sleeps in its own reads and writes.
        UniqueFd tcp(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (tcp) {
            admit(std::move(tcp));
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED)
            continue;
        // Every client taken: a shortage after this is a new one.
        if ((error == EAGAIN || error == EWOULDBLOCK) && waiting.empty())
            shortageSaid = false;
        if (isDescriptorShortage(error)) {
            // The client waits in the listener's queue meanwhile.
            if (!shortageSaid)
                std::fprintf(stderr, "tervane-host: the bridge has no descriptor for a new client (%s); it takes "
                             "the next once one is free\n", std::strerror(error));
            shortageSaid = true;
            resting = true;
            restUntil = SteadyClock::now() + kBridgeRest;
        }
        return;
    }
}

void TcpBridge::admit(UniqueFd tcp)
{
    // Clients that left while they waited in the queue go without a word.
    if (clientLeft(tcp.get()))
        return;
    noDelay(tcp.get());
    waiting.push_back({std::move(tcp), SteadyClock::now()});
    joinWaiting();
}

void TcpBridge::joinWaiting()
{
    while (!waiting.empty()) {
        Waiting& first = waiting.front();
        if (SteadyClock::now() - first.since < kJoinPatience && join(first) == Join::wait)
            return;
        waiting.pop_front();
    }
}

TcpBridge::Join TcpBridge::join(Waiting& client)
{
    // A client that left before it was joined is not joined.
    if (clientLeft(client.tcp.get()))
        return Join::dropped;
    const auto shortage = [this](int error) {
        if (!shortageSaid)
            std::fprintf(stderr, "tervane-host: the bridge has no descriptor to join a client (%s); it waits for "
                         "one\n", std::strerror(error));
        shortageSaid = true;
        return Join::wait;
    };
    if (!client.userChecked) {
        // Asking the kernel whose client it is takes a descriptor too.
        uid_t uid = 0;
        errno = 0;
        const bool known = loopbackPeerUid(client.tcp.get(), uid);
        const int error = errno;
        if (!known && isDescriptorShortage(error))
            return shortage(error);
        if (!known || !uidIsTrusted(uid)) {
            std::fprintf(stderr, "tervane-host: the bridge refused a client of user %ld\n",
                         uid == uid_t(-1) ? -1L : long(uid));
            return Join::dropped;
        }
        client.userChecked = true;
    }
    int error = 0;
    UniqueFd local = connectAbstract(socketName, true, &error);
    if (!local) {
        // The service's queue is full or no descriptor is free: the client
        // waits for either to change. Anything else (no service) ends it.
        if (isDescriptorShortage(error))
            return shortage(error);
        if (error == EAGAIN)
            return Join::wait;
        std::fprintf(stderr, "tervane-host: the bridge cannot reach the service (%s); it closes the client\n",
                     std::strerror(error));
        return Join::dropped;
    }
    // The service takes the client's own socket: it then answers the client
    // directly, with no relay between them. Where it cannot be handed over,
    // the client is relayed.
    if (handOver(local.get(), client.tcp.get()))
        return Join::joined;
    if (!setNonBlocking(local.get(), false))
        return Join::dropped;
    startRelays(std::move(client.tcp), std::move(local));
    return Join::joined;
}

bool TcpBridge::handOver(int local, int tcp)
{
    char zero = 0;
    iovec piece{&zero, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* part = CMSG_FIRSTHDR(&message);
    part->cmsg_level = SOL_SOCKET;
    part->cmsg_type = SCM_RIGHTS;
    part->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(part), &tcp, sizeof tcp);
    ssize_t sent;
    do
        sent = ::sendmsg(local, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

void TcpBridge::startRelays(UniqueFd tcp, UniqueFd local)
{
    auto pair = std::make_unique<Pair>();
    pair->tcp = std::move(tcp);
    pair->local = std::move(local);
    Pair& joined = *pair;
    pairs.push_back(std::move(pair));
    try {
        joined.outbound = std::thread(&TcpBridge::relay, this, std::ref(joined), joined.tcp.get(), joined.local.get());
        joined.inbound = std::thread(&TcpBridge::relay, this, std::ref(joined), joined.local.get(), joined.tcp.get());
    } catch (const std::system_error& error) {
        // Without a thread for each way the client is let go.
        std::fprintf(stderr, "tervane-host: the bridge cannot start a relay (%s); it closes the client\n",
                     error.what());
        ::shutdown(joined.tcp.get(), SHUT_RDWR);
        ::shutdown(joined.local.get(), SHUT_RDWR);
        if (!joined.outbound.joinable())
            pairs.pop_back();
        else if (--joined.relaying == 0)
            wakePipe.wake();
    }
}

// Moves bytes one way until `from` ends or a side fails. The client's end of
// input is passed on to the service, which still answers. The service's end
// is passed on to the client after its last reply; the client then has a
// moment to read it and close (so that nothing it sent after is met with a
// reset that could cost it the reply), and the pair ends. A service that
// has gone makes the other way read and drop what the client sends; a
// client that has gone (or a failed read) ends both ways at once.
void TcpBridge::relay(Pair& pair, int from, int to)
{
    // A splice into a socket whose peer went away raises SIGPIPE (splice has
    // no MSG_NOSIGNAL): this thread never takes it.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    const bool toClient = to == pair.tcp.get();
    const auto delivered = [&pair, toClient] {
        if (toClient)
            pair.deliveredAt = SteadyClock::now().time_since_epoch().count();
    };
    SplicePipe::Moved end = SplicePipe::Moved::end;
    // A small piece (a request, a short reply) is copied through a small
    // block: one read and one write, cheaper than a pipe's two moves. A
    // piece that fills the block belongs to a long transfer, whose waiting
    // rest the pipe moves inside the kernel, or, where a socket cannot
    // splice, a large block of this process.
    char small[kSmallBytes];
    bool splicing = true;
    std::unique_ptr<char[]> block;
    for (;;) {
        const ssize_t received = ::recv(from, small, sizeof small, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0) {
            end = received == 0 ? SplicePipe::Moved::end : SplicePipe::Moved::failed;
            break;
        }
        if (!sendAll(to, small, size_t(received))) {
            end = SplicePipe::Moved::refused;
            break;
        }
        delivered();
        if (size_t(received) < sizeof small)
            continue;
        SplicePipe::Moved moved = SplicePipe::Moved::unsupported;
        std::unique_ptr<SplicePipe> pipe = splicing ? pipes.take() : nullptr;
        if (pipe) {
            moved = pipe->passWaiting(from, to);
            splicing = moved != SplicePipe::Moved::unsupported;
            pipes.give(std::move(pipe), moved == SplicePipe::Moved::some || moved == SplicePipe::Moved::unsupported);
        }
        if (moved == SplicePipe::Moved::unsupported) {
            if (!block)
                block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
            moved = copyWaiting(from, to, block.get(), kBlockBytes);
        }
        delivered();
        if (moved != SplicePipe::Moved::some) {
            end = moved;
            break;
        }
    }
    if (!toClient && end == SplicePipe::Moved::refused) {
        // The service has gone: its last reply may still be on its way, and
        // the other way ends the pair.
        for (;;) {
            const ssize_t dropped = ::recv(from, small, sizeof small, 0);
            if (dropped == 0 || (dropped < 0 && errno != EINTR))
                break;
        }
    } else if (end == SplicePipe::Moved::end && !toClient) {
        ::shutdown(to, SHUT_WR);
    } else if (end == SplicePipe::Moved::end) {
        ::shutdown(to, SHUT_WR);
        pollfd client{to, POLLRDHUP, 0};
        while (::poll(&client, 1, int(kLinger.count())) < 0 && errno == EINTR) {
        }
        ::shutdown(pair.tcp.get(), SHUT_RDWR);
        ::shutdown(pair.local.get(), SHUT_RDWR);
    } else {
        ::shutdown(pair.tcp.get(), SHUT_RDWR);
        ::shutdown(pair.local.get(), SHUT_RDWR);
    }
    if (--pair.relaying == 0)
        wakePipe.wake();
}

int TcpBridge::letGoOfStalledPairs(SteadyClock::time_point now)
{
    int next = -1;
    for (const auto& pair : pairs) {
        if (!pair->serviceEnded || pair->letGo || pair->relaying == 0)
            continue;
        const SteadyClock::time_point delivered{SteadyClock::duration(pair->deliveredAt.load())};
        const SteadyClock::time_point since = std::max(delivered, pair->serviceEndedAt);
        if (now - since >= kLinger) {
            // What is left of the reply reaches a client that does not read.
            ::shutdown(pair->tcp.get(), SHUT_RDWR);
            ::shutdown(pair->local.get(), SHUT_RDWR);
            pair->letGo = true;
            continue;
        }
        const int wait = int(std::chrono::ceil<std::chrono::milliseconds>(since + kLinger - now).count());
        next = next < 0 ? wait : std::min(next, wait);
    }
    return next;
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

size_t TcpBridge::joinedLimit() const
{
    return maxClients + kWaitingForService;
}

void TcpBridge::run()
{
    for (;;) {
        const auto now = SteadyClock::now();
        if (resting && now >= restUntil)
            resting = false;
        // Past the joined clients it may hold, the bridge takes no new one:
        // it waits in the listener's queue until a client ends (the service
        // makes room among its own, by its rule for idle clients).
        const bool full = pairs.size() >= joinedLimit();
        if (full && !capSaid)
            std::fprintf(stderr, "tervane-host: the bridge holds %zu clients, the most it may; new ones wait until "
                         "one ends\n", pairs.size());
        capSaid = full;
        const bool listening = waiting.empty() && !resting && !full;
        // The service's side of every pair is watched for its end: a relay
        // stuck giving a client that does not read the rest of a reply
        // learns nothing of it.
        std::vector<pollfd>& fds = pollSet;
        std::vector<Pair*>& watched = pollPairs;
        fds.assign({{wakePipe.readEnd(), POLLIN, 0}, {listener.get(), short(listening ? POLLIN : 0), 0}});
        watched.clear();
        for (const auto& pair : pairs) {
            if (!pair->serviceEnded && pair->relaying > 0) {
                fds.push_back({pair->local.get(), POLLRDHUP, 0});
                watched.push_back(pair.get());
            }
        }
        int timeout = letGoOfStalledPairs(now);
        const auto sooner = [&timeout](int wait) { timeout = timeout < 0 ? wait : std::min(timeout, wait); };
        if (!waiting.empty())
            sooner(int(kBridgeRetry.count()));
        else if (resting)
            sooner(int(std::chrono::ceil<std::chrono::milliseconds>(restUntil - now).count()));
        if (::poll(fds.data(), nfds_t(fds.size()), timeout) < 0 && errno != EINTR)
            break;
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
                watched[i - 2]->serviceEnded = true;
                watched[i - 2]->serviceEndedAt = SteadyClock::now();
            }
        }
        if (fds[0].revents) {
            wakePipe.drain();
            if (stopping)
                break;
            // A pair ended: its descriptors are free again.
            reap();
            resting = false;
        }
        joinWaiting();
        if (listening && (fds[1].revents & POLLIN))
            acceptClients();
    }
    waiting.clear();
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
