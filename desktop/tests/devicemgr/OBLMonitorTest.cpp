// The USB monitor program started, seen and ended by its executable path,
// with a stand-in program copied where the setting points.
#include "OBLProcesses.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

QString copyMonitorTo(const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath("OBLMonitor");
    EXPECT_TRUE(QFile::copy(QStringLiteral(ORBILO_FAKE_OBLMONITOR), path));
    QFile(path).setPermissions(QFile::permissions(path) | QFileDevice::ExeOwner);
    return QFileInfo(path).canonicalFilePath();
}

bool waitForCount(const QString& path, int count)
{
    for (int i = 0; i < 2000; ++i) {
        if (OBLProcesses::processesNamed(path).size() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

class desktopOBLMonitor : public OBLHomeTest
{
};

TEST_F(desktopOBLMonitor, startedWhenNotRunningSeenAndEndedWhileANamesakeElsewhereIsUntouched)
{
    const QString monitor = copyMonitorTo(homePath() + "/bundle");
    const QString namesake = copyMonitorTo(homePath() + "/elsewhere");
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, monitor);
    ASSERT_GT(OBLProcesses::launchDetached(namesake, {}), 0);
    ASSERT_TRUE(waitForCount(namesake, 1));

    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    PCDeviceMgr::launchOBLMonitor(false);
    ASSERT_TRUE(waitForCount(monitor, 1));
    EXPECT_TRUE(PCDeviceMgr::isOBLMonitorLaunched());
    // Not forced and running: left as it is.
    const auto running = OBLProcesses::processesNamed(monitor);
    PCDeviceMgr::launchOBLMonitor(false);
    EXPECT_EQ(OBLProcesses::processesNamed(monitor), running);

    PCDeviceMgr::terminateOBLMonitor();
    EXPECT_TRUE(OBLProcesses::processesNamed(monitor).isEmpty());
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    EXPECT_EQ(OBLProcesses::processesNamed(namesake).size(), 1);
    OBLProcesses::terminateAll(namesake, std::chrono::seconds(3));
}

TEST_F(desktopOBLMonitor, aMissingMonitorIsNeitherStartedNorSeen)
{
    OBLUserDefaults::setObject(PCDeviceMgr::OBLMonitorPathKey, homePath() + "/none/OBLMonitor");
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
    PCDeviceMgr::launchOBLMonitor(true);
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
}
