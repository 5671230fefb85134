// The device manager's dealings with the USB monitor program.
#include "PCDeviceMgr.h"

#include "OBLMainThread.h"
#include "OBLMonitorProgram.h"
#include "QVOBLMainWindow.h"

#include <QApplication>
#include <QTimer>

#include <chrono>

QString PCDeviceMgr::oblMonitorPath()
{
    return OBLMonitorProgram::path();
}

bool PCDeviceMgr::isOBLMonitorLaunched()
{
    return OBLMonitorProgram::isLaunched();
}

void PCDeviceMgr::launchOBLMonitor(bool force)
{
    OBLMonitorProgram::launch(force);
    OBLMainThread::async([] { QTimer::singleShot(std::chrono::milliseconds(10), [] { showApp(); }); });
}

void PCDeviceMgr::terminateOBLMonitor()
{
    OBLMonitorProgram::terminate();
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
