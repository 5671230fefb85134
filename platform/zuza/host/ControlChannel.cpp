#include "ControlChannel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace zuza::host {

namespace {
// Longer lines are no command of this channel.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxClients = 16;
// A client with this many answers unsent is read no further until it takes
// some.
constexpr size_t kMaxUnsent = 64 * 1024;
constexpr auto kControlRest = std::chrono::milliseconds(250);
} // namespace

ControlChannel::ControlChannel(CommandHandler handler) : handler(std::move(handler)) {}

ControlChannel::~ControlChannel()
{
    stop();
}

bool ControlChannel::start(const std::string& socketName, std::string& error)
{
    listener = listenAbstract(socketName, error);
    if (!listener)
        return false;
    if (!wakePipe.open()) {
        error = "cannot create a pipe";
        return false;
    }
    thread = std::thread(&ControlChannel::run, this);
    return true;
}

void ControlChannel::stop()
{
    if (!thread.joinable())
        return;
    stopping = true;
    wakePipe.wake();
    thread.join();
    clients.clear();
    listener.reset();
}

void ControlChannel::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({wakePipe.readEnd(), POLLIN, 0});
        const auto now = std::chrono::steady_clock::now();
        const bool listening = now >= restUntil;
        fds.push_back({listener.get(), short(listening ? POLLIN : 0), 0});
        for (const Client& client : clients) {
            const short events = short((client.unsent.size() < kMaxUnsent ? POLLIN : 0)
                                       | (client.unsent.empty() ? 0 : POLLOUT));
            fds.push_back({client.fd.get(), events, 0});
        }
        const int timeout =
            listening ? -1 : int(std::chrono::ceil<std::chrono::milliseconds>(restUntil - now).count());
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents) {
            wakePipe.drain();
            if (stopping)
                return;
        }
        std::vector<bool> keep(clients.size(), true);
        for (size_t i = 0; i < clients.size(); ++i) {
            const short ready = fds[i + 2].revents;
            if (ready & (POLLERR | POLLNVAL))
                keep[i] = false;
            else if ((ready & POLLOUT) && !sendUnsent(clients[i]))
                keep[i] = false;
            else if (ready & (POLLIN | POLLHUP))
                keep[i] = serve(clients[i]);
        }
        for (size_t i = clients.size(); i-- > 0;) {
            if (!keep[i])
                clients.erase(clients.begin() + long(i));
        }
        if (listening && (fds[1].revents & POLLIN)) {
            UniqueFd accepted(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            const int error = errno;
            if (!accepted && isDescriptorShortage(error)) {
                if (!shortageSaid)
                    std::fprintf(stderr, "tervane-host: the control channel has no descriptor for a new client (%s)\n",
                                 std::strerror(error));
                shortageSaid = true;
                restUntil = std::chrono::steady_clock::now() + kControlRest;
            } else if (accepted) {
                shortageSaid = false;
            }
            if (accepted && peerIsTrusted(accepted.get()) && clients.size() < kMaxClients)
                clients.push_back({std::move(accepted), {}, {}});
        }
    }
}

bool ControlChannel::serve(Client& client)
{
    char buffer[1024];
    const ssize_t received = ::recv(client.fd.get(), buffer, sizeof buffer, 0);
    if (received <= 0)
        return received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK);
    client.pending.append(buffer, size_t(received));
    size_t end;
    while ((end = client.pending.find('\n')) != std::string::npos) {
        std::string line = client.pending.substr(0, end);
        client.pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        client.unsent += handler(line) + "\n";
    }
    return client.pending.size() <= kMaxLine && sendUnsent(client);
}

bool ControlChannel::sendUnsent(Client& client)
{
    while (!client.unsent.empty()) {
        const ssize_t sent = ::send(client.fd.get(), client.unsent.data(), client.unsent.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        client.unsent.erase(0, size_t(sent));
    }
    return true;
}

} // namespace zuza::host
