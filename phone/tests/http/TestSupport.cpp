#include "TestSupport.h"

#include "TestService.h"

#include <zuza/base/Log.h>
#include <zuza/core/Context.h>
#include <zuza/core/Display.h>

#include <atomic>
#include <boost/make_shared.hpp>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/time.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tervane_test {

using namespace com_pavex_ruv;
using namespace com_pavex_ruv::http;

namespace {
constexpr auto kPatience = std::chrono::seconds(20);
}

std::string uniqueSocketName()
{
    static std::atomic<int> counter{0};
    return "tervane-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::string readHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ConnectionCounter::onConnectionAdded(const uint64_t&)
{
    std::lock_guard lock(mutex);
    ++added;
    changed.notify_all();
}

void ConnectionCounter::onConnectionRemoved(const uint64_t&)
{
    std::lock_guard lock(mutex);
    ++removed;
    changed.notify_all();
}

bool ConnectionCounter::waitAllRemoved(int atLeastAdded)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] { return added >= atLeastAdded && removed == added; });
}

bool ConnectionCounter::waitRemoved(int atLeast)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] { return removed >= atLeast; });
}

TestServer::TestServer(const std::string& socketName, const ITimeInfo* timeInfo)
    : name(socketName),
      serviceDispatcher(std::make_unique<ServiceDispatcher>()),
      counter(boost::make_shared<ConnectionCounter>())
{
    httpServer = std::make_unique<AsyncHttpServer>(name, serviceDispatcher.get(), this, timeInfo);
    serviceDispatcher->init(boost::make_shared<zuza::core::Context>(), boost::make_shared<zuza::core::Display>(),
                            *httpServer, *httpServer, {TestService::factory()});
    httpServer->addConnectionsListener(counter);
}

TestServer::~TestServer()
{
    stop();
}

bool TestServer::start()
{
    httpServer->startAsync();
    serviceDispatcher->startDispatching();
    std::unique_lock lock(mutex);
    reported.wait_for(lock, kPatience, [this] { return started > 0 || !stopped.empty(); });
    return started > 0 && stopped.empty();
}

void TestServer::stop()
{
    serviceDispatcher->stopDispatching();
    httpServer->stopAsync();
    httpServer->join();
    serviceDispatcher->waitForDispatchingStopped();
}

int TestServer::startedReports()
{
    std::lock_guard lock(mutex);
    return started;
}

std::vector<IAsyncHttpServerListener::tServerErrorCode> TestServer::stoppedReports()
{
    std::lock_guard lock(mutex);
    return stopped;
}

bool TestServer::waitStopped()
{
    std::unique_lock lock(mutex);
    return reported.wait_for(lock, kPatience, [this] { return !stopped.empty(); });
}

void TestServer::onHttpServerStarted(AsyncHttpServer*)
{
    std::lock_guard lock(mutex);
    ++started;
    reported.notify_all();
}

void TestServer::onHttpServerStopped(AsyncHttpServer*, tServerErrorCode code)
{
    std::lock_guard lock(mutex);
    stopped.push_back(code);
    reported.notify_all();
}

RawClient::RawClient(const std::string& socketName)
{
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, socketName.data(), socketName.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        fd = -1;
        return;
    }
    timeval patience{std::chrono::duration_cast<std::chrono::seconds>(kPatience).count(), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
}

