#include "AdbRunner.h"
#include "FakeAdbHarness.h"
#include "HubrixAppDelegate.h"
#include "HubrixProgram.h"
#include "OBLDialogPresenter.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "OBLPrivateSessionBus.h"
#include "QVMainViewController.h"
#include "QVMessageBox.h"
#include "QVOBLMainWindow.h"
#include "QVOBLTask.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDialog>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <csignal>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The program watches for phones from launch, which restarts the server of
// the debug bridge the adb-path setting names: here a fake adb of the
// test's own, so that the machine's adb server is left alone.
class desktopOrbiloProgram : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        adb.emplace();
        adb->exportEnvironment();
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
        // The USB monitor the program starts outlives it by design: none
        // here (the monitor has tests of its own).
        OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, homePath() + "/none/OBLMonitor");
        // The program reads it from the file.
        ASSERT_TRUE(OBLUserDefaults::waitForWrites());
    }
    void TearDown() override
    {
        adb.reset();
        OBLHomeTest::TearDown();
    }

    std::optional<fakeadb_test::FakeAdbHarness> adb;
};

// The program's loop in this process: no watching for phones here.
class desktopHubrixProgram : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        // No adb phone here: the machine's own debug bridge is left alone
        // (the quit ends the server the path names).
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QStringLiteral("/usr/bin/true"));
        AdbRunner::initAdbState(AdbRunner::adbPathRuvKey, QStringLiteral("/usr/bin/true"));
    }
    void TearDown() override
    {
        QVMainViewController::setMonitorsDevicesOnLoad(true);
        OBLHomeTest::TearDown();
    }
};

// The program names itself at launch; what a test ran of it leaves the
// test program's own names behind.
struct KeptNames
{
    const QString application = QCoreApplication::applicationName();
    const QString domain = QCoreApplication::organizationDomain();
    ~KeptNames()
    {
        QCoreApplication::setApplicationName(application);
        QCoreApplication::setOrganizationDomain(domain);
    }
};

QVariant storedByProgram(const char* key)
{
    QSettings settings(OBLUserDefaults::filePath(), QSettings::IniFormat);
    settings.sync();
    return settings.value(QString::fromLatin1(key));
}

struct ProgramRun
{
    int exitCode = -1;
    bool endedInTime = false;
    QString output;
    QString log;
};

// Starts orbilo offscreen on the test's home (childSetUp, when given, run
// in the child before it starts), waits until its background start has
// stored the operation's name (and, when given, its log has said
// awaitedLogLine), then sends SIGTERM.
ProgramRun runUntilStarted(const QString& busAddress, const QString& expectedOperation,
                           const std::function<void()>& childSetUp = {}, const QStringList& arguments = {},
                           const std::function<void(QProcessEnvironment&)>& environmentChange = {},
                           const QString& awaitedLogLine = {})
{
    QProcess program;
    if (childSetUp)
        program.setChildProcessModifier(childSetUp);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (environmentChange)
        environmentChange(environment);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORBILO_PROGRAM), arguments);
    ProgramRun run;
    if (!program.waitForStarted(10000))
        return run;
    QByteArray logSoFar;
    const bool started = QTest::qWaitFor(
        [&] {
            logSoFar += program.readAllStandardError();
            return storedByProgram("kConflictMessageBody").toString() == expectedOperation
                   && (awaitedLogLine.isEmpty() || QString::fromUtf8(logSoFar).contains(awaitedLogLine));
        },
        30000);
    EXPECT_TRUE(started) << "orbilo did not start in time";
    program.terminate(); // SIGTERM
    run.endedInTime = program.waitForFinished(15000);
    if (!run.endedInTime) {
        program.kill();
        program.waitForFinished(5000);
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.output = QString::fromUtf8(program.readAllStandardOutput());
    run.log = QString::fromUtf8(logSoFar + program.readAllStandardError());
    return run;
}

} // namespace

