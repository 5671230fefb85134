#include "AdbWire.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fakeadb {

namespace {
constexpr char kMagic[] = "FAKEADB1\n";
// Longest argument or frame taken from a peer.
constexpr uint32_t kMaxLength = 64u << 20;

bool writeLength(int fd, uint32_t length)
{
    const uint32_t wire = htonl(length);
    return writeAll(fd, reinterpret_cast<const char*>(&wire), sizeof wire);
}

std::optional<uint32_t> readLength(int fd)
{
    uint32_t wire = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&wire), sizeof wire))
        return std::nullopt;
    const uint32_t length = ntohl(wire);
    if (length > kMaxLength)
        return std::nullopt;
    return length;
}
} // namespace

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

bool readAll(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t received = ::recv(fd, data, size, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return false;
        data += received;
        size -= size_t(received);
    }
    return true;
}

bool sendRequest(int fd, const std::vector<std::string>& arguments)
{
    if (!writeAll(fd, kMagic, sizeof kMagic - 1) || !writeLength(fd, uint32_t(arguments.size())))
        return false;
    for (const std::string& argument : arguments) {
        if (!writeLength(fd, uint32_t(argument.size())) || !writeAll(fd, argument.data(), argument.size()))
            return false;
    }
    return true;
}

std::optional<std::vector<std::string>> receiveRequest(int fd)
{
    char magic[sizeof kMagic - 1];
    if (!readAll(fd, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return std::nullopt;
    const auto count = readLength(fd);
    if (!count || *count > 4096)
        return std::nullopt;
    std::vector<std::string> arguments;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto length = readLength(fd);
        if (!length)
            return std::nullopt;
        std::string argument(*length, '\0');
        if (!readAll(fd, argument.data(), argument.size()))
            return std::nullopt;
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

bool sendFrame(int fd, Frame kind, const std::string& payload)
{
    const char k = char(kind);
    return writeAll(fd, &k, 1) && writeLength(fd, uint32_t(payload.size())) &&
           writeAll(fd, payload.data(), payload.size());
}

std::optional<std::pair<Frame, std::string>> receiveFrame(int fd)
{
    char kind = 0;
    if (!readAll(fd, &kind, 1))
        return std::nullopt;
    const auto length = readLength(fd);
    if (!length)
        return std::nullopt;
    std::string payload(*length, '\0');
    if (!readAll(fd, payload.data(), payload.size()))
        return std::nullopt;
    return std::make_pair(Frame(kind), std::move(payload));
}

int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

int listenLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // As adb does: a port in TIME_WAIT after a forward ended can be taken again.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int connectAbstract(const std::string& name)
{
    sockaddr_un address{};
    if (name.empty() || name.size() + 1 > sizeof address.sun_path)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool abstractSocketListening(const std::string& name)
{
    // "Num RefCount Protocol Flags Type St Inode Path": a listener has the
    // accepting flag (0x10000) and state 01 (unconnected).
    std::ifstream table("/proc/net/unix");
    std::string line;
    const std::string wanted = "@" + name;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode, path;
        fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
        if (path == wanted && (std::stoul(flags, nullptr, 16) & 0x10000u) != 0)
            return true;
    }
    return false;
}

} // namespace fakeadb
