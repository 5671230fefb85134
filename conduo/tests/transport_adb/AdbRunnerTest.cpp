// The adb runner against Debian's adb and the fake adb, each on a server port
// of its own with a temporary home.
#include "AdbRunner.h"
#include "DCError.h"
#include "DCLogCapture.h"
#include "FakeAdbHarness.h"
#include "USBScanner.h"

#include "OBLInstantClock.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

using fakeadb_test::FakeAdbHarness;
using namespace std::chrono_literals;

namespace {

const QString debianAdb = QStringLiteral("/usr/bin/adb");

QString fakeAdb()
{
    return QString::fromStdString(FakeAdbHarness::program());
}

// Our children running that executable.
int childrenRunning(const QString& executable)
{
    int count = 0;
    const QString canonical = QFileInfo(executable).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == getpid() &&
            QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)) == canonical)
            ++count;
    }
    return count;
}

class AdbRunnerTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        adb.emplace();
        adb->exportEnvironment();
        useAdb(fakeAdb());
    }
    void TearDown() override
    {
        adb.reset();
        AdbRunner::setDeviceRuv(false);
        OBLHomeTest::TearDown();
    }
    static void useAdb(const QString& path) { AdbRunner::initAdbState(AdbRunner::adbPathAosKey, path); }

    std::optional<FakeAdbHarness> adb;
};

} // namespace

TEST_F(AdbRunnerTest, debianAndFakeAdbAnswerAMissingPhoneAndAServerStartAlike)
{
    for (const QString& executable : {debianAdb, fakeAdb()}) {
        SCOPED_TRACE(executable.toStdString());
        if (!QFileInfo(executable).isExecutable())
            GTEST_SKIP() << "Debian's adb is not installed";
        // A port of its own for each, so the two servers never meet.
        const int port = FakeAdbHarness::freePort();
        qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
        // Debian's server writes its log into the temporary folder: the home's.
        const QByteArray temporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", homePath().toUtf8());
        const auto restore = qScopeGuard([&] { temporary.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", temporary); });
        useAdb(executable);
        USBScanner scanner;
        DCLogCapture log;

        OBLError error;
        AdbRunner::Result notFound = AdbRunner::run({"-s", "NOSUCH", "get-state"}, 0, &error);
        EXPECT_EQ(error.code(), 4);
        EXPECT_EQ(notFound.exitStatus, 1);
        EXPECT_TRUE(AdbRunner::isServerRestarted(notFound.output)) << notFound.output.toStdString();
        EXPECT_TRUE(AdbRunner::isDeviceNotFound(notFound.output));
        EXPECT_FALSE(AdbRunner::isReachable(notFound));
        // The answer naming a missing phone ends the server (kill-server).
        EXPECT_TRUE(FakeAdbHarness::portClosesWithin(port));

        const AdbRunner::Result forward = AdbRunner::run({"-s", "NOSUCH", "forward", "tcp:12345", "tcp:7890"}, 0, &error);
        EXPECT_EQ(forward.exitStatus, 1);
        EXPECT_TRUE(AdbRunner::isDeviceNotFound(forward.output));

        EXPECT_TRUE(scanner.stopADBServer());
        EXPECT_TRUE(scanner.startADBServer());
        EXPECT_TRUE(FakeAdbHarness::portOpen(port));
        EXPECT_TRUE(scanner.restartADBServer()) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(FakeAdbHarness::portOpen(port));
        EXPECT_TRUE(scanner.stopADBServer());
        EXPECT_TRUE(FakeAdbHarness::portClosesWithin(port));
    }
    adb->exportEnvironment();
}

// A program that keeps to its own server (the desktop application does)
// restarts, clears up after a missing phone and, at quit, ends only a server
// its own commands started; one that answered before it first ran adb is the
// user's and keeps running, untouched.
TEST_F(AdbRunnerTest, aProgramKeepingToItsOwnServerEndsOnlyTheServerItStarted)
{
    struct Case
    {
        const char* name;
        bool usersServerFirst;
    };
    for (const Case& c : {Case{"no server before", false}, Case{"the user's server runs", true}}) {
        SCOPED_TRACE(c.name);
        FakeAdbHarness harness;
        harness.exportEnvironment();
        if (c.usersServerFirst) {
            ASSERT_EQ(harness.run({"start-server"}).status, 0);
        }
        AdbRunner::keepToOwnServer(true);
        const auto keepNoMore = qScopeGuard([] { AdbRunner::keepToOwnServer(false); });
        {
            USBScanner scanner;
            EXPECT_TRUE(scanner.restartADBServer());
            EXPECT_TRUE(FakeAdbHarness::portOpen(harness.port()));
            EXPECT_EQ(AdbRunner::serverIsForeign(), c.usersServerFirst);
            EXPECT_EQ(AdbRunner::ownsServer(), !c.usersServerFirst);
            // A missing phone asks for the server's end, and the next command
            // starts it again.
            OBLError error;
            AdbRunner::run({"-s", "NOSUCH", "get-state"}, 0, &error);
            EXPECT_EQ(AdbRunner::run({"devices"}, 0, &error).exitStatus, 0);
            EXPECT_EQ(AdbRunner::ownsServer(), !c.usersServerFirst);
            scanner.stopMonitoring(true); // the quit's
        }
        QFile daemonLog(QString::fromStdString(harness.stateFolder() + "/daemon.log"));
        ASSERT_TRUE(daemonLog.open(QIODevice::ReadOnly));
        const QString served = QString::fromUtf8(daemonLog.readAll());
        if (c.usersServerFirst) {
            EXPECT_TRUE(FakeAdbHarness::portOpen(harness.port()));
            EXPECT_EQ(served.count(QLatin1String("listening on tcp:")), 1) << served.toStdString();
            EXPECT_EQ(served.count(QLatin1String("stopped")), 0) << served.toStdString();
        } else {
            EXPECT_TRUE(FakeAdbHarness::portClosesWithin(harness.port()));
            EXPECT_GE(served.count(QLatin1String("stopped")), 1) << served.toStdString();
            EXPECT_FALSE(AdbRunner::ownsServer());
        }
    }
    adb->exportEnvironment();
}

TEST_F(AdbRunnerTest, aServerWhoseExitHangsIsKilledSoThatANewOneStarts)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    ASSERT_EQ(adb->run({"start-server"}).status, 0);
    const QString hang = QString::fromStdString(adb->stateFolder() + "/kill-server.hang");
    QFile(hang).open(QIODevice::WriteOnly);
    const auto removeHang = qScopeGuard([&] { QFile::remove(hang); });
    DCLogCapture log;
    auto stopping = std::async(std::launch::async, [] { return USBScanner().stopADBServer(); });
    // The runner's 20 s, then its own kill-server's 10 s, pass on the clock.
    while (stopping.wait_for(20ms) != std::future_status::ready)
        clock->advance(1s);
    EXPECT_TRUE(stopping.get());
    EXPECT_TRUE(FakeAdbHarness::portClosesWithin(adb->port()));
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("which holds port %1").arg(adb->port())))
        << log.lines().join('\n').toStdString();
    QFile::remove(hang);
    EXPECT_TRUE(USBScanner().startADBServer());
    EXPECT_TRUE(FakeAdbHarness::portOpen(adb->port()));
}

