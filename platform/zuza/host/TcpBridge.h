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
// meanwhile no new client is taken. The bridge holds the connection cap's
// clients and a few more, joined to the service, which waits them in its
// own queue and makes room among all its clients by its rule for idle ones
// (idle clients of the bridge included); past that, new clients wait in the
// bridge's listening queue until one ends.
#include "Sockets.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace zuza::host {

class SplicePipe;

class TcpBridge {
public:
    // maxClients: the service's connection cap.
    TcpBridge(std::string socketName, size_t maxClients);
    // Joined clients beyond the cap, which wait in the service's queue: the
    // service sees them and makes room for them.
    static constexpr size_t kWaitingForService = 8;
    // How long a client has, once the service ended its connection, to take
    // the rest of the last reply and close.
    static constexpr std::chrono::milliseconds kLinger{500};
    ~TcpBridge();
    TcpBridge(const TcpBridge&) = delete;
    TcpBridge& operator=(const TcpBridge&) = delete;

    // address: "127.0.0.1:PORT" (nothing else is accepted).
    bool start(const std::string& address, std::string& error);
    void stop();
    uint16_t getPort() const { return port; }

private:
    using SteadyClock = std::chrono::steady_clock;
    struct Pair {
        UniqueFd tcp;
        UniqueFd local;
        std::thread outbound;  // tcp -> local
        std::thread inbound;   // local -> tcp
        // Relays still running; the last to end wakes the accepting thread,
        // which joins the pair's threads and closes its sockets.
        std::atomic<int> relaying{2};
        // When a byte last went to the client (nanoseconds of the steady
        // clock), and, seen by the accepting thread, when the service ended
        // the connection: a client that then takes nothing more for a while
        // is let go.
        std::atomic<int64_t> deliveredAt{0};
        SteadyClock::time_point serviceEndedAt{};
        bool serviceEnded = false;
        bool letGo = false;
    };
    struct Waiting {
        UniqueFd tcp;
        SteadyClock::time_point since;
        bool userChecked = false;
    };
    size_t joinedLimit() const;
    void run();
    void acceptClients();
    void admit(UniqueFd tcp);
    // Joins the waiting clients in order while the service takes them.
    void joinWaiting();
    enum class Join { joined, wait, dropped };
    Join join(Waiting& client);
    void startRelays(UniqueFd tcp, UniqueFd local);
    // Hands the client's socket to the service over its connection.
    static bool handOver(int local, int tcp);
    void relay(Pair& pair, int from, int to);
    // Lets go of the pairs whose service has ended and whose client took no
    // byte for the linger; the time until the next may be (-1: none).
    int letGoOfStalledPairs(SteadyClock::time_point now);
    static void join(Pair& pair);
    // Joins and closes the pairs whose relays have ended.
    void reap();

    class PipePool {
    public:
        PipePool();
        ~PipePool();
        // A pipe, or null when all are in use.
        std::unique_ptr<SplicePipe> take();
        // Back after use; one that may still hold bytes is closed.
        void give(std::unique_ptr<SplicePipe> pipe, bool empty);

    private:
        static constexpr size_t kPipes = 8;
        std::mutex mutex;
        std::vector<std::unique_ptr<SplicePipe>> idle;
        size_t made = 0;
    };

    std::string socketName;
    size_t maxClients;
    PipePool pipes;
    UniqueFd listener;
    uint16_t port = 0;
    WakePipe wakePipe;
    // The accepting thread; it starts every relay thread and joins them.
    std::thread thread;
    std::atomic<bool> stopping{false};
    // Touched by the accepting thread only.
    std::vector<std::unique_ptr<Pair>> pairs;
    std::deque<Waiting> waiting;
    std::vector<pollfd> pollSet;
    std::vector<Pair*> pollPairs;
    // Without a free descriptor the listener rests until a pair ends or
    // this time; each shortage and each full cap is said once.
    SteadyClock::time_point restUntil{};
    bool resting = false;
    bool shortageSaid = false;
    bool capSaid = false;
};

} // namespace zuza::host
