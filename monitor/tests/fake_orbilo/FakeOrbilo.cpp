// The desktop application as the relaunch sees it: a program at a path of
// its own that notes in the file named by OBLMONITOR_FAKE_ORBILO_LOG when it
// starts and when it is asked to quit. It ends on SIGTERM, or with
// --ignore-term stays (an application busy with a flash); it never outlives
// a minute, so that none is left behind.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

int logFile = -1;
volatile sig_atomic_t ignoreTerm = 0;

void note(const char* text)
{
    if (logFile >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(logFile, text, std::strlen(text));
    }
}

void onTerm(int)
{
    note("term\n");
    if (!ignoreTerm)
        ::_exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ignore-term") == 0)
            ignoreTerm = 1;
    }
    if (const char* path = std::getenv("OBLMONITOR_FAKE_ORBILO_LOG"))
        logFile = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    std::signal(SIGTERM, onTerm);
    note("started\n");
    std::printf("ready\n");
    std::fflush(stdout);
    for (int second = 0; second < 60; ++second)
        ::sleep(1);
    return 0;
}
