#include "ControlChannel.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace zuza::host {

namespace {
// Longer lines are no command of this channel.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxClients = 16;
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
        fds.push_back({listener.get(), POLLIN, 0});
        for (const Client& client : clients)
            fds.push_back({client.fd.get(), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents) {
            wakePipe.drain();
            if (stopping)
                return;
        }
        std::vector<bool> keep(clients.size(), true);
        for (size_t i = 0; i < clients.size(); ++i) {
            if (fds[i + 2].revents)
                keep[i] = serve(clients[i]);
        }
        for (size_t i = clients.size(); i-- > 0;) {
            if (!keep[i])
                clients.erase(clients.begin() + long(i));
        }
        if (fds[1].revents & POLLIN) {
            UniqueFd accepted(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (accepted && peerIsTrusted(accepted.get()) && clients.size() < kMaxClients)
                clients.push_back({std::move(accepted), {}});
        }
    }
}

bool ControlChannel::serve(Client& client)
{
    char buffer[1024];
    const ssize_t received = ::recv(client.fd.get(), buffer, sizeof buffer, 0);
    if (received <= 0)
        return received < 0 && (errno == EINTR || errno == EAGAIN);
    client.pending.append(buffer, size_t(received));
    size_t end;
    while ((end = client.pending.find('\n')) != std::string::npos) {
        std::string line = client.pending.substr(0, end);
        client.pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string answer = handler(line) + "\n";
        if (::send(client.fd.get(), answer.data(), answer.size(), MSG_NOSIGNAL) != ssize_t(answer.size()))
            return false;
    }
    return client.pending.size() <= kMaxLine;
}

} // namespace zuza::host
