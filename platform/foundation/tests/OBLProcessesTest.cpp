// Processes: found by exact executable name, ended (SIGKILL after the limit
// for one that ignores SIGTERM), and never another user's.
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLProcesses.h"
#include "OBLSingleton.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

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

} // namespace

TEST(foundationOBLProcesses, childIsFoundByNameAndEnded)
{
    SleeperCopy sleeper;
    Child plain;
    Child stubborn;
    plain.start(sleeper.path(), {});
    stubborn.start(sleeper.path(), {QStringLiteral("--ignore-term")});

    const QList<qint64> found = OBLProcesses::processesNamed(sleeper.name());
    EXPECT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains(plain.processId()));
    EXPECT_TRUE(found.contains(stubborn.processId()));
    EXPECT_EQ(OBLProcesses::processesNamed(sleeper.path()).size(), 2);
    // Exact names only: a prefix or the shortened process name does not match.
    EXPECT_TRUE(OBLProcesses::processesNamed(sleeper.name().left(15)).isEmpty());
    EXPECT_TRUE(OBLProcesses::processesNamed(QStringLiteral("obl-sleeper-")).isEmpty());

    EXPECT_TRUE(OBLProcesses::terminate(plain.processId(), 10s));
    EXPECT_TRUE(plain.waitForFinished(10000));

    // SIGTERM is ignored; SIGKILL comes only once the limit has passed on the clock.
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    std::atomic<int> ended{-1};
    std::thread terminator([&] { ended = OBLProcesses::terminate(stubborn.processId(), 30s) ? 1 : 0; });
    EXPECT_FALSE(stubborn.waitForFinished(200));
    EXPECT_EQ(ended.load(), -1);
    clock->advance(30s);
    terminator.join();
    EXPECT_EQ(ended.load(), 1);
    EXPECT_TRUE(stubborn.waitForFinished(10000));
    EXPECT_FALSE(OBLProcesses::isRunning(sleeper.name()));

    // Nothing there, nothing ended.
    EXPECT_FALSE(OBLProcesses::terminate(plain.processId(), 1s));
}

TEST(foundationOBLProcesses, sameNamedProcessOfAnotherUserIsNeitherListedNorSignalled)
{
    if (getuid() != 0)
        GTEST_SKIP() << "starting a process under another uid needs root (setpriv); not running as root";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";

    SleeperCopy sleeper;
    Child other;
    Child own;
    other.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), QStringLiteral("--"), sleeper.path()});
    own.start(sleeper.path(), {});

    EXPECT_EQ(OBLProcesses::processesNamed(sleeper.name()), QList<qint64>{own.processId()});
    EXPECT_EQ(OBLProcesses::terminateAll(sleeper.name(), 10s), 1);
    EXPECT_FALSE(OBLProcesses::terminate(other.processId(), 1s));
    EXPECT_TRUE(own.waitForFinished(10000));
    EXPECT_FALSE(other.waitForFinished(300)); // still running: it was not signalled
}

TEST(foundationOBLProcesses, detachedLaunchIsFoundAndEnded)
{
    SleeperCopy sleeper;
    const qint64 pid = OBLProcesses::launchDetached(sleeper.path(), {});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 1000 && !OBLProcesses::isRunning(sleeper.name()); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(OBLProcesses::processesNamed(sleeper.name()), QList<qint64>{pid});
    EXPECT_TRUE(OBLProcesses::terminate(pid, 10s));
    EXPECT_FALSE(OBLProcesses::isRunning(sleeper.name()));
    EXPECT_EQ(OBLProcesses::launchDetached(QDir(sleeper.path()).filePath(QStringLiteral("missing")), {}), -1);
}
