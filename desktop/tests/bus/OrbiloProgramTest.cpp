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
// stored the operation's name, then sends SIGTERM.
ProgramRun runUntilStarted(const QString& busAddress, const QString& expectedOperation,
                           const std::function<void()>& childSetUp = {})
{
    QProcess program;
    if (childSetUp)
        program.setChildProcessModifier(childSetUp);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORBILO_PROGRAM), {});
    ProgramRun run;
    if (!program.waitForStarted(10000))
        return run;
    const bool started = QTest::qWaitFor(
        [&] { return storedByProgram("kConflictMessageBody").toString() == expectedOperation; }, 30000);
    EXPECT_TRUE(started) << "orbilo did not start in time";
    program.terminate(); // SIGTERM
    run.endedInTime = program.waitForFinished(15000);
    if (!run.endedInTime) {
        program.kill();
        program.waitForFinished(5000);
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.output = QString::fromUtf8(program.readAllStandardOutput());
    run.log = QString::fromUtf8(program.readAllStandardError());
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

    const ProgramRun first = runUntilStarted(bus.address(), OBLLocalization::localizedString(QStringLiteral("SETTING_IMPORT")));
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

    const ProgramRun second = runUntilStarted(bus.address(), OBLLocalization::localizedString(QStringLiteral("Refresh_Library")));
    EXPECT_TRUE(second.endedInTime) << second.log.toStdString();
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.log.contains(QLatin1String("obl exit stop end...")));
    // Both runs watched for phones through the fake adb.
    for (const ProgramRun* run : {&first, &second})
        EXPECT_TRUE(run->log.contains(QLatin1String("executing adb task [adb kill-server]"))) << run->log.toStdString();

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
