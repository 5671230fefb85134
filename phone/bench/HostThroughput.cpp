#include "HostThroughput.h"

#include "BenchSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tervane_bench {

namespace {

bool fill(int fd, std::string& pending)
{
    char buffer[64 * 1024];
    const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
    if (received <= 0)
        return false;
    pending.append(buffer, size_t(received));
    return true;
}

// The value of a header in the head (names as the host writes them).
const char* headerValue(const std::string& pending, size_t headEnd, const char* name)
{
    const size_t at = pending.find(name);
    if (at == std::string::npos || at > headEnd)
        return nullptr;
    return pending.c_str() + at + std::strlen(name);
}

void noDelay(int fd)
{
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

bool readWholeReply(int fd, std::string& pending, std::string* taken)
{
    size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(fd, pending))
            return false;
    }
    size_t at = headEnd + 4;
    if (const char* length = headerValue(pending, headEnd, "\r\nContent-Length: ")) {
        const size_t total = at + size_t(std::atol(length));
        while (pending.size() < total) {
            if (!fill(fd, pending))
                return false;
        }
        if (taken)
            taken->assign(pending, 0, total);
        pending.erase(0, total);
        return true;
    }
    if (!headerValue(pending, headEnd, "\r\nTransfer-Encoding: chunked"))
        return false;
    for (;;) {
        size_t lineEnd;
        while ((lineEnd = pending.find("\r\n", at)) == std::string::npos) {
            if (!fill(fd, pending))
                return false;
        }
        const size_t size = size_t(std::strtoul(pending.c_str() + at, nullptr, 16));
        const size_t next = lineEnd + 2 + size + 2;
        while (pending.size() < next) {
            if (!fill(fd, pending))
                return false;
        }
        at = next;
        if (size == 0)
            break;
    }
    if (taken)
        taken->assign(pending, 0, at);
    pending.erase(0, at);
    return true;
}

std::string probeReply(int fd, const std::string& request)
{
    std::string pending;
    std::string reply;
    if (fd < 0 || !writeAll(fd, request.data(), request.size()) || !readWholeReply(fd, pending, &reply)
        || !pending.empty())
        return std::string();
    return reply;
}

int connectAbstract(const std::string& name)
{
    return connectTo(name);
}

int connectLoopback(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // A client such as curl turns Nagle off too.
    noDelay(fd);
    return fd;
}

RawServer::RawServer(Kind kind, size_t requestSize, std::string reply)
    : kind(kind), requestSize(requestSize), reply(std::move(reply))
{
    listen();
}

RawServer::RawServer(Kind kind, size_t requestSize, std::function<std::string()> produce)
    : kind(kind), requestSize(requestSize), produce(std::move(produce))
{
    listen();
}

void RawServer::listen()
{
    if (kind == Kind::abstractSocket) {
        static std::atomic<int> serial{0};
        socketName = "tervane-bench-raw-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        socklen_t length;
        const sockaddr_un address = abstractAddress(socketName, length);
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(listenFd, 64) != 0) {
            ::close(listenFd);
            listenFd = -1;
        }
    } else {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listenFd, 64) != 0
            || ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listenFd);
            listenFd = -1;
        } else {
            port = ntohs(address.sin_port);
        }
    }
    if (listenFd < 0)
        return;
    // A process of its own, as tervane-host is one: its threads' switches
    // to and from the client's cost what the host's cost, not the cheaper
    // switches between threads of one process.
    child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        acceptLoop();
        ::_exit(0);
    }
    if (child < 0) {
        ::close(listenFd);
        listenFd = -1;
    }
}

RawServer::~RawServer()
{
    if (listenFd < 0)
        return;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(listenFd);
}

int RawServer::connect() const
{
    return kind == Kind::abstractSocket ? connectAbstract(socketName) : connectLoopback(port);
}

