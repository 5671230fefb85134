// A process for the process tests to find and end: prints "ready" once its
// signal handling is set up, then waits (at most a minute, so that none is
// ever left behind). --ignore-term: SIGTERM is ignored.
#include <csignal>
#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ignore-term") == 0)
            std::signal(SIGTERM, SIG_IGN);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (int second = 0; second < 60; ++second)
        sleep(1);
    return 0;
}
