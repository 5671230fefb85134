#pragma once
// Descriptors and the few socket calls of the host program.
#include <cstdint>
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
// A connected (blocking) stream socket, or an empty descriptor.
UniqueFd connectAbstract(const std::string& name);
// Only "127.0.0.1:PORT" is accepted: the bridge never listens elsewhere.
bool parseLoopbackAddress(const std::string& text, uint16_t& port, std::string& error);
// A listening TCP socket on 127.0.0.1 (non-blocking); boundPort is the port
// it got (the same unless 0 was asked for).
UniqueFd listenLoopback(uint16_t port, uint16_t& boundPort, std::string& error);
// The peer runs as this process's user or as root.
bool peerIsTrusted(int fd);
bool setNonBlocking(int fd);

} // namespace zuza::host
