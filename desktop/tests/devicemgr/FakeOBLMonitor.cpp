// A stand-in for the USB monitor program: holds its session's lock, as the
// program does (a second one in the session leaves with 255), and runs until
// SIGTERM or SIGINT, when it lets the lock go. With --namesake it is only a
// program of the same name: it takes no lock and runs until it is signalled.
#include "OBLMonitorProgram.h"
#include "OBLSessionLock.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--namesake") == 0) {
        for (;;)
            pause();
    }
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    sigprocmask(SIG_BLOCK, &quit, nullptr);
    OBLSessionLock instance(OBLMonitorProgram::lockName);
    if (!instance.tryLock())
        return 255;
    int signal = 0;
    sigwait(&quit, &signal);
    return 0;
}
