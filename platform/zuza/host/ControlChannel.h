#pragma once
// The host's control channel: a second abstract socket ("<socket>.control")
// that takes one command per line and answers one line per command. Only
// clients of this user (or root) are served. See TervaneHost.md.
#include "Sockets.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zuza::host {

class ControlChannel {
public:
    // Runs on the channel's thread; returns the answer line.
    using CommandHandler = std::function<std::string(const std::string& line)>;

    explicit ControlChannel(CommandHandler handler);
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    bool start(const std::string& socketName, std::string& error);
    void stop();

private:
    // A client's socket does not block: one that takes no answers keeps its
    // own unsent ones (and is read no further until it takes some), never
    // holding up the others.
    struct Client {
        UniqueFd fd;
        std::string pending;
        std::string unsent;
    };
    void run();
    bool serve(Client& client);
    // False when the client has gone.
    static bool sendUnsent(Client& client);

    CommandHandler handler;
    UniqueFd listener;
    WakePipe wakePipe;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::vector<Client> clients;
    // Without a free descriptor the listener rests a short while; the
    // shortage is said once until an accept works again.
    std::chrono::steady_clock::time_point restUntil{};
    bool shortageSaid = false;
};

} // namespace zuza::host
