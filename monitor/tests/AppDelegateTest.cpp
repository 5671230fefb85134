// The application delegate in this process: the desktop application's
// notifications on a bus of the test's own, the autostart entry, and the
// relaunch of the desktop application (played by the fake orbilo) on a
// manual clock.
#include "AppDelegate.h"
#include "MonitorTestSupport.h"
#include "MonitorUSBScanner.h"
#include "OBLMonitorDefaults.h"

#include "DCLogCapture.h"
#include "ScriptedUSBSource.h"
#include "USBScanner.h"

#include "OBLDistributedNotificationCenter.h"
#include "OBLManualClock.h"
#include "OBLPrivateSessionBus.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace monitortest;

namespace {

class monitorAppDelegate : public MonitorTestBase
{
protected:
    void SetUp() override
    {
        MonitorTestBase::SetUp();
        USBScanner::setEventSourceFactory([this] { return usb.makeSource(); });
    }
    void TearDown() override
    {
        USBScanner::setEventSourceFactory(nullptr);
        MonitorTestBase::TearDown();
    }

    // Spins the event loop until done() holds.
    template<class Predicate>
    static bool spinUntil(Predicate done)
    {
        return eventually([&] {
            QCoreApplication::processEvents();
            return done();
        });
    }

    static int validate(const QString& path, QString* output)
    {
        QProcess validator;
        validator.setProcessChannelMode(QProcess::MergedChannels);
        validator.start(QStringLiteral("desktop-file-validate"), {path});
        if (!validator.waitForFinished(60000))
            return -1;
        *output = QString::fromUtf8(validator.readAll());
        return validator.exitStatus() == QProcess::NormalExit ? validator.exitCode() : -1;
    }

    ScriptedUSBBus usb;
};

} // namespace

// "relaunchOBLWhenDeviceContented" sets the monitor's own "kOpenOBL": on
// for the text "1" only.
TEST_F(monitorAppDelegate, theReopenSwitchFollowsTheApplicationsNotification)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    auto centre = std::make_shared<OBLDistributedNotificationCenter>(bus.address());
    OBLDistributedNotificationCenter application(bus.address());
    ASSERT_TRUE(centre->isConnected() && application.isConnected());
    AppDelegate delegate(centre);
    delegate.awakeFromNib();

    const struct
    {
        const char* object;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"1", true}, {"", false}, {"1", true}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        ASSERT_TRUE(application.postNotificationName(OBLMonitorNotifications::relaunchOBLWhenDeviceContented,
                                                     QString::fromLatin1(c.object)));
        ASSERT_TRUE(spinUntil([&] {
            return OBLMonitorDefaults::contains(OBLMonitorDefaults::kOpenOBL)
                   && OBLMonitorDefaults::objectForKey(OBLMonitorDefaults::kOpenOBL).toBool() == c.on;
        }));
    }
    delegate.applicationWillTerminate();
}

