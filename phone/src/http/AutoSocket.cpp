#include "AutoSocket.h"

#include <unistd.h>

namespace com_pavex_ruv::http {

AutoSocket::~AutoSocket()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

AutoPipe::~AutoPipe()
{
    if (readFd >= 0)
        ::close(readFd);
    if (writeFd >= 0)
        ::close(writeFd);
}

} // namespace com_pavex_ruv::http
