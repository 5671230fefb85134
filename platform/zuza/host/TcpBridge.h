#pragma once
// The port forward of a debug bridge: every client of a TCP port on
// 127.0.0.1 is joined to a new connection to the service's abstract socket,
// and bytes flow both ways until either side ends. Only clients running as
// this process's user or as root are joined, as the service's own socket
// admits only those.
//
// A joined client has one relay thread per direction, which sleeps in its
// read until bytes come and writes them on at once in one large block: a
// request and its reply each cost the bridge one wake-up, and a long
// transfer one way never waits for the other way.
//
// A client the service cannot take yet (its queue is full, or no descriptor
// is free) waits, in the order they came, and is joined once it can be;
// meanwhile no new client is taken. Past the connection cap a client is
// closed at once.
#include "Sockets.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zuza::host {

class TcpBridge {
public:
    // maxClients: clients relayed (or waiting to be) at once.
    TcpBridge(std::string socketName, size_t maxClients);
    ~TcpBridge();
    TcpBridge(const TcpBridge&) = delete;
    TcpBridge& operator=(const TcpBridge&) = delete;

    // address: "127.0.0.1:PORT" (nothing else is accepted).
    bool start(const std::string& address, std::string& error);
    void stop();
    uint16_t getPort() const { return port; }

private:
    struct Pair {
        UniqueFd tcp;
        UniqueFd local;
        std::thread outbound;  // tcp -> local
        std::thread inbound;   // local -> tcp
        // Relays still running; the last to end wakes the accepting thread,
        // which joins the pair's threads and closes its sockets.
        std::atomic<int> relaying{2};
    };
    using SteadyClock = std::chrono::steady_clock;
    struct Waiting {
        UniqueFd tcp;
        SteadyClock::time_point since;
        bool userChecked = false;
    };
    void run();
    void acceptClients();
    void admit(UniqueFd tcp);
    // Joins the waiting clients in order while the service takes them.
    void joinWaiting();
    enum class Join { joined, wait, dropped };
    Join join(Waiting& client);
    void startRelays(UniqueFd tcp, UniqueFd local);
    void relay(Pair& pair, int from, int to);
    static void join(Pair& pair);
    // Joins and closes the pairs whose relays have ended.
    void reap();

    std::string socketName;
    size_t maxClients;
    UniqueFd listener;
    uint16_t port = 0;
    WakePipe wakePipe;
    // The accepting thread; it starts every relay thread and joins them.
    std::thread thread;
    std::atomic<bool> stopping{false};
    // Touched by the accepting thread only.
    std::vector<std::unique_ptr<Pair>> pairs;
    std::deque<Waiting> waiting;
    // Without a free descriptor the listener rests until a pair ends or
    // this time; each shortage and each full cap is said once.
    SteadyClock::time_point restUntil{};
    bool resting = false;
    bool shortageSaid = false;
    bool capSaid = false;
};

} // namespace zuza::host