TEST_F(AdbRunnerTest, outcomesOfTheRunner)
{
    const std::string root = adb->makePhoneRoot("phone");
    adb->plug("SER", root, "runner-" + std::to_string(getpid()));
    std::string big;
    for (int i = 0; big.size() < 96 * 1024; ++i)
        big += "entry " + std::to_string(i) + "\n";
    QDir().mkpath(QString::fromStdString(root + "/storage/emulated/0"));
    QFile file(QString::fromStdString(root + "/storage/emulated/0/big.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(big.data(), qint64(big.size()));
    file.close();

    struct Case
    {
        const char* name;
        QString executable;
        QStringList arguments;
        int errorCode; // -1: none
        bool nullOutput;
        QString output;
    };
    const Case cases[] = {
        {"success", fakeAdb(), {"-s", "SER", "shell", "getprop", "sys.boot_completed"}, -1, false, "1\n"},
        {"64 KiB and more", fakeAdb(), {"-s", "SER", "shell", "cat", "/sdcard/big.txt"}, -1, false,
         QString::fromStdString(big)},
        {"non-zero exit keeps the output", fakeAdb(), {"-s", "SER", "shell", "cat", "/sdcard/none"}, 4, false,
         "cat: /sdcard/none: No such file or directory\n"},
        {"no executable", QStringLiteral("/nonexistent/adb"), {"devices"}, 3, true, {}},
        {"not a program", QStringLiteral("/etc/hostname"), {"devices"}, 3, true, {}},
    };
    adb->run({"start-server"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useAdb(c.executable);
        OBLError error;
        const QString output = AdbRunner::executeAdbTask(c.arguments, 10, &error);
        EXPECT_EQ(isErrorSet(error) ? error.code() : -1, c.errorCode);
        EXPECT_EQ(error.domain(), isErrorSet(error) ? DCDomain : QString());
        EXPECT_EQ(output.isNull(), c.nullOutput);
        if (!c.nullOutput) {
            EXPECT_EQ(output, c.output);
        }
    }
}

TEST_F(AdbRunnerTest, aCommandPastItsDeadlineIsEndedWithCode5)
{
    const std::string root = adb->makePhoneRoot("phone");
    adb->plug("HANG", root, "runner-hang-" + std::to_string(getpid()), "hang");
    adb->run({"start-server"});
    OBLError error;
    const auto started = std::chrono::steady_clock::now();
    const QString output = AdbRunner::executeAdbTask({"-s", "HANG", "get-state"}, 1, &error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_TRUE(output.isNull());
    EXPECT_EQ(error.code(), 5);
    EXPECT_EQ(childrenRunning(fakeAdb()), 0);
    // Asked with an error slot, the runner also stopped the server.
    EXPECT_FALSE(FakeAdbHarness::portOpen(adb->port()));
}

TEST_F(AdbRunnerTest, noTimeOutMeansTwentySecondsOnTheClock)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const std::string root = adb->makePhoneRoot("phone");
    adb->plug("HANG", root, "runner-wait-" + std::to_string(getpid()), "hang");
    adb->run({"start-server"});
    auto running = std::async(std::launch::async, [] {
        OBLError error;
        const QString output = AdbRunner::executeAdbTask({"-s", "HANG", "get-state"}, 0, &error);
        return std::make_pair(output, error.code());
    });
    std::this_thread::sleep_for(300ms);
    clock->advance(19s);
    EXPECT_EQ(running.wait_for(500ms), std::future_status::timeout);
    clock->advance(1s);
    ASSERT_EQ(running.wait_for(20s), std::future_status::ready);
    const auto [output, code] = running.get();
    EXPECT_TRUE(output.isNull());
    EXPECT_EQ(code, 5);
}

TEST_F(AdbRunnerTest, aStartThatMeetsTheStoppingServerIsTriedAgainOnlyForThatFault)
{
    // An adb whose start-server fails the first `failures` times with `answer`.
    struct Case
    {
        const char* answer;
        int failures;
        bool started;
        int calls;
    };
    const Case cases[] = {
        {"error: protocol fault (couldn't read status): Connection reset by peer", 2, true, 3},
        {"error: protocol fault (couldn't read status): Connection reset by peer", 99, false, 5},
        {"error: could not install *smartsocket* listener: Address already in use", 1, false, 1},
    };
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString folder = homePath();
        const QString calls = folder + QStringLiteral("/calls");
        QFile::remove(calls);
        const QString script = folder + QStringLiteral("/adb-stopping");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "echo \"$1\" >>'%1'\n"
                                  "n=$(wc -l <'%1')\n"
                                  "if [ \"$n\" -le %2 ]; then echo \"%3\"; exit 1; fi\n"
                                  "echo '* daemon started successfully'\n")
                       .arg(calls)
                       .arg(c.failures)
                       .arg(QString::fromLatin1(c.answer))
                       .toUtf8());
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        useAdb(script);
        USBScanner scanner;
        EXPECT_EQ(scanner.startADBServer(), c.started);
        QFile made(calls);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        EXPECT_EQ(made.readAll().count('\n'), c.calls);
    }
}

