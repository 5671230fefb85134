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
#include "Sockets.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zuza::host {

class TcpBridge {
public:
    explicit TcpBridge(std::string socketName);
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
    void run();
    void accept();
    void relay(Pair& pair, int from, int to);
    static void join(Pair& pair);
    // Joins and closes the pairs whose relays have ended.
    void reap();

    std::string socketName;
    UniqueFd listener;
    uint16_t port = 0;
    WakePipe wakePipe;
    // The accepting thread; it starts every relay thread and joins them.
    std::thread thread;
    std::atomic<bool> stopping{false};
    // Touched by the accepting thread only.
    std::vector<std::unique_ptr<Pair>> pairs;
};

} // namespace zuza::host
