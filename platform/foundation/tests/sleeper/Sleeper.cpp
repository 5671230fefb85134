// A process for the process tests to find and end: prints "ready" once its
// signal handling is set up, then waits (at most a minute, so that none is
// ever left behind). --ignore-term: SIGTERM is ignored. --lock NAME: it
// holds the session's lock of that name first ("refused" and 255 when a
// running program holds it).
#include "OBLSessionLock.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

int main(int argc, char** argv)
{
    std::unique_ptr<OBLSessionLock> lock;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ignore-term") == 0)
            std::signal(SIGTERM, SIG_IGN);
        if (std::strcmp(argv[i], "--lock") == 0 && i + 1 < argc) {
            lock = std::make_unique<OBLSessionLock>(QString::fromLocal8Bit(argv[++i]));
            if (!lock->tryLock()) {
                std::printf("refused\n");
                return 255;
            }
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int second = 0; second < 60; ++second)
        sleep(1);
    return 0;
}
