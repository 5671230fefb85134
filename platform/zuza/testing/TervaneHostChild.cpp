#include "TervaneHostChild.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zuza_test {

namespace fs = std::filesystem;

std::chrono::seconds TervaneHostChild::patience()
{
    // A host under a sanitizer starts and stops several times slower, and
    // one winding down a large transfer on a machine loaded by other work
    // took over a minute to stop.
    return std::chrono::seconds(120);
}

TervaneHostChild::TervaneHostChild(const std::string& namePrefix, std::vector<std::string> extraArguments)
    : arguments(std::move(extraArguments))
{
    static std::atomic<int> counter{0};
    std::string pattern = (fs::temp_directory_path() / (namePrefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()))
        folder = pattern;
    root = folder + "/phone-root";
    socket = namePrefix + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

TervaneHostChild::~TervaneHostChild()
{
    if (child > 0 && !exitCode) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    if (output >= 0)
        ::close(output);
    std::error_code ignored;
    if (!folder.empty())
        fs::remove_all(folder, ignored);
}

bool TervaneHostChild::launch()
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> argv = {TERVANE_HOST_PROGRAM, "--phone-root", root, "--socket", socket};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // prlimit runs the host in its own process: the child is the host.
    const std::string limit = std::to_string(openFilesLimit);
    if (openFilesLimit > 0)
        argv.insert(argv.begin(), {"/usr/bin/prlimit", "--nofile=" + limit + ":" + limit, "--"});
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    std::vector<char*> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.push_back(*entry);
    for (std::string& entry : environment)
        variables.push_back(entry.data());
    variables.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const std::string logPath = folder + "/host.log";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int failed = posix_spawn(&child, pointers[0], &actions, nullptr, pointers.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output = pipeFds[0];
    if (failed != 0) {
        child = -1;
        return false;
    }
    return true;
}

bool TervaneHostChild::readLine(std::string& line, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            lines.push_back(line);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output < 0)
            return false;
        pollfd fd{output, POLLIN, 0};
        if (::poll(&fd, 1, int(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t received = ::read(output, buffer, sizeof buffer);
        if (received <= 0)
            return false;
        pending.append(buffer, size_t(received));
    }
}

std::optional<std::string> TervaneHostChild::waitForLine(const std::string& prefix)
{
    const auto deadline = std::chrono::steady_clock::now() + patience();
    const std::string full = "tervane-host: " + prefix;
    std::string line;
    while (readLine(line, deadline)) {
        if (line.rfind(full, 0) == 0)
            return line.substr(full.size());
    }
    return std::nullopt;
}

std::string TervaneHostChild::control(const std::string& command)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = socket + ".control";
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        timeval wait{patience().count(), 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        const std::string line = command + "\n";
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size())) {
            char c;
            while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
                answer += c;
        }
    }
    ::close(fd);
    return answer;
}

void TervaneHostChild::sendSignal(int signal)
{
    if (child > 0 && !exitCode)
        ::kill(child, signal);
}

std::optional<int> TervaneHostChild::waitExit()
{
    if (exitCode || child <= 0)
        return exitCode;
    // Read what the host says until it closes its output, then reap it.
    const auto deadline = std::chrono::steady_clock::now() + patience();
    std::string line;
    while (readLine(line, deadline)) {
    }
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode;
        }
        ::poll(nullptr, 0, 5);
    }
    return std::nullopt;
}

std::string TervaneHostChild::log() const
{
    std::ifstream in(folder + "/host.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long TervaneHostChild::statusKilobytes(const std::string& field) const
{
    const std::string key = field + ":";
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return -1;
}

int TervaneHostChild::threadCount() const
{
    std::error_code error;
    int count = 0;
    for (fs::directory_iterator entry("/proc/" + std::to_string(child) + "/task", error), end; !error && entry != end;
         entry.increment(error))
        ++count;
    return count;
}

} // namespace zuza_test
