#include "QVMainViewController.h"

#include "DeviceWithMainOp.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"

#include <QUuid>

namespace {
std::atomic<bool> s_monitorsDevicesOnLoad{true};
}

QVMainViewController::QVMainViewController() = default;

QVMainViewController::~QVMainViewController()
{
    if (m_deviceMonitorThread.joinable())
        m_deviceMonitorThread.join();
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    if (devices->deviceDelegate() == this)
        devices->setDeviceDelegate(nullptr);
}

std::shared_ptr<QVMainViewController> QVMainViewController::sharedQVMainViewController()
{
    return OBLSingleton<QVMainViewController>::instance();
}

void QVMainViewController::setMonitorsDevicesOnLoad(bool value)
{
    s_monitorsDevicesOnLoad.store(value);
}

bool QVMainViewController::monitorsDevicesOnLoad()
{
    return s_monitorsDevicesOnLoad.load();
}

void QVMainViewController::viewDidLoad()
{
    if (!monitorsDevicesOnLoad())
        return;
    PCDeviceMgr::sharedPCDeviceMgr()->setDeviceDelegate(this);
    // Starting the monitor restarts the debug bridge (the one the adb-path
    // setting names) and reads the device catalogue: kept off the main thread.
    m_deviceMonitorThread = std::thread([] {
        PCDeviceMgr::launchOBLMonitor(false);
        PCDeviceMgr::sharedPCDeviceMgr()->startDeivceMonitoring();
    });
}

void QVMainViewController::systemWillWake()
{
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = devices->currentConnectedDevice();
    if (!phone || !phone->device() || !phone->device()->available())
        return;
    devices->deviceVanishedFromWakeup(phone->device());
}

bool QVMainViewController::setViewPath()
{
    return false;
}

QString QVMainViewController::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool QVMainViewController::answers(Method method) const
{
    return method == Method::deviceConnectRefused || method == Method::deviceMounted ||
           method == Method::deviceVanished;
}

void QVMainViewController::deviceConnectRefused(const OBLError& error)
{
    PCLogControl::outputLog("deviceConnectRefused error[%d]", error.code());
    PCDeviceMgr::sharedPCDeviceMgr()->clearInScreenLock();
}

void QVMainViewController::deviceMounted(const PCSyncDevicePtr& phone)
{
    PCLogControl::outputLogFormat(-1, "deviceMounted name[%s] uuid[%s]", qPrintable(phone->deviceDesc()),
                                  qPrintable(phone->deviceUUID()));
    // Songs copied to the mounted phone get their tags read here.
    DeviceWithMainOp::sharedDeviceWithMainOp()->setDeviceDelegate();
}

void QVMainViewController::deviceVanished(const PCSyncDevicePtr& phone)
{
    PCLogControl::outputLog("deviceVanished uuid[%s]", phone ? qPrintable(phone->deviceUUID()) : "");
}