// In the child process: every connection has a thread that reads a request
// of the known size and writes the reply, until the client closes.
void RawServer::acceptLoop()
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (kind == Kind::loopbackTcp)
            noDelay(fd);
        std::thread([this, fd] {
            std::vector<char> request(requestSize);
            for (;;) {
                size_t have = 0;
                while (have < requestSize) {
                    const ssize_t received = ::recv(fd, request.data() + have, requestSize - have, 0);
                    if (received <= 0) {
                        ::close(fd);
                        return;
                    }
                    have += size_t(received);
                }
                const std::string made = produce ? produce() : std::string();
                const std::string& bytes = produce ? made : reply;
                if (!writeAll(fd, bytes.data(), bytes.size())) {
                    ::close(fd);
                    return;
                }
            }
        }).detach();
    }
}

double timeRoundTrips(const std::vector<int>& fds, const std::string& request, int roundTrips)
{
    std::atomic<bool> failed{false};
    const auto run = [&](int fd) {
        std::string pending;
        for (int i = 0; i < roundTrips; ++i) {
            if (!writeAll(fd, request.data(), request.size()) || !readWholeReply(fd, pending)) {
                failed = true;
                return;
            }
        }
    };
    const auto start = Clock::now();
    if (fds.size() == 1) {
        run(fds.front());
    } else {
        std::vector<std::thread> clients;
        for (const int fd : fds)
            clients.emplace_back(run, fd);
        for (std::thread& client : clients)
            client.join();
    }
    return failed ? -1 : seconds(start);
}

void measureInTurn(benchmark::State& state, const std::string& request, int connections,
                   const std::function<int()>& connect, RawServer::Kind kind, const std::string& served,
                   const RawReplies& rawReplies)
{
    // Fewer round trips per connection when many share the machine, so a
    // batch of either server takes a similar time.
    const int roundTrips = connections == 1 ? 2000 : 400;
    const int probe = connect();
    const std::string reply = probeReply(probe, request);
    if (probe >= 0)
        ::close(probe);
    if (reply.empty()) {
        state.SkipWithError("no whole reply to the probe");
        return;
    }
    std::function<std::string()> produce;
    if (rawReplies) {
        produce = rawReplies(reply);
        if (!produce) {
            state.SkipWithError("the raw server's reply is not the host's");
            return;
        }
    }
    RawServer raw = produce ? RawServer(kind, request.size(), produce) : RawServer(kind, request.size(), reply);
    std::vector<int> servedFds;
    std::vector<int> rawFds;
    for (int i = 0; i < connections; ++i) {
        servedFds.push_back(connect());
        rawFds.push_back(raw.connect());
    }
    struct Closer {
        std::vector<int>& first;
        std::vector<int>& second;
        ~Closer()
        {
            for (const std::vector<int>* fds : {&first, &second}) {
                for (const int fd : *fds) {
                    if (fd >= 0)
                        ::close(fd);
                }
            }
        }
    } closer{servedFds, rawFds};
    for (size_t i = 0; i < servedFds.size(); ++i) {
        if (servedFds[i] < 0 || rawFds[i] < 0) {
            state.SkipWithError("cannot connect");
            return;
        }
    }
    // Both warm: threads started, buffers grown.
    if (timeRoundTrips(servedFds, request, 50) < 0 || timeRoundTrips(rawFds, request, 50) < 0) {
        state.SkipWithError("a warm-up request failed");
        return;
    }
    double servedSeconds = 0;
    double rawSeconds = 0;
    bool servedFirst = true;
    for (auto _ : state) {
        // Each batch in turn, the order alternating: neither server keeps
        // the quieter moments of a loaded machine.
        double servedBatch;
        double rawBatch;
        if (servedFirst) {
            servedBatch = timeRoundTrips(servedFds, request, roundTrips);
            rawBatch = timeRoundTrips(rawFds, request, roundTrips);
        } else {
            rawBatch = timeRoundTrips(rawFds, request, roundTrips);
            servedBatch = timeRoundTrips(servedFds, request, roundTrips);
        }
        servedFirst = !servedFirst;
        if (servedBatch < 0 || rawBatch < 0) {
            state.SkipWithError("a request failed");
            return;
        }
        servedSeconds += servedBatch;
        rawSeconds += rawBatch;
        state.SetIterationTime(servedBatch);
    }
    const double requests = double(state.iterations()) * connections * roundTrips;
    if (servedSeconds > 0 && rawSeconds > 0) {
        state.counters[served + "_req_per_s"] = requests / servedSeconds;
        state.counters["raw_req_per_s"] = requests / rawSeconds;
        state.counters["ratio"] = rawSeconds / servedSeconds;
    }
    state.SetItemsProcessed(int64_t(requests));
}