TEST_F(desktopOrbiloProgram, firstRunImportsSecondRefreshesAndSigtermQuitsInOrder)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    OBLDistributedNotificationCenter monitor(bus.address());
    std::vector<std::pair<QString, QString>> posts;
    monitor.addObserver({}, [&](const QString& name, const QString& object) { posts.emplace_back(name, object); });

    // Each run is ended once it has also started watching for phones.
    const QString watching = QStringLiteral("executing adb task [adb kill-server]");
    const ProgramRun first =
        runUntilStarted(bus.address(), OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT")), {}, {}, {},
                        watching);
    EXPECT_TRUE(first.endedInTime);
    EXPECT_EQ(first.exitCode, 0);
    const qsizetype begin = first.log.indexOf(QLatin1String("obl exit stop begin..."));
    const qsizetype end = first.log.indexOf(QLatin1String("obl exit stop end..."));
    EXPECT_GE(begin, 0) << first.log.toStdString();
    EXPECT_GT(end, begin);
    EXPECT_TRUE(storedByProgram("kOpenOBL").toBool());
    EXPECT_FALSE(storedByProgram("PC_SETTINGS_SHOWWIZARD").toBool());
    EXPECT_TRUE(storedByProgram("PC_SETTINGS_SHOWWIZARD").isValid());
    EXPECT_EQ(storedByProgram("HubrinLoadPath").toString(), QStringLiteral("QVVP_L0,2,nil"));

    const ProgramRun second = runUntilStarted(
        bus.address(), OBLLocalization::localizedString(QStringLiteral("Refresh_Library")), {}, {}, {}, watching);
    EXPECT_TRUE(second.endedInTime) << second.log.toStdString();
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.log.contains(QLatin1String("obl exit stop end...")));
    // Both runs watched for phones through the fake adb.
    for (const ProgramRun* run : {&first, &second})
        EXPECT_TRUE(run->log.contains(watching)) << run->log.toStdString();

    // The monitor was told once, on the first run only.
    QTest::qWait(200);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].first, QStringLiteral("relaunchOBLWhenDeviceContented"));
    EXPECT_EQ(posts[0].second, QStringLiteral("1"));
}

// A parent that forked while holding the quit signals blocked passes the
// block on: the program takes them back, and SIGTERM still quits it in order.
TEST_F(desktopOrbiloProgram, aProgramStartedWithTheQuitSignalsBlockedStillQuitsOnSigterm)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    const ProgramRun run =
        runUntilStarted(bus.address(), OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT")), [] {
            sigset_t quitting;
            sigemptyset(&quitting);
            sigaddset(&quitting, SIGTERM);
            sigaddset(&quitting, SIGINT);
            ::sigprocmask(SIG_BLOCK, &quitting, nullptr);
        });
    EXPECT_TRUE(run.endedInTime) << run.log.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.log.contains(QLatin1String("obl exit stop end..."))) << run.log.toStdString();
}

// --help and --version answer on standard output and a wrong command line
// on standard error, without a display and without starting anything: no
// settings written, no adb run (so no server of anyone's stopped).
TEST_F(desktopOrbiloProgram, answersItsCommandLineWithoutStartingAnything)
{
    struct Case
    {
        QStringList arguments;
        int status;
        const char* output;
        const char* error;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: orbilo [--classic] [--verbose]", ""},
        {{"-h"}, 0, "-v, --version", ""},
        {{"--version"}, 0, "orbilo " ORBILO_TEST_VERSION "\n", ""},
        {{"-v"}, 0, "orbilo " ORBILO_TEST_VERSION "\n", ""},
        {{"--classic", "--help"}, 0, "--verbose", ""},
        {{"--frobnicate"}, 2, "", "orbilo: unknown option '--frobnicate'\nTry 'orbilo --help'"},
        {{"song.mp3"}, 2, "", "unexpected argument 'song.mp3'"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    const QString settings = OBLUserDefaults::filePath();
    QFile::remove(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ORBILO_PROGRAM), c.arguments);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        const QString error = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(output.contains(QLatin1String(c.output))) << output.toStdString();
        EXPECT_EQ(output.isEmpty(), *c.output == 0) << output.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), *c.error == 0) << error.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(settings));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(adb->stateFolder() + "/daemon.log")));
    EXPECT_FALSE(fakeadb_test::FakeAdbHarness::portOpen(adb->port()));
}

