#include "TcpBridge.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace zuza::host {

namespace {
// Reading from a side pauses while this much waits to be written to the other.
constexpr size_t kMaxBuffered = 256 * 1024;
constexpr size_t kMaxPairs = 1024;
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
    UniqueFd local = connectAbstract(socketName);
    if (!local || !setNonBlocking(local.get()))
        return;
    auto pair = std::make_unique<Pair>();
    pair->outbound.from = tcp.get();
    pair->outbound.to = local.get();
    pair->inbound.from = local.get();
    pair->inbound.to = tcp.get();
    pair->tcp = std::move(tcp);
    pair->local = std::move(local);
    pairs.push_back(std::move(pair));
}

// Moves what it can; false when the pair is broken.
bool TcpBridge::pump(Direction& direction, short readable, short writable)
{
    if (readable && !direction.ended && direction.buffer.size() < kMaxBuffered) {
        char bytes[16384];
        const ssize_t received = ::recv(direction.from, bytes, sizeof bytes, 0);
        if (received > 0)
            direction.buffer.append(bytes, size_t(received));
        else if (received == 0)
            direction.ended = true;
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    if ((writable || !direction.buffer.empty()) && !direction.buffer.empty()) {
        const ssize_t sent = ::send(direction.to, direction.buffer.data(), direction.buffer.size(), MSG_NOSIGNAL);
        if (sent > 0)
            direction.buffer.erase(0, size_t(sent));
        else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    if (direction.ended && direction.buffer.empty())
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
            if (!pair->outbound.ended && pair->outbound.buffer.size() < kMaxBuffered)
                tcpEvents |= POLLIN;
            if (!pair->inbound.ended && pair->inbound.buffer.size() < kMaxBuffered)
                localEvents |= POLLIN;
            if (!pair->outbound.buffer.empty())
                localEvents |= POLLOUT;
            if (!pair->inbound.buffer.empty())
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
            const bool done = pair.outbound.ended && pair.inbound.ended && pair.outbound.buffer.empty()
                              && pair.inbound.buffer.empty();
            if (!alive || done)
                pairs[i].reset();
        }
        std::erase(pairs, nullptr);
        if (fds[1].revents & POLLIN)
            accept();
    }
}

} // namespace zuza::host
