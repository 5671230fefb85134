#pragma once
// A tervane-host child process on a phone root of its own (a temporary
// folder) and a socket name of its own, for tests that drive the whole
// platform from outside, as a desktop would.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tervane_test {

class HostProcess {
public:
    explicit HostProcess(std::vector<std::string> extraArguments = {});
    // Kills the host if it still runs and removes its folder.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Adds "NAME=value" to the host's environment (before start).
    void addEnvironment(const std::string& entry) { environment.push_back(entry); }

    // Starts the host and waits until it serves (true) or ended (false).
    bool start();
    // Starts the host and waits for it to end; its exit code.
    std::optional<int> startAndWaitExit();

    // One command of the control channel and its answer line.
    std::string control(const std::string& command);
    void sendSignal(int signal);
    // The exit code; empty when the host did not end within the patience.
    std::optional<int> waitExit();

    // The next standard-output line that starts with the prefix (the
    // prefix removed); empty when none came.
    std::optional<std::string> waitForLine(const std::string& prefix);
    // Every standard-output line read so far.
    const std::vector<std::string>& outputLines() const { return lines; }
    // What the host logged (its standard error).
    std::string log() const;

    pid_t pid() const { return child; }
    const std::string& socketName() const { return socket; }
    const std::string& phoneRoot() const { return root; }
    // From /proc/<pid>/status and /proc/<pid>/task.
    long residentKilobytes() const;
    int threadCount() const;

    static std::chrono::seconds patience();

private:
    bool launch();
    bool readLine(std::string& line, std::chrono::steady_clock::time_point deadline);

    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string folder;
    std::string root;
    std::string socket;
    pid_t child = -1;
    int output = -1;
    std::string pending;
    std::vector<std::string> lines;
    std::optional<int> exitCode;
};

// The program's path (a compile definition of the test build).
const char* hostProgram();

} // namespace tervane_test