// The autostart entry: valid for the freedesktop validator, also for a
// path that needs quoting; rewritten only when it differs.
TEST_F(monitorAppDelegate, theAutostartEntryIsValidAndRewrittenOnlyWhenItDiffers)
{
    for (const QString& program : {QStringLiteral("/usr/lib/orbilo/OBLMonitor"),
                                   QStringLiteral("/home/a b/100% \"odd\" $HOME `x` \\ y/OBLMonitor")}) {
        SCOPED_TRACE(program.toStdString());
        const QString path = homePath() + QStringLiteral("/check/com.pavex.OBLMonitor.desktop");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AppDelegate::launchAgentContent(program));
        file.close();
        QString output;
        EXPECT_EQ(validate(path, &output), 0) << output.toStdString();
        EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
        // TryExec names the program itself: once it is removed, the entry
        // starts nothing.
        QString tryExec;
        for (const QString& line : QString::fromUtf8(AppDelegate::launchAgentContent(program)).split(u'\n')) {
            if (line.startsWith(QLatin1String("TryExec=")))
                tryExec = line.mid(8).replace(QLatin1String("\\\\"), QLatin1String("\\"));
        }
        EXPECT_EQ(tryExec, program);
    }
    EXPECT_TRUE(AppDelegate::launchAgentContent("/opt/OBLMonitor").contains("\nExec=\"/opt/OBLMonitor\" -runMode autoLaunched\n"));

    AppDelegate delegate;
    const QString agent = AppDelegate::launchAgentPath();
    EXPECT_EQ(agent, homePath() + QStringLiteral("/.config/autostart/com.pavex.OBLMonitor.desktop"));
    delegate.installDaemon();
    QFile written(agent);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), AppDelegate::launchAgentContent(QCoreApplication::applicationFilePath()));
    written.close();
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(agent).constData(), &before), 0);
    delegate.installDaemon();
    struct stat same = {};
    ASSERT_EQ(::stat(QFile::encodeName(agent).constData(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);
    // An entry of a moved program is replaced (a new file renamed over it).
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(AppDelegate::launchAgentContent("/old/place/OBLMonitor"));
    written.close();
    delegate.installDaemon();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), AppDelegate::launchAgentContent(QCoreApplication::applicationFilePath()));
    delegate.unInstallDaemon();
    EXPECT_FALSE(QFileInfo::exists(agent));
}

// The relaunch asks the application to quit and starts it again; one that
// quits is never killed. With "kOpenOBL" off nothing happens; never set, it
// is turned on.
TEST_F(monitorAppDelegate, aRelaunchedApplicationThatQuitsIsNotKilledAndIsStartedAgain)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    QProcess running;
    ASSERT_TRUE(startOrbilo(running));
    AppDelegate delegate;

    OBLMonitorDefaults::setObject(OBLMonitorDefaults::kOpenOBL, false);
    delegate.relaunchOBLApp();
    EXPECT_FALSE(delegate.isRelaunching());
    EXPECT_EQ(running.state(), QProcess::Running);

    OBLMonitorDefaults::removeObject(OBLMonitorDefaults::kOpenOBL);
    ASSERT_FALSE(OBLMonitorDefaults::contains(OBLMonitorDefaults::kOpenOBL));
    DCLogCapture log;
    delegate.relaunchOBLApp();
    EXPECT_EQ(log.count("relaunchOBLApp, kOpenOBL is null, set default is ON"), 1);
    EXPECT_TRUE(OBLMonitorDefaults::objectForKey(OBLMonitorDefaults::kOpenOBL).toBool());
    ASSERT_TRUE(running.waitForFinished(60000));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
    delegate.waitForRelaunch();
    EXPECT_TRUE(eventually([&] { return orbiloNotes() == QStringList{"started", "term", "started"}; }))
        << orbiloNotes().join(',').toStdString();
    EXPECT_EQ(OBLProcesses::processesNamed(orbilo).size(), 1);
}

// One that stays after it was asked to quit is killed once the wait has
// passed on the clock, not before; then it is started again.
TEST_F(monitorAppDelegate, aRelaunchedApplicationThatStaysIsKilledAfterTheWait)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    QProcess running;
    ASSERT_TRUE(startOrbilo(running, {"--ignore-term"}));
    OBLMonitorDefaults::setObject(OBLMonitorDefaults::kOpenOBL, true);
    AppDelegate delegate;
    delegate.relaunchOBLApp();
    ASSERT_TRUE(eventually([&] { return orbiloNotes() == QStringList{"started", "term"}; }));
    clock->advance(AppDelegate::relaunchLimit - 1s);
    EXPECT_FALSE(running.waitForFinished(200));
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_TRUE(delegate.isRelaunching());
    // The wait's deadline is taken just after the signal: stepping on until
    // the process goes covers a deadline taken after the first step.
    ASSERT_TRUE(eventually([&] {
        clock->advance(AppDelegate::relaunchLimit);
        return running.waitForFinished(50);
    }));
    EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);
    delegate.waitForRelaunch();
    EXPECT_TRUE(eventually([&] { return orbiloNotes() == QStringList{"started", "term", "started"}; }))
        << orbiloNotes().join(',').toStdString();
}