RawClient::RawClient(uint16_t loopbackPort)
{
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(loopbackPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fd = -1;
        return;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval patience{std::chrono::duration_cast<std::chrono::seconds>(kPatience).count(), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
}

RawClient::~RawClient()
{
    close();
}

void RawClient::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool RawClient::send(const std::string& bytes)
{
    size_t offset = 0;
    while (offset < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        offset += size_t(sent);
    }
    return true;
}

void RawClient::shutdownWrite()
{
    ::shutdown(fd, SHUT_WR);
}

bool RawClient::fill()
{
    char buffer[65536];
    const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
    if (received <= 0)
        return false;
    pending.append(buffer, size_t(received));
    return true;
}

std::string RawClient::readSome(size_t count)
{
    while (pending.size() < count && fill()) {
    }
    const std::string taken = pending.substr(0, count);
    pending.erase(0, taken.size());
    return taken;
}

bool RawClient::readsEnd()
{
    return pending.empty() && !fill();
}

std::optional<HttpReply> RawClient::readReply(bool bodyless)
{
    size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (!fill())
            return std::nullopt;
    }
    HttpReply reply;
    const std::string head = pending.substr(0, headEnd + 2);
    pending.erase(0, headEnd + 4);
    size_t lineEnd = head.find("\r\n");
    std::sscanf(head.c_str(), "HTTP/1.1 %d", &reply.status);
    for (size_t at = lineEnd + 2; at < head.size(); at = lineEnd + 2) {
        lineEnd = head.find("\r\n", at);
        const std::string line = head.substr(at, lineEnd - at);
        const auto colon = line.find(": ");
        reply.headers[line.substr(0, colon)] = line.substr(colon + 2);
    }
    if (reply.status < 200)
        return reply;
    if (bodyless) {
        reply.complete = true;
        return reply;
    }
    if (reply.headers.count("Content-Length")) {
        const size_t length = std::stoul(reply.headers["Content-Length"]);
        reply.body = readSome(length);
        reply.complete = reply.body.size() == length;
        return reply;
    }
    if (reply.headers["Transfer-Encoding"] == "chunked") {
        // Read through a position in what is pending, cut off once a block
        // has been read past: erasing each small chunk's bytes from the
        // front would move the rest of the block every time, and the
        // benchmarks that list through this client would count that against
        // the service.
        size_t at = 0;
        for (;;) {
            size_t sizeEnd;
            while ((sizeEnd = pending.find("\r\n", at)) == std::string::npos) {
                if (!fill()) {
                    pending.erase(0, at);
                    return reply;
                }
            }
            const size_t size = std::stoul(pending.substr(at, sizeEnd - at), nullptr, 16);
            at = sizeEnd + 2;
            while (pending.size() < at + size + 2) {
                if (!fill()) {
                    pending.erase(0, pending.size());
                    return reply;
                }
            }
            reply.body.append(pending, at, size);
            at += size + 2;
            if (size == 0) {
                pending.erase(0, at);
                reply.complete = true;
                return reply;
            }
            if (at >= 65536) {
                pending.erase(0, at);
                at = 0;
            }
        }
    }
    // Delimited by the end of the connection.
    while (fill()) {
    }
    reply.body = pending;
    pending.clear();
    reply.complete = true;
    return reply;
}

LogCapture::LogCapture()
{
    zuza::base::setLogSink([this](const std::string& tag, int level, const std::string& line) {
        std::lock_guard lock(mutex);
        captured.push_back({tag, level, line});
    });
}

LogCapture::~LogCapture()
{
    zuza::base::setLogSink({});
}

std::vector<LogCapture::Line> LogCapture::lines()
{
    std::lock_guard lock(mutex);
    return captured;
}

bool LogCapture::contains(int level, const std::string& fragment)
{
    std::lock_guard lock(mutex);
    for (const Line& line : captured) {
        if (line.level == level && line.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

HttpReply exchangeOnce(const std::string& socketName, const std::string& target, const std::string& body,
                       std::vector<int>* interim)
{
    RawClient client(socketName);
    if (!client.send((body.empty() ? "GET " : "POST ") + target + " HTTP/1.1\r\nHost: phone\r\nContent-Length: "
                     + std::to_string(body.size()) + "\r\n\r\n" + body))
        return HttpReply{};
    for (;;) {
        const std::optional<HttpReply> reply = client.readReply();
        if (!reply)
            return HttpReply{};
        if (reply->status >= 200)
            return *reply;
        if (interim)
            interim->push_back(reply->status);
    }
}

bool waitTransactionEnded(const std::string& socketName, const std::string& service, const std::string& uuid,
                          std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        const HttpReply reply = exchangeOnce(socketName, "/" + service + "/getUUIDOfCurrentAsyncTransaction");
        if (reply.status == 200 && reply.body != uuid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace tervane_test
