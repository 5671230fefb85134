// The OBLMonitor program itself, in a temporary home on a session bus of
// the test's own: one per session, its autostart entry, the application's
// notification over the bus, an ordered quit on SIGTERM, and the lock by
// which the desktop application tells and ends its session's monitor.
#include "AppDelegate.h"
#include "MonitorTestSupport.h"
#include "OBLMonitorDefaults.h"
#include "OBLMonitorProgram.h"

#include "OBLDistributedNotificationCenter.h"
#include "OBLPrivateSessionBus.h"
#include "OBLSessionLock.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <csignal>

#include <sys/resource.h>

using namespace monitortest;

namespace {

class monitorProgram : public MonitorTestBase
{
protected:
    void SetUp() override
    {
        MonitorTestBase::SetUp();
        const QString runtime = homePath() + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    void start(QProcess& monitor)
    {
        monitor.setProcessEnvironment(environment);
        monitor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        monitor.start(QStringLiteral(OBLMONITOR_PROGRAM), {});
    }

    QProcessEnvironment environment;
};

} // namespace

TEST_F(monitorProgram, runsOncePerUserWritesItsAutostartEntryAndHearsTheApplication)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    QProcess first;
    start(first);
    ASSERT_TRUE(first.waitForStarted(30000));
    const QString agent = homePath() + QStringLiteral("/.config/autostart/com.pavex.OBLMonitor.desktop");
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(agent); }, 120s));
    QFile entry(agent);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), AppDelegate::launchAgentContent(QStringLiteral(OBLMONITOR_PROGRAM)));

    // A second one leaves at once with 255 and rewrites nothing.
    QFile::remove(agent);
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 255);
    EXPECT_FALSE(QFileInfo::exists(agent));

    // The application's switch over the bus reaches the running monitor.
    OBLDistributedNotificationCenter application(bus.address());
    ASSERT_TRUE(application.isConnected());
    ASSERT_TRUE(eventually([&] {
        application.postNotificationName(OBLMonitorNotifications::relaunchOBLWhenDeviceContented, "0");
        return OBLMonitorDefaults::contains(OBLMonitorDefaults::kOpenOBL)
               && !OBLMonitorDefaults::objectForKey(OBLMonitorDefaults::kOpenOBL).toBool();
    }));

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // Its lock has gone with it: the next one runs.
    QProcess third;
    start(third);
    ASSERT_TRUE(third.waitForStarted(30000));
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(agent); }, 120s));
    third.terminate();
    ASSERT_TRUE(third.waitForFinished(60000));
    EXPECT_EQ(third.exitCode(), 0);
}

// Without a runtime folder the one-per-user lock lives in a folder of the
// user's own state, readable by no one else, not in a folder below /tmp.
TEST_F(monitorProgram, withoutARuntimeFolderItsLockIsInAPrivateFolderOfTheUsersState)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Qt then makes a runtime folder of its own in the temporary folder:
    // one of the test's home, so that nothing is left in the tests' own.
    const QString temporary = homePath() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    const QString state = homePath() + QStringLiteral("/state");
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
    QProcess first;
    start(first);
    ASSERT_TRUE(first.waitForStarted(30000));
    const QString folder = state + QStringLiteral("/OBLMonitor");
    ASSERT_TRUE(eventually([&] { return !QDir(folder).entryList({"OBLMonitor-*.lock"}, QDir::Files).isEmpty(); }, 120s));
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                 | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 255);
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
}

// A lock file that cannot be written (the disk full: here a file size limit
// of nothing) is told as such and ends the monitor with 1, never as another
// monitor's; none is left behind, and the next monitor runs.
TEST_F(monitorProgram, aLockThatCannotBeWrittenIsToldAsSuchAndNotAsAnotherMonitor)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    const QString lock = OBLSessionLock::path(OBLMonitorProgram::lockName, environment);
    QProcess full;
    full.setProcessEnvironment(environment);
    full.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit nothing{};
        getrlimit(RLIMIT_FSIZE, &nothing);
        nothing.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &nothing);
    });
    full.start(QStringLiteral(OBLMONITOR_PROGRAM), {});
    ASSERT_TRUE(full.waitForFinished(60000));
    const QString said = QString::fromUtf8(full.readAllStandardError());
    EXPECT_EQ(full.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(full.exitCode(), 1) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("could not be written"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(lock)) << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("another OBLMonitor"))) << qPrintable(said);
    EXPECT_FALSE(QFileInfo::exists(lock));

    QProcess next;
    start(next);
    ASSERT_TRUE(next.waitForStarted(30000));
    ASSERT_TRUE(eventually([&] { return OBLSessionLock::holder(lock) == next.processId(); }, 120s));
    next.terminate();
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(next.exitCode(), 0);
}

