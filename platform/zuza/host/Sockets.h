#pragma once
// Descriptors and the few socket calls of the host program.
#include <cstdint>
#include <sys/types.h>
#include <string>
#include <utility>

namespace zuza::host {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd; }
    explicit operator bool() const { return fd >= 0; }
    void reset(int newFd = -1);

private:
    int fd = -1;
};

// A self-pipe that wakes a poll loop.
class WakePipe {
public:
    bool open();
    int readEnd() const { return readFd.get(); }
    void wake();
    void drain();

private:
    UniqueFd readFd;
    UniqueFd writeFd;
};

// A listening stream socket on an abstract local name (non-blocking).
UniqueFd listenAbstract(const std::string& name, std::string& error);
// A connected stream socket, or an empty descriptor (`error`: why). A
// non-blocking connection fails at once (EAGAIN) when the server's queue of
// new clients is full.
UniqueFd connectAbstract(const std::string& name, bool nonBlocking = false, int* error = nullptr);
// Failures that end once a descriptor (or memory) is freed.
bool isDescriptorShortage(int error);
// Only "127.0.0.1:PORT" is accepted: the bridge never listens elsewhere.
bool parseLoopbackAddress(const std::string& text, uint16_t& port, std::string& error);
// A listening TCP socket on 127.0.0.1 (non-blocking); boundPort is the port
// it got (the same unless 0 was asked for).
UniqueFd listenLoopback(uint16_t port, uint16_t& boundPort, std::string& error);
// The user is this process's or root.
bool uidIsTrusted(uid_t uid);
// The peer of a local socket runs as this process's user or as root.
bool peerIsTrusted(int fd);
// The user owning the other end of a TCP connection over the loopback
// interface, asked of the kernel's socket table (sock_diag over netlink);
// false when the kernel does not tell.
bool loopbackPeerUid(int fd, uid_t& uid);
// O_NONBLOCK on (or off) for the descriptor.
bool setNonBlocking(int fd, bool on = true);

} // namespace zuza::host
