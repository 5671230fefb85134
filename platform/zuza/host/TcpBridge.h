#pragma once
// The port forward of a debug bridge: every client of a TCP port on
// 127.0.0.1 is joined to a new connection to the service's abstract socket,
// and bytes flow both ways until either side ends.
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
    struct Direction {
        int from;
        int to;
        std::string buffer;
        bool ended = false;   // from reached its end; to was shut for writing
    };
    struct Pair {
        UniqueFd tcp;
        UniqueFd local;
        Direction outbound;  // tcp -> local
        Direction inbound;   // local -> tcp
    };
    void run();
    void accept();
    static bool pump(Direction& direction, short readable, short writable);

    std::string socketName;
    UniqueFd listener;
    uint16_t port = 0;
    WakePipe wakePipe;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<Pair>> pairs;
};

} // namespace zuza::host
