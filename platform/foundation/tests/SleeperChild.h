#pragma once
// What the process and lock tests start: the sleeper as a child of the
// test's own, and copies of it under names no other test uses.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sleepertest {

using namespace std::chrono_literals;

// A child started with posix_spawn, which the thread sanitizer follows (a
// QProcess child starts in a way it does not), reaped by the test.
class Child
{
public:
    Child() = default;
    ~Child()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(pid_t(m_pid), SIGKILL);
            waitForFinished(10000);
        }
        if (m_output >= 0)
            close(m_output);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Started, with its signal handling set up (it printed "ready").
    void start(const QString& program, const QStringList& arguments)
    {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<QByteArray> words{QFile::encodeName(program)};
        for (const QString& argument : arguments)
            words.push_back(argument.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_output = fds[0];
        ASSERT_EQ(failed, 0);
        m_pid = pid;
        pollfd p{m_output, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 10000), 1);
        char line[16] = {};
        ASSERT_GT(read(m_output, line, sizeof line - 1), 0);
        ASSERT_EQ(QByteArray(line).trimmed(), "ready");
    }
    qint64 processId() const { return m_pid; }

    // Reaps it when it ended within the time.
    bool waitForFinished(int milliseconds)
    {
        for (int waited = 0;; waited += 5) {
            int status = 0;
            if (m_reaped || waitpid(pid_t(m_pid), &status, WNOHANG) == pid_t(m_pid))
                return m_reaped = true;
            if (waited >= milliseconds)
                return false;
            std::this_thread::sleep_for(5ms);
        }
    }

private:
    qint64 m_pid = -1;
    int m_output = -1;
    bool m_reaped = false;
};

// A copy of the sleeper under a name no other test uses, in a folder anyone
// may read (for the other user's copy).
class SleeperCopy
{
public:
    SleeperCopy()
    {
        m_name = QStringLiteral("obl-sleeper-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        m_path = QDir(m_folder.path()).filePath(m_name);
        QFile::copy(QStringLiteral(FOUNDATION_TEST_SLEEPER), m_path);
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                         | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(m_folder.path(), all);
        QFile::setPermissions(m_path, all);
    }
    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_name;
    QString m_path;
};

} // namespace sleepertest
