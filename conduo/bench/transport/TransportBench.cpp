// The device's transport against tervane-host beside plain sockets to the
// same bridge, in the same run:
// - BM_FileTransfer: one file written in 10 MiB "FileService/write" parts and
//   read back in 512 KiB "FileService/read" parts, MB/s each way through the
//   transport and with the same requests over a plain keep-alive socket;
//   "ratio" = transport / plain. Also this process's peak memory.
// - BM_SmallRequests: "PlatformService/getApkVersion" on 1 and 16 threads
//   sharing one device, beside the same bytes over plain sockets to the
//   bridge and a raw echo of those bytes (a local server that answers the
//   request's bytes with the reply's, doing nothing else).
//
// ORBILO_BENCH_FILE_MB sets the file size (default 1024), ORBILO_BENCH_REQUESTS
// the small requests per thread (default 2000).
#include "BenchMain.h"
#include "DCDevice.h"
#include "DCError.h"
#include "DCRequestForm.h"

#include "../BenchMeasures.h"
#include "TervaneHostRunner.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using conduo_bench::Clock;
using conduo_bench::ownPeakKilobytes;
using conduo_bench::secondsSince;
using conduo_bench::sizeFrom;


constexpr qsizetype uploadPart = 10 * 1024 * 1024;
constexpr qint64 downloadPart = 512 * 1024;

// A plain HTTP/1.1 client on one kept-alive TCP connection: what the
// transport does, without anything around it.
class PlainClient
{
public:
    explicit PlainClient(int port) : m_port(port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~PlainClient() { ::close(m_fd); }

    std::string head(const char* method, const std::string& target, qsizetype bodyLength) const
    {
        std::string text = std::string(method) + " /" + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                           std::to_string(m_port) + "\r\n";
        if (bodyLength >= 0)
            text += "Content-Length: " + std::to_string(bodyLength) + "\r\nContent-Type: application/octet-stream\r\n";
        else
            text += "Content-Type: application/x-www-form-urlencoded\r\nAccept: application/xml\r\n";
        return text + "\r\n";
    }

    // Sends the request and reads the reply's body into `body`; false on a
    // broken connection or a status other than 200.
    bool exchange(const std::string& requestHead, const char* body, qsizetype bodyLength, QByteArray& reply)
    {
        if (!sendAll(requestHead.data(), requestHead.size()) || (bodyLength > 0 && !sendAll(body, size_t(bodyLength))))
            return false;
        std::string replyHead;
        for (;;) {
            const auto end = m_pending.find("\r\n\r\n");
            if (end != std::string::npos) {
                replyHead = m_pending.substr(0, end + 4);
                m_pending.erase(0, end + 4);
                break;
            }
            if (!receiveMore())
                return false;
        }
        reply.clear();
        if (replyHead.find("Transfer-Encoding: chunked") != std::string::npos) {
            // Object replies come one record a chunk.
            for (;;) {
                std::string sizeLine;
                if (!readLine(sizeLine))
                    return false;
                const qsizetype size = qsizetype(std::strtoll(sizeLine.c_str(), nullptr, 16));
                if (size == 0) {
                    std::string trailer;
                    return readLine(trailer) && replyHead.rfind("HTTP/1.1 200", 0) == 0;
                }
                const qsizetype at = reply.size();
                reply.resize(at + size);
                if (!readExactly(reply.data() + at, size))
                    return false;
                std::string end;
                if (!readLine(end))
                    return false;
            }
        }
        const auto length = replyHead.find("Content-Length: ");
        const qsizetype size = length == std::string::npos ? 0 : std::atoll(replyHead.c_str() + length + 16);
        reply.resize(size);
        if (!readExactly(reply.data(), size))
            return false;
        return replyHead.rfind("HTTP/1.1 200", 0) == 0;
    }

    // The raw bytes of the reply to a bodiless request, chunked or not.
    std::string rawReply(const std::string& requestHead)
    {
        if (!sendAll(requestHead.data(), requestHead.size()))
            return std::string();
        for (;;) {
            const auto headEnd = m_pending.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::string head = m_pending.substr(0, headEnd + 4);
                if (head.find("Transfer-Encoding: chunked") != std::string::npos) {
                    const auto end = m_pending.find("\r\n0\r\n\r\n", headEnd);
                    if (end != std::string::npos)
                        return m_pending.substr(0, end + 7);
                } else {
                    const auto length = head.find("Content-Length: ");
                    const size_t size = length == std::string::npos ? 0 : std::atoll(head.c_str() + length + 16);
                    if (m_pending.size() >= head.size() + size)
                        return m_pending.substr(0, head.size() + size);
                }
            }
            if (!receiveMore())
                return std::string();
        }
    }

private:
    bool readLine(std::string& line)
    {
        for (;;) {
            const auto end = m_pending.find("\r\n");
            if (end != std::string::npos) {
                line = m_pending.substr(0, end);
                m_pending.erase(0, end + 2);
                return true;
            }
            if (!receiveMore())
                return false;
        }
    }
    bool readExactly(char* data, qsizetype size)
    {
        qsizetype have = std::min<qsizetype>(size, qsizetype(m_pending.size()));
        std::memcpy(data, m_pending.data(), size_t(have));
        m_pending.erase(0, size_t(have));
        while (have < size) {
            const ssize_t received = ::recv(m_fd, data + have, size_t(size - have), 0);
            if (received <= 0)
                return false;
            have += received;
        }
        return true;
    }
    bool sendAll(const char* data, size_t size) { return conduo_bench::sendAll(m_fd, data, size); }
    bool receiveMore()
    {
        char buffer[4096];
        const ssize_t received = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return false;
        m_pending.append(buffer, size_t(received));
        return true;
    }

