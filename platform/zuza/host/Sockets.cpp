#include "Sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zuza::host {

namespace {

socklen_t abstractAddress(const std::string& name, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

} // namespace

void UniqueFd::reset(int newFd)
{
    if (fd >= 0)
        ::close(fd);
    fd = newFd;
}

bool WakePipe::open()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readFd.reset(fds[0]);
    writeFd.reset(fds[1]);
    return true;
}

void WakePipe::wake()
{
    const char byte = 'w';
    // Non-blocking: a full pipe means the loop wakes anyway.
    [[maybe_unused]] const ssize_t written = ::write(writeFd.get(), &byte, 1);
}

void WakePipe::drain()
{
    char bytes[64];
    while (::read(readFd.get(), bytes, sizeof bytes) > 0) {
    }
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

UniqueFd listenAbstract(const std::string& name, std::string& error)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address;
    const socklen_t length = abstractAddress(name, address);
    if (!fd || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0
        || ::listen(fd.get(), 16) != 0) {
        error = "cannot listen on @" + name + ": " + std::strerror(errno);
        return {};
    }
    return fd;
}

UniqueFd connectAbstract(const std::string& name)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address;
    const socklen_t length = abstractAddress(name, address);
    if (!fd || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return {};
    return fd;
}

bool parseLoopbackAddress(const std::string& text, uint16_t& port, std::string& error)
{
    const std::string host = "127.0.0.1:";
    if (text.rfind(host, 0) != 0) {
        error = "the bridge listens on 127.0.0.1 only (--tcp 127.0.0.1:PORT), not on " + text;
        return false;
    }
    const std::string number = text.substr(host.size());
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(number.c_str(), &end, 10);
    if (number.empty() || errno != 0 || *end != '\0' || value > 65535 || number[0] == '-' || number[0] == '+') {
        error = "not a port: " + number;
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

UniqueFd listenLoopback(uint16_t port, uint16_t& boundPort, std::string& error)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!fd || ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd.get(), 64) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return {};
    }
    socklen_t length = sizeof address;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return fd;
}

bool peerIsTrusted(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid() || credentials.uid == 0;
}

} // namespace zuza::host
