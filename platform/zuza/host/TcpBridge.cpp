#include "TcpBridge.h"

#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace zuza::host {

namespace {
// Each direction relays through a block of this size: a reply crosses in
// one read and one write, not in many small ones.
constexpr size_t kBlockBytes = 256 * 1024;
constexpr size_t kMaxPairs = 1024;

// Nagle would hold the second write of a reply until the client's delayed
// acknowledgement: tens of milliseconds on every kept-alive request.
void noDelay(int fd)
{
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}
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
    pairs.clear();
    listener.reset();
}

void TcpBridge::accept()
{
    UniqueFd tcp(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!tcp || pairs.size() >= kMaxPairs)
        return;
    uid_t uid = 0;
    if (!loopbackPeerUid(tcp.get(), uid) || !uidIsTrusted(uid)) {
        std::fprintf(stderr, "tervane-host: the bridge refused a client of user %ld\n",
                     uid == uid_t(-1) ? -1L : long(uid));
        return;
    }
    noDelay(tcp.get());
    // Never blocks the relay: a service whose queue of new clients is full
    // refuses this client instead.
    UniqueFd local = connectAbstract(socketName, true);
    if (!local)
        return;
    auto pair = std::make_unique<Pair>();
    pair->outbound = {tcp.get(), local.get(), std::vector<char>(kBlockBytes)};
    pair->inbound = {local.get(), tcp.get(), std::vector<char>(kBlockBytes)};
    pair->tcp = std::move(tcp);
    pair->local = std::move(local);
    pairs.push_back(std::move(pair));
}

// Moves what it can; false when the pair is broken.
bool TcpBridge::pump(Direction& direction, bool readable, bool writable)
{
    if (readable && !direction.ended && !direction.full()) {
        const ssize_t received =
            ::recv(direction.from, direction.block.data() + direction.end, direction.block.size() - direction.end, 0);
        if (received > 0)
            direction.end += size_t(received);
        else if (received == 0)
            direction.ended = true;
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    // What was just read is written at once: the other side is usually
    // ready, and a poll turn for it would cost a wake-up per reply.
    if (!direction.empty() && (writable || readable)) {
        const ssize_t sent = ::send(direction.to, direction.block.data() + direction.begin,
                                    direction.end - direction.begin, MSG_NOSIGNAL);
        if (sent > 0)
            direction.begin += size_t(sent);
        else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (direction.empty())
            direction.begin = direction.end = 0;
    }
    if (direction.ended && direction.empty())
        ::shutdown(direction.to, SHUT_WR);
    return true;
}

void TcpBridge::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({wakePipe.readEnd(), POLLIN, 0});
        fds.push_back({listener.get(), POLLIN, 0});
        for (const auto& pair : pairs) {
            short tcpEvents = 0;
            short localEvents = 0;
            if (!pair->outbound.ended && !pair->outbound.full())
                tcpEvents |= POLLIN;
            if (!pair->inbound.ended && !pair->inbound.full())
                localEvents |= POLLIN;
            if (!pair->outbound.empty())
                localEvents |= POLLOUT;
            if (!pair->inbound.empty())
                tcpEvents |= POLLOUT;
            fds.push_back({pair->tcp.get(), tcpEvents, 0});
            fds.push_back({pair->local.get(), localEvents, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents) {
            wakePipe.drain();
            if (stopping)
                return;
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair& pair = *pairs[i];
            const pollfd& tcp = fds[2 + 2 * i];
            const pollfd& local = fds[3 + 2 * i];
            const short errors = POLLERR | POLLNVAL;
            bool alive = !(tcp.revents & errors) && !(local.revents & errors);
            alive = alive && pump(pair.outbound, tcp.revents & (POLLIN | POLLHUP), local.revents & POLLOUT);
            alive = alive && pump(pair.inbound, local.revents & (POLLIN | POLLHUP), tcp.revents & POLLOUT);
            const bool done =
                pair.outbound.ended && pair.inbound.ended && pair.outbound.empty() && pair.inbound.empty();
            if (!alive || done)
                pairs[i].reset();
        }
        std::erase(pairs, nullptr);
        if (fds[1].revents & POLLIN)
            accept();
    }
}

} // namespace zuza::host