TEST_F(AdbRunnerTest, killProcessEndsOnlyThatExecutableName)
{
    const QString folder = homePath();
    const QString target = folder + QStringLiteral("/orbilo-sleeper");
    const QString other = folder + QStringLiteral("/orbilo-sleeper2");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), target));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), other));
    QProcess first, second;
    first.start(target, {QStringLiteral("60")});
    second.start(other, {QStringLiteral("60")});
    ASSERT_TRUE(first.waitForStarted() && second.waitForStarted());
    AdbRunner::killProcess(QStringLiteral("orbilo-sleeper"));
    EXPECT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished();
}

TEST(AdbAnswersTest, classifiersMatchTheTextsLoosely)
{
    EXPECT_TRUE(AdbRunner::isDeviceNotFound("error: device 'A1:B2' not found\n"));
    EXPECT_TRUE(AdbRunner::isDeviceNotFound("adb: error: device not found"));
    EXPECT_FALSE(AdbRunner::isDeviceNotFound("error: no devices/emulators found"));
    EXPECT_TRUE(AdbRunner::isPortBusy("adb: error: cannot bind listener: Address already in use"));
    EXPECT_TRUE(AdbRunner::isPortBusy("error: Cannot bind socket"));
    EXPECT_TRUE(AdbRunner::isServerRestarted("* daemon not running; starting now at tcp:5037\n"
                                             "* daemon started successfully\n"));
    EXPECT_TRUE(AdbRunner::isReachable({"device\n", 0}));
    EXPECT_FALSE(AdbRunner::isReachable({"device\n", 1}));
    EXPECT_FALSE(AdbRunner::isReachable({"unknown\n", 0}));
    EXPECT_TRUE(AdbRunner::isPackageMissing({"", 1}));
    EXPECT_FALSE(AdbRunner::isPackageMissing({"error: device offline\n", 1}));
}
