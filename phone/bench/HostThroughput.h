#pragma once
// What the throughput benchmarks of tervane-host share: a lean keep-alive
// client that reads whole replies (by their length or their chunks), a raw
// server that answers every request with fixed bytes on the same kind of
// socket (abstract local or loopback TCP), the timing of one batch of round
// trips on one or many connections at once, and a main that prints one
// "RATIO <case> <value>" line per case (the median of the repetitions) and
// fails when a case could not be measured.
#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <map>
#include <sys/types.h>
#include <string>
#include <thread>
#include <vector>

namespace tervane_bench {

// One reply: its head, then the body its Content-Length announces or its
// chunks up to the last one. `pending` keeps what came after it; `taken`,
// when given, gets the reply's bytes.
bool readWholeReply(int fd, std::string& pending, std::string* taken = nullptr);

// One request on the connection and the exact bytes of its reply; empty
// when there was none (or more came than one reply).
std::string probeReply(int fd, const std::string& request);

// Answers every request (recognised by its fixed size) with the same
// bytes, one thread per connection, as the plainest server of that kind,
// in a child process of its own.
class RawServer {
public:
    enum class Kind { abstractSocket, loopbackTcp };
    RawServer(Kind kind, size_t requestSize, std::string reply);
    // Makes each reply anew (as a raw server doing the work itself would).
    RawServer(Kind kind, size_t requestSize, std::function<std::string()> produce);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool listening() const { return listenFd >= 0; }
    // A new client connection, or -1.
    int connect() const;

private:
    void acceptLoop();

    void listen();

    Kind kind;
    size_t requestSize;
    std::string reply;
    std::function<std::string()> produce;
    std::string socketName;
    uint16_t port = 0;
    int listenFd = -1;
    pid_t child = -1;
};

// Connections of one kind to one server.
int connectAbstract(const std::string& name);
int connectLoopback(uint16_t port);

// Seconds for `roundTrips` requests on every connection, all connections at
// once; -1 when one failed.
double timeRoundTrips(const std::vector<int>& fds, const std::string& request, int roundTrips);

// Measures `request` against a server (whose new connections `connect`
// makes) beside a RawServer of `kind` that answers with the bytes the
// server's first reply had, batch by batch in turn on `connections`
// connections; sets the counters "<served>_req_per_s", "raw_req_per_s" and
// "ratio" (server / raw throughput).
// `rawReplies`, when given, makes the raw server's replies instead: from the
// probe's reply, what makes each reply (empty: none can be made; the case
// is skipped).
using RawReplies = std::function<std::function<std::string()>(const std::string& probe)>;
void measureInTurn(benchmark::State& state, const std::string& request, int connections,
                   const std::function<int()>& connect, RawServer::Kind kind, const std::string& served,
                   const RawReplies& rawReplies = {});

// The raw replies of a plain server listing `folder` (a path on this
// machine) itself for every request, as "listFiles" answers: the same head,
// the same XML in one chunk. Empty when its XML is not the probe's.
RawReplies folderListingReplies(const std::string& folder);

// The request that lists the bench's folder of 20 files, made below the
// host's phone root as that folder's "/sdcard/twenty"; its path on this
// machine.
extern const std::string kListingRequest;
std::string makeListingFolder(const std::string& phoneRoot);

// Runs the registered benchmarks; every case that set the counter "ratio"
// gets a RATIO line with its median. The exit code is 0 only when every case
// ran and measured.
int runWithRatios(int argc, char** argv);

} // namespace tervane_bench
