// The device manager's dealings with the USB monitor program.
#include "PCDeviceMgr.h"

#include "OBLMainThread.h"
#include "OBLMonitorProgram.h"
#include "QVShellDelegate.h"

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
    QVShellDelegate::shared()->showMainWindows();
}
