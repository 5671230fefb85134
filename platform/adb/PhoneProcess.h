#pragma once
// A program that runs "on the phone" (tervane-host, the sync tool), started
// and owned by the daemon: its output goes to a log file, and destroying the
// object ends it (SIGTERM, then SIGKILL after a grace period) and reaps it.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fakeadb {

class PhoneProcess
{
public:
    // Starts program with the arguments; running() tells whether it did.
    PhoneProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& logPath);
    ~PhoneProcess();
    PhoneProcess(const PhoneProcess&) = delete;
    PhoneProcess& operator=(const PhoneProcess&) = delete;

    // Still running (reaps it once it has ended).
    bool running();
    pid_t pid() const { return m_pid; }
    // Waits until the abstract socket listens; false when the process ended
    // or the limit passed first.
    bool waitUntilListening(const std::string& socketName, std::chrono::milliseconds limit);

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

} // namespace fakeadb