// Two sessions of one user (another demo profile: its own runtime folder,
// home and bus) each run their monitor, the same program. The desktop's
// side of this session sees its own by the lock it holds and ends that one
// only; the other's keeps running and holding its lock.
TEST_F(monitorProgram, eachSessionRunsItsOwnMonitorAndOnlyOursIsEndedFromHere)
{
    OBLPrivateSessionBus ourBus;
    OBLPrivateSessionBus theirBus;
    ASSERT_FALSE(ourBus.address().isEmpty());
    ASSERT_FALSE(theirBus.address().isEmpty());
    QProcessEnvironment theirs = environment;
    theirs.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), theirBus.address());
    const QString theirHome = homePath() + QStringLiteral("/theirs");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        theirs.insert(QString::fromLatin1(name), theirHome + QLatin1Char('/') + QString::fromLatin1(name));
    const QString theirRuntime = theirHome + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(theirRuntime));
    QFile::setPermissions(theirRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    theirs.insert(QStringLiteral("XDG_RUNTIME_DIR"), theirRuntime);
    // Ours: the test's own session (its runtime folder), as the desktop's
    // start of the monitor passes on.
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), ourBus.address());
    const QString ourLock = OBLSessionLock::path(OBLMonitorProgram::lockName);
    const QString theirLock = OBLSessionLock::path(OBLMonitorProgram::lockName, theirs);
    ASSERT_NE(ourLock.toStdString(), theirLock.toStdString());

    QProcess other;
    other.setProcessEnvironment(theirs);
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QStringLiteral(OBLMONITOR_PROGRAM), {});
    ASSERT_TRUE(other.waitForStarted(30000));
    ASSERT_TRUE(eventually([&] { return OBLSessionLock::holder(theirLock) == other.processId(); }, 120s));
    EXPECT_EQ(OBLMonitorProgram::sessionMonitor(), -1);

    QProcess ours;
    start(ours);
    ASSERT_TRUE(ours.waitForStarted(30000));
    ASSERT_TRUE(eventually([&] { return OBLMonitorProgram::sessionMonitor() == ours.processId(); }, 120s));

    OBLMonitorProgram::terminate();
    ASSERT_TRUE(ours.waitForFinished(60000));
    EXPECT_EQ(ours.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ours.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(ourLock));
    EXPECT_EQ(OBLMonitorProgram::sessionMonitor(), -1);
    EXPECT_EQ(other.state(), QProcess::Running);
    EXPECT_EQ(OBLSessionLock::holder(theirLock), other.processId());

    other.terminate();
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0);
}

// --help and --version answer on standard output, a wrong option on standard
// error, all without a display, without taking the monitor's lock (a running
// monitor is not in the way) and without writing the autostart entry.
TEST_F(monitorProgram, answersItsCommandLineWithoutStartingAnything)
{
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const QString agent = homePath() + QStringLiteral("/.config/autostart/com.pavex.OBLMonitor.desktop");
    struct Case
    {
        QStringList arguments;
        int status;
        const char* output;
        const char* error;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: OBLMonitor [-runMode MODE] [--verbose]", ""},
        {{"-h"}, 0, "-v, --version", ""},
        {{"--version"}, 0, "OBLMonitor " ORBILO_TEST_VERSION "\n", ""},
        {{"-v"}, 0, "OBLMonitor " ORBILO_TEST_VERSION "\n", ""},
        {{"--frobnicate"}, 2, "", "OBLMonitor: unknown option '--frobnicate'"},
        {{"-runMode"}, 2, "", "needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess monitor;
        monitor.setProcessEnvironment(environment);
        monitor.start(QStringLiteral(OBLMONITOR_PROGRAM), c.arguments);
        ASSERT_TRUE(monitor.waitForFinished(60000));
        EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(monitor.exitCode(), c.status);
        const QString output = QString::fromUtf8(monitor.readAllStandardOutput());
        const QString error = QString::fromUtf8(monitor.readAllStandardError());
        EXPECT_TRUE(output.contains(QLatin1String(c.output))) << output.toStdString();
        EXPECT_EQ(output.isEmpty(), *c.output == 0) << output.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), *c.error == 0) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(agent));
    }
}
