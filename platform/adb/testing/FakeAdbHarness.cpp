#include "FakeAdbHarness.h"

#include "zuza/system/PhoneRoot.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fakeadb_test {

namespace fs = std::filesystem;

namespace {

bool writeEntries(const std::string& path, const std::map<std::string, std::string>& values)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const auto& [key, value] : values)
            file << key << '=' << value << '\n';
        if (!file.flush())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Reads both pipes to their end without letting either fill up.
void drain(int out, int err, std::string& outText, std::string& errText)
{
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? outText : errText).append(buffer, size_t(got));
            }
        }
    }
}

} // namespace

std::string FakeAdbHarness::program()
{
    return FAKE_ADB_PROGRAM;
}

int FakeAdbHarness::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

PortReservation::PortReservation() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    const int on = 1;
    ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

PortReservation::~PortReservation()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

LocalPortRange::LocalPortRange()
{
    // The framework's tables reserve blocks of 64 from 9999 up, the first
    // free one first, under locks of these names: a range is one of those
    // blocks, picked at random above the first few, so that a program's
    // table and a test's range never overlap. Forwards stay below 20000.
    constexpr int grid = 9999;
    constexpr int lowest = grid + 4 * size;
    constexpr int ranges = (20000 - lowest) / size;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(0, ranges - 1);
    for (int attempt = 0; attempt < 200 && m_first == 0; ++attempt) {
        const int first = lowest + pick(random) * size;
        const int lock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "orbilo-local-ports-" + std::to_string(first);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (::bind(lock, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            ::close(lock);
            continue;
        }
        bool quiet = true;
        for (int port = first; quiet && port < first + size; ++port)
            quiet = !FakeAdbHarness::portOpen(port);
        if (!quiet) {
            ::close(lock);
            continue;
        }
        m_lock = lock;
        m_first = first;
    }
}

LocalPortRange::~LocalPortRange()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

bool FakeAdbHarness::portOpen(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

bool FakeAdbHarness::portClosesWithin(int port, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (portOpen(port)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

FakeAdbHarness::FakeAdbHarness() : m_port(m_serverPort.port())
{
    std::string pattern = (fs::temp_directory_path() / "fake-adb-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        m_folder = pattern;
    m_state = m_folder + "/state";
    fs::create_directories(m_state + "/devices");
}

FakeAdbHarness::~FakeAdbHarness()
{
    run({"kill-server"});
    // A later harness (or none) decides the range of the tables made after this.
    const char* range = std::getenv("CONDUO_FIRST_LOCAL_PORT");
    if (range && m_localPorts.firstPort() > 0 && std::to_string(m_localPorts.firstPort()) == range)
        ::unsetenv("CONDUO_FIRST_LOCAL_PORT");
    if (m_folder.empty())
        return;
    // The daemon and the phone programs it started may still be ending and
    // writing into the folder: try again for a while before giving up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::error_code error;
        fs::remove_all(m_folder, error);
        if (!error && !fs::exists(m_folder, error))
            return;
        ::usleep(50'000);
    }
}

void FakeAdbHarness::exportEnvironment() const
{
    ::setenv("FAKE_ADB_STATE", m_state.c_str(), 1);
    ::setenv("ANDROID_ADB_SERVER_PORT", std::to_string(m_port).c_str(), 1);
    if (m_localPorts.firstPort() > 0)
        ::setenv("CONDUO_FIRST_LOCAL_PORT", std::to_string(m_localPorts.firstPort()).c_str(), 1);
}

std::string FakeAdbHarness::makePhoneRoot(const std::string& name,
                                          const std::map<std::string, std::string>& buildProperties)
{
    const std::string root = m_folder + "/" + name;
    std::string error;
    if (!zuza::system::PhoneRoot::open(root, error))
        return {};
    zuza::system::PhoneRoot::close();
    if (!buildProperties.empty()) {
        std::ofstream file(root + "/system/build.prop", std::ios::app);
        for (const auto& [key, value] : buildProperties)
            file << key << '=' << value << '\n';
    }
    return root;
}

bool FakeAdbHarness::plug(const std::string& serial, const std::string& phoneRoot, const std::string& socket,
                          const std::string& state, const std::map<std::string, std::string>& extra)
{
    std::map<std::string, std::string> values = extra;
    values["root"] = phoneRoot;
    values["socket"] = socket;
    values["state"] = state;
    m_devices[serial] = values;
    return writeEntries(m_state + "/devices/" + serial, values);
}

bool FakeAdbHarness::setState(const std::string& serial, const std::string& state)
{
    auto& values = m_devices[serial];
    values["state"] = state;
    return writeEntries(m_state + "/devices/" + serial, values);
}

void FakeAdbHarness::unplug(const std::string& serial)
{
    m_devices.erase(serial);
    std::error_code ignored;
    fs::remove(m_state + "/devices/" + serial, ignored);
}

FakeAdbHarness::Result FakeAdbHarness::run(const std::vector<std::string>& arguments) const
{
    Result result;
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    std::vector<std::string> argv = {program()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    std::vector<std::string> variables = {"FAKE_ADB_STATE=" + m_state,
                                          "ANDROID_ADB_SERVER_PORT=" + std::to_string(m_port)};
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("FAKE_ADB_STATE=", 0) != 0 && text.rfind("ANDROID_ADB_SERVER_PORT=", 0) != 0)
            environment.push_back(*entry);
    }
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t child = -1;
    const int failed = posix_spawn(&child, argv[0].c_str(), &actions, nullptr, pointers.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (failed == 0)
        drain(out[0], err[0], result.out, result.err);
    ::close(out[0]);
    ::close(err[0]);
    if (failed != 0)
        return result;
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace fakeadb_test