    int m_port;
    int m_fd = -1;
    std::string m_pending;
};

struct Host
{
    zuza_test::TervaneHostRunner runner;
    std::shared_ptr<DCDevice> device;
};

// A device on a served phone; the host is stopped when the pointer goes.
std::unique_ptr<Host> startHost()
{
    auto host = std::make_unique<Host>();
    if (!host->runner.start())
        return nullptr;
    class OpenDevice : public DCDevice
    {
    public:
        explicit OpenDevice(const QString& address) : DCDevice(address) { setInOBL(); }
    };
    host->device = std::make_shared<OpenDevice>(QString::fromStdString(host->runner.baseURL()));
    return host;
}

void BM_FileTransfer(benchmark::State& state)
{
    const qint64 total = qint64(sizeFrom("ORBILO_BENCH_FILE_MB", 1024)) * 1024 * 1024;
    auto host = startHost();
    if (!host) {
        state.SkipWithError("tervane-host did not start");
        return;
    }
    DCDevice& device = *host->device;
    PlainClient plain(host->runner.port());
    QByteArray part(uploadPart, Qt::Uninitialized);
    for (qsizetype i = 0; i < part.size(); ++i)
        part[i] = char((i * 131) ^ (i >> 9));

    const QString plainPath = QStringLiteral("/sdcard/Download/plain.bin");
    const QString transportPath = QStringLiteral("/sdcard/Download/transport.bin");
    OBLError error;
    device.getResource("FileService/mkdirs", DCFormatQuery(u"path=%@", {"/sdcard/Download"}), 0, &error);
    const long peakBefore = ownPeakKilobytes();

    for (auto _ : state) {
        for (const QString& path : {plainPath, transportPath})
            device.getResource("FileService/createAlways", DCFormatQuery(u"path=%@", {path}), 0, &error);

        // The two ways take turns part by part (and which goes first
        // alternates), so that both meet the same state of the phone's disk
        // and of the machine.
        const std::string plainWrite = DCFormatQuery(u"path=%@&append=%@", {plainPath, true}).toStdString();
        const QString transportWrite = DCFormatQuery(u"path=%@&append=%@", {transportPath, true});
        double plainUp = 0;
        double transportUp = 0;
        QByteArray reply;
        bool failed = false;
        int turn = 0;
        for (qint64 sent = 0; sent < total && !failed; sent += uploadPart, ++turn) {
            const qsizetype size = qsizetype(std::min<qint64>(uploadPart, total - sent));
            const QByteArray body = size == part.size() ? part : part.left(size);
            for (int way = 0; way < 2; ++way) {
                const auto start = Clock::now();
                if ((way + turn) % 2 == 0) {
                    failed |= !plain.exchange(plain.head("POST", "FileService/write?" + plainWrite, size),
                                              part.constData(), size, reply);
                    plainUp += secondsSince(start);
                } else {
                    failed |= device.postResource("FileService/write", transportWrite, body, DCContentTypeOctetStream, 0,
                                                  &error)
                                  .isNull();
                    transportUp += secondsSince(start);
                }
            }
        }
        double plainDown = 0;
        double transportDown = 0;
        qint64 received = 0;
        bool same = true;
        for (qint64 offset = 0; offset < total && !failed; offset += downloadPart, ++turn) {
            for (int way = 0; way < 2; ++way) {
                const auto start = Clock::now();
                if ((way + turn) % 2 == 0) {
                    const std::string target =
                        "FileService/read?" +
                        DCFormatQuery(u"path=%@&offset=%qi&limit=%qi", {plainPath, offset, downloadPart}).toStdString();
                    failed |= !plain.exchange(plain.head("GET", target, -1), nullptr, 0, reply);
                    plainDown += secondsSince(start);
                } else {
                    const QByteArray piece = device.getResource(
                        "FileService/read",
                        DCFormatQuery(u"path=%@&offset=%qi&limit=%qi", {transportPath, offset, downloadPart}), 0,
                        &error);
                    transportDown += secondsSince(start);
                    failed |= piece.isNull();
                    same = same && !piece.isNull()
                           && std::memcmp(piece.constData(), part.constData() + offset % uploadPart,
                                          size_t(piece.size())) == 0;
                    received += piece.size();
                }
            }
        }
        if (failed) {
            state.SkipWithError(qPrintable("a request failed: " + errorDescription(error)));
            return;
        }
        if (received != total || !same) {
            state.SkipWithError("the file read back differs from what was written");
            return;
        }

        const double megabytes = double(total) / 1e6;
        state.SetIterationTime(transportUp + transportDown);
        state.counters["up_MBps"] = megabytes / transportUp;
        state.counters["up_plain_MBps"] = megabytes / plainUp;
        state.counters["up_ratio"] = plainUp / transportUp;
        state.counters["down_MBps"] = megabytes / transportDown;
        state.counters["down_plain_MBps"] = megabytes / plainDown;
        state.counters["down_ratio"] = plainDown / transportDown;
    }
    state.counters["desktop_peak_MB"] = double(ownPeakKilobytes()) / 1024.0;
    state.counters["desktop_peak_growth_MB"] = double(ownPeakKilobytes() - peakBefore) / 1024.0;
    state.counters["host_peak_MB"] = double(host->runner.peakKilobytes()) / 1024.0;
    device.getResource("FileService/delete", DCFormatQuery(u"path=%@", {plainPath}), 0, &error);
    device.getResource("FileService/delete", DCFormatQuery(u"path=%@", {transportPath}), 0, &error);
}
BENCHMARK(BM_FileTransfer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Answers each request of a known size with fixed bytes.
class RawEcho
{
public:
    RawEcho(size_t requestSize, std::string reply) : m_requestSize(requestSize), m_reply(std::move(reply))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listen, 64);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] {
            for (;;) {
                const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    return;
                const int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                m_workers.emplace_back([this, fd] {
                    std::vector<char> request(m_requestSize);
                    for (;;) {
                        size_t have = 0;
                        while (have < request.size()) {
                            const ssize_t received = ::recv(fd, request.data() + have, request.size() - have, 0);
                            if (received <= 0) {
                                ::close(fd);
                                return;
                            }
                            have += size_t(received);
                        }
                        if (::send(fd, m_reply.data(), m_reply.size(), MSG_NOSIGNAL) != ssize_t(m_reply.size())) {
                            ::close(fd);
                            return;
                        }
                    }
                });
            }
        });
    }
    ~RawEcho()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_acceptor.join();
        for (std::thread& worker : m_workers)
            worker.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }

