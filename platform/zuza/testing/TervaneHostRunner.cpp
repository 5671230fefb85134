#include "TervaneHostRunner.h"

#include <zuza/system/PhoneRoot.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

namespace {

using Clock = std::chrono::steady_clock;

// The phone-path aliases the stand-in maps (PhoneRoot.md); enough for
// hostPath() while no root is open.
std::string canonicalPhonePath(const std::string& phonePath)
{
    const std::pair<const char*, const char*> aliases[] = {
        {"/mnt/sdcard2", "/storage/sdcard1"},
        {"/mnt/sdcard", "/storage/emulated/0"},
        {"/sdcard", "/storage/emulated/0"},
    };
    for (const auto& [alias, target] : aliases) {
        const std::string prefix(alias);
        if (phonePath == prefix || phonePath.rfind(prefix + "/", 0) == 0)
            return target + phonePath.substr(prefix.size());
    }
    return phonePath;
}

} // namespace

int TervaneHostRunner::patienceSeconds()
{
    // A host under a sanitizer starts and stops several times slower.
    return 60;
}

TervaneHostRunner::TervaneHostRunner(std::vector<std::string> extraArguments) : arguments(std::move(extraArguments))
{
    static std::atomic<int> counter{0};
    std::string pattern = (fs::temp_directory_path() / "tervane-host-runner-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        folder = pattern;
    root = folder + "/phone-root";
    socket = "tervane-host-runner-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

TervaneHostRunner::~TervaneHostRunner()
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

bool TervaneHostRunner::seed(const std::function<bool()>& seeding, std::string* error)
{
    std::string reason;
    if (!zuza::system::PhoneRoot::open(root, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const bool done = !seeding || seeding();
    zuza::system::PhoneRoot::close();
    if (!done && error)
        *error = "the seeding failed";
    seeded = seeded || done;
    return done;
}

std::string TervaneHostRunner::hostPath(const std::string& phonePath) const
{
    return root + canonicalPhonePath(phonePath);
}

bool TervaneHostRunner::writePhoneFile(const std::string& phonePath, const std::string& bytes)
{
    if (!seeded && !seed())
        return false;
    const fs::path path = hostPath(phonePath);
    std::error_code failure;
    fs::create_directories(path.parent_path(), failure);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

bool TervaneHostRunner::start()
{
    if (!seeded && !seed())
        return false;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    std::vector<std::string> argv = {TERVANE_HOST_PROGRAM, "--phone-root", root, "--socket", socket,
                                     "--tcp",             "127.0.0.1:0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const std::string logPath = folder + "/host.log";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int failed = posix_spawn(&child, TERVANE_HOST_PROGRAM, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    output = pipeFds[0];
    if (failed != 0) {
        child = -1;
        return false;
    }
    const std::optional<std::string> bridge = waitForLine("bridge on 127.0.0.1:");
    if (!bridge)
        return false;
    bridgePort = std::atoi(bridge->c_str());
    return bridgePort > 0 && waitForLine("serving on @").has_value();
}

std::string TervaneHostRunner::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(bridgePort);
}

bool TervaneHostRunner::readLine(std::string& line, int deadlineSeconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(deadlineSeconds);
    for (;;) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            lines.push_back(line);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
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

std::optional<std::string> TervaneHostRunner::waitForLine(const std::string& prefix)
{
    const std::string full = "tervane-host: " + prefix;
    std::string line;
    while (readLine(line, patienceSeconds())) {
        if (line.rfind(full, 0) == 0)
            return line.substr(full.size());
    }
    return std::nullopt;
}

std::string TervaneHostRunner::control(const std::string& command)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = socket + ".control";
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        timeval wait{patienceSeconds(), 0};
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

std::optional<int> TervaneHostRunner::stop()
{
    if (child > 0 && !exitCode)
        ::kill(child, SIGTERM);
    return waitExit();
}

std::optional<int> TervaneHostRunner::waitExit()
{
    if (exitCode || child <= 0)
        return exitCode;
    std::string line;
    while (readLine(line, patienceSeconds())) {
    }
    const auto deadline = Clock::now() + std::chrono::seconds(patienceSeconds());
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode;
        }
        ::poll(nullptr, 0, 5);
    }
    return std::nullopt;
}

std::string TervaneHostRunner::log() const
{
    std::ifstream in(folder + "/host.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long TervaneHostRunner::peakKilobytes() const
{
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace zuza_test