// Installed, the program says only what went wrong; --verbose, or
// ORBILO_LOG_LEVEL, asks for every step.
TEST_F(desktopOrbiloProgram, logsWarningsAndErrorsOnlyUnlessAsked)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    const QString importing = OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT"));
    const auto noLevelAsked = [](QProcessEnvironment& environment) {
        environment.remove(QStringLiteral("ORBILO_LOG_LEVEL"));
    };
    const ProgramRun quiet = runUntilStarted(bus.address(), importing, {}, {}, noLevelAsked);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.log.toStdString();
    EXPECT_TRUE(quiet.log.contains(QLatin1String("PCLogControl level:1"))) << quiet.log.toStdString();
    EXPECT_FALSE(quiet.log.contains(QLatin1String("executing adb task"))) << quiet.log.toStdString();
    EXPECT_FALSE(quiet.log.contains(QLatin1String("obl exit stop end..."))) << quiet.log.toStdString();

    const ProgramRun verbose =
        runUntilStarted(bus.address(), OBLLocalization::localizedString(QStringLiteral("Refresh_Library")), {},
                        {QStringLiteral("--verbose")}, noLevelAsked);
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_TRUE(verbose.log.contains(QLatin1String("executing adb task [adb kill-server]"))) << verbose.log.toStdString();
    EXPECT_TRUE(verbose.log.contains(QLatin1String("obl exit stop end...")));
}

// The adb server the program's commands started goes with it; a server of
// the user's that ran before is neither restarted nor ended.
TEST_F(desktopOrbiloProgram, endsTheAdbServerItStartedAndLeavesTheUsersAlone)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    const QString daemonLog = QString::fromStdString(adb->stateFolder() + "/daemon.log");
    const auto served = [&] {
        QFile file(daemonLog);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Ended once its server has started (on a loaded machine the import can
    // be under way before the program's first adb command has run).
    const ProgramRun first =
        runUntilStarted(bus.address(), OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT")), {}, {}, {},
                        QStringLiteral("daemon started successfully"));
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(fakeadb_test::FakeAdbHarness::portClosesWithin(adb->port())) << served().toStdString();
    EXPECT_TRUE(served().contains(QLatin1String("listening on tcp:"))) << served().toStdString();

    QFile::remove(daemonLog);
    ASSERT_EQ(adb->run({"start-server"}).status, 0); // the user's
    const ProgramRun second =
        runUntilStarted(bus.address(), OBLLocalization::localizedString(QStringLiteral("Refresh_Library")));
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.log.contains(QLatin1String("an adb server of the user's runs"))) << second.log.toStdString();
    EXPECT_TRUE(fakeadb_test::FakeAdbHarness::portOpen(adb->port()));
    EXPECT_EQ(served().count(QLatin1String("listening on tcp:")), 1) << served().toStdString();
    EXPECT_EQ(served().count(QLatin1String("stopped")), 0) << served().toStdString();
}

