// The USB monitor program started, seen and ended by the lock it holds for
// its session, with a stand-in program copied where the setting points.
#include "OBLMonitorProgram.h"
#include "OBLProcesses.h"
#include "OBLSessionLock.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The limit only ends a hung run: a loaded machine may take long to start
// a program.
template<class Done>
bool eventually(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

class desktopOBLMonitor : public OBLHomeTest
{
protected:
    void TearDown() override
    {
        // What a failed case started; the copies are the case's own.
        for (const QString& program : copies)
            OBLProcesses::terminateAll(program, std::chrono::seconds(3));
        OBLHomeTest::TearDown();
    }

    QString copyMonitorTo(const QString& folder)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath("OBLMonitor");
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORBILO_FAKE_OBLMONITOR), path));
        QFile(path).setPermissions(QFile::permissions(path) | QFileDevice::ExeOwner);
        copies.append(QFileInfo(path).canonicalFilePath());
        return copies.last();
    }

    QStringList copies;
};

TEST_F(desktopOBLMonitor, startedWhenNotRunningSeenAndEndedWhileANamesakeElsewhereIsUntouched)
{
    const QString monitor = copyMonitorTo(homePath() + "/bundle");
    // A program of the same name that is no monitor: it holds no lock.
    const QString namesake = copyMonitorTo(homePath() + "/elsewhere");
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, monitor);
    ASSERT_GT(OBLProcesses::launchDetached(namesake, {"--namesake"}), 0);
    ASSERT_TRUE(eventually([&] { return OBLProcesses::processesNamed(namesake).size() == 1; }));

    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    PCDeviceMgr::launchOBLMonitor(false);
    ASSERT_TRUE(eventually([] { return PCDeviceMgr::isOBLMonitorLaunched(); }));
    EXPECT_EQ(OBLProcesses::processesNamed(monitor).size(), 1);
    // Not forced and running: left as it is.
    const auto running = OBLProcesses::processesNamed(monitor);
    PCDeviceMgr::launchOBLMonitor(false);
    EXPECT_EQ(OBLProcesses::processesNamed(monitor), running);

    PCDeviceMgr::terminateOBLMonitor();
    EXPECT_TRUE(OBLProcesses::processesNamed(monitor).isEmpty());
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    EXPECT_EQ(OBLProcesses::processesNamed(namesake).size(), 1);
}

// The same program runs as another session's monitor (another demo profile,
// another login): it neither keeps this session's from starting nor ends
// with it, whether the sessions have runtime folders of their own or, without
// any, homes of their own.
TEST_F(desktopOBLMonitor, anotherSessionsMonitorNeitherKeepsOursFromStartingNorEndsWithIt)
{
    const QString monitor = copyMonitorTo(homePath() + "/bundle");
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, monitor);
    struct Case
    {
        const char* name;
        bool runtimeFolders;
    };
    const Case cases[] = {{"runtime", true}, {"state", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ours = homePath() + "/ours-" + c.name;
        const QString theirs = homePath() + "/theirs-" + c.name;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", theirs + "/home");
        environment.insert("XDG_STATE_HOME", theirs + "/state");
        if (c.runtimeFolders) {
            for (const QString& session : {ours, theirs}) {
                ASSERT_TRUE(QDir().mkpath(session + "/run"));
                QFile::setPermissions(session + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ours + "/run"));
            environment.insert("XDG_RUNTIME_DIR", theirs + "/run");
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
            environment.remove("XDG_RUNTIME_DIR");
        }
        const QString theirLock = OBLSessionLock::path(OBLMonitorProgram::lockName, environment);
        ASSERT_NE(theirLock.toStdString(), OBLSessionLock::path(OBLMonitorProgram::lockName).toStdString());

        QProcess other;
        other.setProcessEnvironment(environment);
        other.start(monitor, {});
        ASSERT_TRUE(other.waitForStarted(60000));
        ASSERT_TRUE(eventually([&] { return OBLSessionLock::holder(theirLock) == other.processId(); }));

        EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
        PCDeviceMgr::launchOBLMonitor(false);
        ASSERT_TRUE(eventually([] { return PCDeviceMgr::isOBLMonitorLaunched(); }));
        const qint64 ourMonitor = OBLMonitorProgram::sessionMonitor();
        EXPECT_NE(ourMonitor, other.processId());
        EXPECT_EQ(OBLProcesses::processesNamed(monitor).size(), 2);

        PCDeviceMgr::terminateOBLMonitor();
        EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
        EXPECT_EQ(OBLProcesses::processesNamed(monitor), QList<qint64>{other.processId()});
        EXPECT_EQ(other.state(), QProcess::Running);
        EXPECT_EQ(OBLSessionLock::holder(theirLock), other.processId());

        other.terminate();
        ASSERT_TRUE(other.waitForFinished(60000));
        EXPECT_EQ(other.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(theirLock));
    }
}

TEST_F(desktopOBLMonitor, aMissingMonitorIsNeitherStartedNorSeen)
{
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, homePath() + "/none/OBLMonitor");
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    PCDeviceMgr::launchOBLMonitor(true);
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
}