private:
    size_t m_requestSize;
    std::string m_reply;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
};

// Seconds for `threads` threads to run `each` exchanges through `exchange`.
template<class Exchange>
double timeThreads(int threads, int each, Exchange exchange, std::atomic<bool>& failed)
{
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            if (!exchange(t, each))
                failed = true;
        });
    for (std::thread& worker : workers)
        worker.join();
    return secondsSince(start);
}

void BM_SmallRequests(benchmark::State& state)
{
    const int threads = int(state.range(0));
    const int each = int(sizeFrom("ORBILO_BENCH_REQUESTS", 2000));
    auto host = startHost();
    if (!host) {
        state.SkipWithError("tervane-host did not start");
        return;
    }
    DCDevice& device = *host->device;
    const QString path = QStringLiteral("PlatformService/getApkVersion");
    const int port = host->runner.port();

    // The exact reply bytes as the host sends them, so that the echo moves as many.
    PlainClient probe(port);
    const std::string requestHead = probe.head("GET", path.toStdString(), -1);
    const std::string replyBytes = probe.rawReply(requestHead);
    if (replyBytes.empty()) {
        state.SkipWithError("no reply to copy");
        return;
    }
    RawEcho echo(requestHead.size(), replyBytes);

    std::atomic<bool> failed{false};
    double transportSeconds = 0;
    double plainSeconds = 0;
    double echoSeconds = 0;
    for (auto _ : state) {
        transportSeconds += timeThreads(threads, each, [&](int, int count) {
            for (int i = 0; i < count; ++i) {
                if (device.getResource(path, 0, nullptr).isNull())
                    return false;
            }
            return true;
        }, failed);
        plainSeconds += timeThreads(threads, each, [&](int, int count) {
            PlainClient client(port);
            QByteArray reply;
            for (int i = 0; i < count; ++i) {
                if (!client.exchange(requestHead, nullptr, 0, reply))
                    return false;
            }
            return true;
        }, failed);
        echoSeconds += timeThreads(threads, each, [&](int, int count) {
            PlainClient client(echo.port());
            QByteArray reply;
            for (int i = 0; i < count; ++i) {
                if (!client.exchange(requestHead, nullptr, 0, reply))
                    return false;
            }
            return true;
        }, failed);
        state.SetIterationTime(transportSeconds);
    }
    if (failed) {
        state.SkipWithError("a request failed");
        return;
    }
    const double requests = double(state.iterations()) * threads * each;
    state.counters["transport_req_per_s"] = requests / transportSeconds;
    state.counters["plain_req_per_s"] = requests / plainSeconds;
    state.counters["echo_req_per_s"] = requests / echoSeconds;
    state.counters["ratio_to_plain"] = plainSeconds / transportSeconds;
    state.counters["ratio_to_echo"] = echoSeconds / transportSeconds;
}
BENCHMARK(BM_SmallRequests)->ArgName("threads")->Arg(1)->Arg(16)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

ORBILO_BENCHMARK_MAIN();
