#pragma once
// The port forward of a debug bridge: every client of a TCP port on
// 127.0.0.1 is joined to a new connection to the service's abstract socket,
// and bytes flow both ways until either side ends. Only clients running as
// this process's user or as root are joined, as the service's own socket
// admits only those.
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
    // Bytes read from one side and not yet written to the other, in one
    // block that is filled from the front and emptied in order.
    struct Direction {
        int from;
        int to;
        std::vector<char> block;
        size_t begin = 0;
        size_t end = 0;
        bool ended = false;  // from reached its end; to was shut for writing
        bool empty() const { return begin == end; }
        bool full() const { return end == block.size(); }
    };
    struct Pair {
        UniqueFd tcp;
        UniqueFd local;
        Direction outbound;  // tcp -> local
        Direction inbound;   // local -> tcp
    };
    void run();
    void accept();
    static bool pump(Direction& direction, bool readable, bool writable);

    std::string socketName;
    UniqueFd listener;
    uint16_t port = 0;
    WakePipe wakePipe;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<Pair>> pairs;
};

} // namespace zuza::host
