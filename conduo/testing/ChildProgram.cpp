#include "ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono;

ChildProgram::ChildProgram(QStringList arguments)
    : m_arguments(std::move(arguments))
{
}

ChildProgram::~ChildProgram()
{
    kill();
    closeChannel();
}

bool ChildProgram::start()
{
    if (m_pid > 0 || m_arguments.isEmpty())
        return false;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    std::vector<QByteArray> words;
    for (const QString& argument : std::as_const(m_arguments))
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
        ::close(ends[0]);
        return false;
    }
    m_pid = pid;
    m_channel = ends[0];
    ::fcntl(m_channel, F_SETFL, ::fcntl(m_channel, F_GETFL) | O_NONBLOCK);
    return true;
}

bool ChildProgram::reap(int options)
{
    pid_t reaped;
    do
        reaped = ::waitpid(m_pid, &m_status, options);
    while (reaped < 0 && errno == EINTR);
    if (reaped != m_pid)
        return false;
    m_pid = -1;
    return true;
}

bool ChildProgram::running()
{
    return m_pid > 0 && !reap(WNOHANG);
}

std::optional<int> ChildProgram::waitExit(milliseconds patience)
{
    const auto deadline = steady_clock::now() + patience;
    while (running()) {
        if (steady_clock::now() >= deadline) {
            kill();
            return std::nullopt;
        }
        ::usleep(10000);
    }
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
}

void ChildProgram::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    reap(0);
}

void ChildProgram::closeChannel()
{
    if (m_channel >= 0)
        ::close(m_channel);
    m_channel = -1;
}

bool ChildProgram::write(const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (m_channel >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(m_channel, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        pollfd writable{m_channel, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && ::poll(&writable, 1, 5000) == 1)
            continue;
        return false;
    }
    return sent == bytes.size();
}

QByteArray ChildProgram::output(milliseconds wait)
{
    if (m_channel >= 0) {
        pollfd readable{m_channel, POLLIN, 0};
        ::poll(&readable, 1, int(wait.count()));
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(m_channel, chunk, sizeof chunk);
            if (n > 0) {
                m_output.append(chunk, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // The end of its output: nothing more will come.
            if (n == 0)
                closeChannel();
            break;
        }
    }
    return m_output;
}

bool ChildProgram::waitForOutput(const QByteArray& text, milliseconds patience)
{
    const auto deadline = steady_clock::now() + patience;
    while (!output(milliseconds(50)).contains(text)) {
        if (m_channel < 0 || steady_clock::now() >= deadline)
            return false;
    }
    return true;
}