namespace {

// Shows what the console shows, and keeps each case's median ratio and
// whether every case measured.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a reader of the output (scripts/bench)
    // finds each "RATIO" line at the start of its line, not behind the
    // last row's colour reset.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.error_occurred) {
                failed[name] = run.error_message;
                continue;
            }
            seen[name] = true;
            const auto ratio = run.counters.find("ratio");
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && ratio != run.counters.end())
                medians[name] = ratio->second.value;
            else if (run.run_type == Run::RT_Iteration && ratio != run.counters.end() && run.repetitions <= 1)
                medians[name] = ratio->second.value;
        }
    }

    std::map<std::string, double> medians;
    std::map<std::string, bool> seen;
    std::map<std::string, std::string> failed;
};

} // namespace


const std::string kListingRequest = "GET /FileService/listFiles?path=/sdcard/twenty HTTP/1.1\r\n\r\n";

std::string makeListingFolder(const std::string& phoneRoot)
{
    const std::string folder = phoneRoot + "/storage/emulated/0/twenty";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 20; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/%02d Track of the album.mp3", i);
        ::close(::open((folder + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    return folder;
}

namespace {

// The listing's XML as the plainest server makes it: the folder's names,
// sorted, each as an element of the list.
std::string listFolderXml(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listed = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listed)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listed);
    }
    std::sort(names.begin(), names.end());
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FileNames xmlns=\"urn:pavex:ruv:webservices\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><files>";
    for (const std::string& name : names) {
        xml += "<file>";
        for (const char c : name) {
            if (c == '&')
                xml += "&amp;";
            else if (c == '<')
                xml += "&lt;";
            else if (c == '>')
                xml += "&gt;";
            else
                xml += c;
        }
        xml += "</file>";
    }
    xml += "</files></FileNames>";
    return xml;
}

// The body of a chunked reply (empty when it is not one).
std::string chunkedBody(const std::string& reply)
{
    size_t at = reply.find("\r\n\r\n");
    if (at == std::string::npos)
        return std::string();
    at += 4;
    std::string body;
    for (;;) {
        const size_t lineEnd = reply.find("\r\n", at);
        if (lineEnd == std::string::npos)
            return std::string();
        const size_t size = size_t(std::strtoul(reply.c_str() + at, nullptr, 16));
        if (size == 0)
            return body;
        body.append(reply, lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

} // namespace

RawReplies folderListingReplies(const std::string& folder)
{
    return [folder](const std::string& probe) -> std::function<std::string()> {
        if (chunkedBody(probe) != listFolderXml(folder))
            return {};
        const std::string head = probe.substr(0, probe.find("\r\n\r\n") + 4);
        return [folder, head] {
            const std::string xml = listFolderXml(folder);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", xml.size());
            return head + size + xml + "\r\n0\r\n\r\n";
        };
    };
}

int runWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    RatioReporter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bool complete = ran > 0;
    for (const auto& [name, message] : reporter.failed) {
        std::printf("FAILED %s %s\n", name.c_str(), message.c_str());
        complete = false;
    }
    for (const auto& [name, measured] : reporter.seen) {
        const auto median = reporter.medians.find(name);
        if (median == reporter.medians.end()) {
            if (!reporter.failed.count(name)) {
                std::printf("FAILED %s no ratio\n", name.c_str());
                complete = false;
            }
            continue;
        }
        std::printf("RATIO %s %.3f\n", name.c_str(), median->second);
    }
    std::fflush(stdout);
    return complete ? 0 : 1;
}

} // namespace tervane_bench
