// Processes: found by exact executable name, ended (SIGKILL after the limit
// for one that ignores SIGTERM), and never another user's.
#include "OBLMainThread.h"
#include "OBLManualClock.h"
#include "OBLProcesses.h"
#include "OBLSingleton.h"
#include "SleeperChild.h"

#include <QStandardPaths>

using namespace std::chrono_literals;
using sleepertest::Child;
using sleepertest::SleeperCopy;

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