// One program per profile: a second start on the same one brings the first
// window to the front and leaves with 0; a program on another profile runs
// beside them.
TEST_F(desktopOrbiloProgram, aSecondStartOnAProfileRaisesTheFirstAndLeaves)
{
    OBLPrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto started = [](const QString& settingsFile) {
        return QTest::qWaitFor(
            [&] {
                QSettings settings(settingsFile, QSettings::IniFormat);
                return !settings.value(QStringLiteral("kConflictMessageBody")).toString().isEmpty();
            },
            30000);
    };
    const auto quit = [](QProcess& program) {
        program.terminate();
        if (!program.waitForFinished(15000)) {
            program.kill();
            program.waitForFinished(5000);
            return false;
        }
        return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    };

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(ORBILO_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(started(OBLUserDefaults::filePath())) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(ORBILO_PROGRAM), {QStringLiteral("--classic")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // Said once the first answered that its window came to the front.
    EXPECT_TRUE(second.readAllStandardOutput().contains("already runs on this profile"));
    EXPECT_EQ(first.state(), QProcess::Running);

    // Another profile of the same user, on the same runtime folder.
    const QString other = homePath() + QStringLiteral("/other");
    QProcessEnvironment otherEnvironment = environment;
    otherEnvironment.insert(QStringLiteral("HOME"), other);
    for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", "/.config"}, std::pair{"XDG_DATA_HOME", "/.local/share"},
                                       std::pair{"XDG_CACHE_HOME", "/.cache"}, std::pair{"XDG_STATE_HOME", "/.local/state"}}) {
        QDir().mkpath(other + QLatin1String(folder));
        otherEnvironment.insert(QString::fromLatin1(name), other + QLatin1String(folder));
    }
    const QString otherSettings = other + QStringLiteral("/.config/Orbilo/Orbilo.conf");
    {
        // Its own fake adb path and no monitor, as this profile's.
        QSettings settings(otherSettings, QSettings::IniFormat);
        settings.setValue(AdbRunner::adbPathAosKey, QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
        settings.setValue(PCDeviceMgr::OBLMonitorPathKey, other + QStringLiteral("/none/OBLMonitor"));
    }
    QProcess third;
    third.setProcessEnvironment(otherEnvironment);
    third.start(QStringLiteral(ORBILO_PROGRAM), {});
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_TRUE(started(otherSettings)) << third.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    EXPECT_TRUE(quit(third));
    EXPECT_TRUE(quit(first));
    // Its lock went with it: the next start runs.
    {
        QSettings settings(OBLUserDefaults::filePath(), QSettings::IniFormat);
        settings.remove(QStringLiteral("kConflictMessageBody"));
    }
    QProcess again;
    again.setProcessEnvironment(environment);
    again.start(QStringLiteral(ORBILO_PROGRAM), {});
    ASSERT_TRUE(again.waitForStarted(10000));
    EXPECT_TRUE(started(OBLUserDefaults::filePath())) << again.readAllStandardError().toStdString();
    EXPECT_TRUE(quit(again));
}

TEST_F(desktopHubrixProgram, quitEndsATaskThatWaitsOnAMessageBox)
{
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    std::optional<KeptNames> kept(std::in_place);

    class BoxTask : public QVOBLTask
    {
    public:
        BoxTask() : QVOBLTask(TaskTypeGeneral) {}
        std::atomic<int> answer{-1};
        std::atomic<bool> ended{false};

    protected:
        void main() override
        {
            answer = ShowMessageBox(QStringLiteral("Orbilo"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                                    QStringLiteral("Still there?"));
            ended = true;
        }
    };
    const auto task = std::make_shared<BoxTask>();
    bool queued = false;
    bool quitAsked = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate();
        if (!queued && delegate && delegate->window() && delegate->window()->isVisible()) {
            queued = true;
            OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
            return;
        }
        if (queued && !quitAsked) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QDialog*>(widget);
                if (box && box->isVisible() && box->objectName() == QLatin1String("Still there?")) {
                    quitAsked = true;
                    ::raise(SIGTERM); // through the program's own quit signals
                }
            }
        }
    });
    driver.start(10);

    const int status = HubrixProgram::run(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    driver.stop();
    kept.reset();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(quitAsked);
    EXPECT_TRUE(task->ended.load());
    // Closed without a button: the quit ended the box the task waited on
    // (a quit that only waited out its bound would leave the task waiting).
    EXPECT_EQ(task->answer.load(), -1);
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("HubrinLoadPath")).toString(), QStringLiteral("QVVP_L0,2,nil"));
}

// A window shown just after the close (a first-run tip that the page's query
// places late on a loaded machine) must not take the quit back.
TEST_F(desktopHubrixProgram, closingTheMainWindowQuits)
{
    std::optional<KeptNames> kept(std::in_place);
    bool closed = false;
    bool ranOnAfterClose = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate();
        if (closed) {
            // The loop turned on after the close, before the quit began: end
            // it here rather than hang, and fail. (The quit's own waits turn
            // it too.)
            if (!OBLMainThread::quitHasBegun()) {
                ranOnAfterClose = true;
                QCoreApplication::exit(0);
            }
            return;
        }
        if (delegate && delegate->window() && delegate->window()->isVisible()) {
            closed = true;
            delegate->window()->close();
            // Owned by the window, as the tips are.
            auto* tip = new QWidget(delegate->window(), Qt::ToolTip | Qt::FramelessWindowHint);
            tip->show();
        }
    });
    driver.start(10);
    const int status = HubrixProgram::run(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    driver.stop();
    kept.reset();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ranOnAfterClose);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("HubrinLoadPath")).toString(), QStringLiteral("QVVP_L0,2,nil"));
}

// Every plain QSettings() of the program is the file the settings helpers
// name, while the stores stay in their folders.
TEST_F(desktopHubrixProgram, theProgramsNameMakesEveryPlainSettingsItsOwnFile)
{
    const KeptNames kept;
    HubrixProgram::nameApplication();
    EXPECT_EQ(QSettings().fileName(), OBLUserDefaults::filePath());
    QSettings().setValue(QStringLiteral("iPhoneMigration/backupFolder"), QStringLiteral("/some/where"));
    QSettings().sync();
    EXPECT_EQ(storedByProgram("iPhoneMigration/backupFolder").toString(), QStringLiteral("/some/where"));
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Orbilo"));
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Orbilo"));
}
