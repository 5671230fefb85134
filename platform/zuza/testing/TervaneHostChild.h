#pragma once
// A tervane-host child process on a phone root of its own (a folder under a
// temporary one) and a socket name of its own: spawned with its standard
// output piped back and its standard error logged to a file, its output
// lines read, its control channel reached and its exit reaped. What the host
// runners of the phone tests and of the tests beside the host share.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zuza_test {

class TervaneHostChild
{
public:
    // The temporary folder and the socket are named after namePrefix; the
    // arguments follow "--phone-root" and "--socket" on the command line.
    TervaneHostChild(const std::string& namePrefix, std::vector<std::string> arguments);
    // Kills the host if it still runs and removes its folder.
    ~TervaneHostChild();
    TervaneHostChild(const TervaneHostChild&) = delete;
    TervaneHostChild& operator=(const TervaneHostChild&) = delete;

    // Adds "NAME=value" to the host's environment (before launch).
    void addEnvironment(const std::string& entry) { environment.push_back(entry); }
    // Starts the host with this limit of open files, soft and hard, as a
    // phone has (before launch; through util-linux's prlimit).
    void limitOpenFiles(unsigned long limit) { openFilesLimit = limit; }

    // Spawns the host without waiting for it; false when it could not be.
    bool launch();

    // One command of the control channel and its answer line.
    std::string control(const std::string& command);
    void sendSignal(int signal);
    // The exit code; empty when the host did not end within the patience.
    std::optional<int> waitExit();

    // The next standard-output line that starts with "tervane-host: " and
    // the prefix (both removed); empty when none came.
    std::optional<std::string> waitForLine(const std::string& prefix);
    // Every standard-output line read so far.
    const std::vector<std::string>& outputLines() const { return lines; }
    // What the host logged (its standard error).
    std::string log() const;

    pid_t pid() const { return child; }
    const std::string& socketName() const { return socket; }
    const std::string& phoneRoot() const { return root; }
    // A kilobyte field of /proc/<pid>/status ("VmRSS"); -1 when absent.
    long statusKilobytes(const std::string& field) const;
    // The entries of /proc/<pid>/task.
    int threadCount() const;

    // The longest wait for the host (longer under a sanitizer).
    static std::chrono::seconds patience();

private:
    bool readLine(std::string& line, std::chrono::steady_clock::time_point deadline);

    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    unsigned long openFilesLimit = 0;
    std::string folder;
    std::string root;
    std::string socket;
    pid_t child = -1;
    int output = -1;
    std::string pending;
    std::vector<std::string> lines;
    std::optional<int> exitCode;
};

} // namespace zuza_test
