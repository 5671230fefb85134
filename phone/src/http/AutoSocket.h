#pragma once
// Descriptors closed when their owner goes away.
#include <boost/noncopyable.hpp>

namespace com_pavex_ruv::http {

class AutoSocket : private boost::noncopyable {
public:
    explicit AutoSocket(int fd = -1) : fd(fd) {}
    virtual ~AutoSocket();

    int get() const { return fd; }

private:
    int fd;
};

// A pipe: read end first, write end second.
class AutoPipe : private boost::noncopyable {
public:
    AutoPipe(int readFd, int writeFd) : readFd(readFd), writeFd(writeFd) {}
    ~AutoPipe();

    int readEnd() const { return readFd; }
    int writeEnd() const { return writeFd; }

private:
    int readFd;
    int writeFd;
};

} // namespace com_pavex_ruv::http
