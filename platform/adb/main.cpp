// The fake adb: the client, and with "--fake-adb-daemon" its server. See
// FakeAdb.md.
#include "AdbDaemon.h"
#include "AdbWire.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
const char* const kDaemonFlag = "--fake-adb-daemon";

std::string selfPath()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).string();
}

int serverPort()
{
    const char* text = std::getenv("ANDROID_ADB_SERVER_PORT");
    if (text && *text) {
        const int port = std::atoi(text);
        if (port > 0 && port <= 65535)
            return port;
    }
    return 5037;
}

void say(int fd, const std::string& text)
{
    (void)!::write(fd, text.data(), text.size());
}

// Starts the daemon detached (its own session, stdio on /dev/null) and
// waits until it accepts connections.
bool startDaemon(const std::string& stateFolder, int port)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
        const std::string self = selfPath();
        const std::string portText = std::to_string(port);
        ::execl(self.c_str(), self.c_str(), kDaemonFlag, portText.c_str(), stateFolder.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const int fd = fakeadb::connectLoopback(port);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int connectOrStart(const std::string& stateFolder, int port)
{
    int fd = fakeadb::connectLoopback(port);
    if (fd >= 0)
        return fd;
    const std::string at = "tcp:" + std::to_string(port);
    say(STDERR_FILENO, "* daemon not running; starting now at " + at + "\n");
    if (!startDaemon(stateFolder, port)) {
        say(STDERR_FILENO, "* failed to start daemon\nadb: cannot connect to daemon\n");
        return -1;
    }
    say(STDERR_FILENO, "* daemon started successfully\n");
    return fakeadb::connectLoopback(port);
}

int runClient(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    const char* state = std::getenv("FAKE_ADB_STATE");
    if (!state || !*state) {
        say(STDERR_FILENO, "fake adb: FAKE_ADB_STATE names no state folder\n");
        return 1;
    }
    const std::string stateFolder = fs::absolute(state).string();
    int port = serverPort();
    std::string serial;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-s" && i + 1 < argc)
            serial = argv[++i];
        else if (option == "-P" && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else
            break;
    }
    std::vector<std::string> command(argv + i, argv + argc);
    if (command.empty()) {
        say(STDERR_FILENO, "adb: usage: no command\n");
        return 1;
    }
    const std::string& verb = command[0];
    if (verb == "kill-server") {
        const int fd = fakeadb::connectLoopback(port);
        if (fd < 0) {
            say(STDERR_FILENO, "cannot connect to daemon at tcp:" + std::to_string(port) + ": Connection refused\n");
            return 0;
        }
        fakeadb::sendRequest(fd, {serial, verb});
        fakeadb::receiveFrame(fd);
        ::close(fd);
        // Debian's adb says this when the server closes before answering.
        say(STDERR_FILENO, "error: protocol fault (couldn't read status): Success\n");
        return 0;
    }
    if (verb == "install") {
        bool hasPackage = false;
        for (size_t k = 1; k < command.size(); ++k) {
            if (command[k].size() > 4 && command[k].compare(command[k].size() - 4, 4, ".apk") == 0) {
                command[k] = fs::absolute(command[k]).string();
                hasPackage = true;
            }
        }
        if (!hasPackage) {
            say(STDERR_FILENO, "adb: need APK file on command line\n");
            return 1;
        }
    }
    if (verb == "pull" && command.size() > 2)
        command.back() = fs::absolute(command.back()).string();
    const int fd = connectOrStart(stateFolder, port);
    if (fd < 0)
        return 1;
    if (verb == "start-server") {
        ::close(fd);
        return 0;
    }
    std::vector<std::string> request = {serial};
    request.insert(request.end(), command.begin(), command.end());
    if (!fakeadb::sendRequest(fd, request)) {
        ::close(fd);
        return 1;
    }
    int status = 1;
    while (const auto frame = fakeadb::receiveFrame(fd)) {
        if (frame->first == fakeadb::Frame::Output)
            say(STDOUT_FILENO, frame->second);
        else if (frame->first == fakeadb::Frame::Error)
            say(STDERR_FILENO, frame->second);
        else {
            status = std::atoi(frame->second.c_str());
            break;
        }
    }
    ::close(fd);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kDaemonFlag) == 0) {
        fakeadb::AdbDaemon daemon(argv[3], std::atoi(argv[2]), fs::path(selfPath()).parent_path().string());
        return daemon.run();
    }
    return runClient(argc, argv);
}
