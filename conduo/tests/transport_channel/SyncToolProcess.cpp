#include "SyncToolProcess.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

SyncToolProcess::SyncToolProcess()
{
    static std::atomic<int> serial{0};
    m_socket = "orbilo_synctool_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    QDir(m_root.path()).mkpath(QStringLiteral("data/telephony"));
    QFile prop(m_root.filePath(QStringLiteral("data/telephony/telephony.prop")));
    if (prop.open(QIODevice::WriteOnly))
        prop.write(QByteArray("device_id=") + imei + "\n");
}

SyncToolProcess::~SyncToolProcess()
{
    stop();
}

bool SyncToolProcess::stop()
{
    if (m_child <= 0)
        return false;
    const pid_t child = m_child;
    m_child = -1;
    ::kill(child, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(child, nullptr, WNOHANG) == child)
            return true;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return true;
}

bool SyncToolProcess::start()
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return false;
    const std::string root = m_root.path().toStdString();
    std::vector<std::string> arguments{FAKE_SYNCTOOL_PATH, "--phone-root", root, "--socket", m_socket};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int failed = posix_spawn(&m_child, FAKE_SYNCTOOL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
        m_child = -1;
        ::close(out[0]);
        return false;
    }
    // "fake-synctool: ready" once it listens.
    std::string line;
    char c;
    pollfd readable{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&readable, 1, 10000) == 1 && ::read(out[0], &c, 1) == 1)
        line += c;
    ::close(out[0]);
    return line.rfind("fake-synctool: ready", 0) == 0;
}

std::string SyncToolProcess::portSocket(int port) const
{
    return m_socket + ".tcp" + std::to_string(port);
}

std::string SyncToolProcess::control(const std::string& command) const
{
    const std::string name = m_socket + ".synctool";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    std::string answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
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
