// The device manager's dealings with the USB monitor program.
#include "PCDeviceMgr.h"

#include "OBLMainThread.h"
#include "OBLProcesses.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "QVOBLMainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <chrono>

QString PCDeviceMgr::oblMonitorPath()
{
    const QString configured = OBLUserDefaults::objectForKey(OBLMonitorPathKey).toString();
    if (!configured.isEmpty())
        return configured;
    if (!QCoreApplication::instance())
        return {};
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OBLMonitor"));
}

bool PCDeviceMgr::isOBLMonitorLaunched()
{
    const QString path = oblMonitorPath();
    // A bare name would match any program of that name: only a path counts.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !QFileInfo::exists(path))
        return false;
    return OBLProcesses::isRunning(QFileInfo(path).canonicalFilePath());
}

void PCDeviceMgr::launchOBLMonitor(bool force)
{
    if (force || !isOBLMonitorLaunched()) {
        terminateOBLMonitor();
        const QString path = oblMonitorPath();
        if (!path.isEmpty() && QFileInfo(path).isAbsolute() && QFileInfo::exists(path)) {
            PCLogControl::outputLog("launchOBLMonitor path[%s]", qPrintable(path));
            if (OBLProcesses::launchDetached(path, {}) < 0)
                PCLogControl::outputLog("launchOBLMonitor failed[%s]", qPrintable(path));
        }
    }
    OBLMainThread::async([] { QTimer::singleShot(std::chrono::milliseconds(10), [] { showApp(); }); });
}

void PCDeviceMgr::terminateOBLMonitor()
{
    const QString path = oblMonitorPath();
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !QFileInfo::exists(path))
        return;
    // Each one found is asked to end, then watched for at most 3 s.
    for (const qint64 pid : OBLProcesses::processesNamed(QFileInfo(path).canonicalFilePath()))
        OBLProcesses::terminate(pid, std::chrono::seconds(3));
}

void PCDeviceMgr::showApp()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<QVOBLMainWindow*>(widget); window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }
}
