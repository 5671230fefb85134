// The root view controller's phone events: the device manager's and the
// firmware-update side's reports, the message boxes of failed connections,
// the storage check before sends and removals.
#include "QVMainViewController.h"

#include "DeviceWithMainOp.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"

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

bool QVMainViewController::answers(Method method) const
{
    return method == Method::deviceConnectRefused || method == Method::deviceMounted ||
           method == Method::deviceVanished;
}

void QVMainViewController::deviceDetected(const PCSyncDevicePtr&) {}
void QVMainViewController::deviceDetected(const PCSyncDevicePtr&, const QVariantMap&) {}
void QVMainViewController::deviceApkReady() {}
void QVMainViewController::deviceReady(const PCSyncDevicePtr&) {}

void QVMainViewController::deviceMounted(const PCSyncDevicePtr& phone)
{
    PCLogControl::outputLogFormat(-1, "deviceMounted name[%s] uuid[%s]", qPrintable(phone->deviceDesc()),
                                  qPrintable(phone->deviceUUID()));
    // Songs copied to the mounted phone get their tags read here.
    DeviceWithMainOp::sharedDeviceWithMainOp()->setDeviceDelegate();
}

void QVMainViewController::deviceMountInterrupted(const PCSyncDevicePtr&) {}

void QVMainViewController::deviceVanished(const PCSyncDevicePtr& phone)
{
    PCLogControl::outputLog("deviceVanished uuid[%s]", phone ? qPrintable(phone->deviceUUID()) : "");
}

void QVMainViewController::deviceBaseInfo(const PCSyncDevicePtr&, const QVariantMap&) {}
void QVMainViewController::deviceSyncNoStorgae(const PCSyncDevicePtr&) {}
void QVMainViewController::deviceInternalSyncFailed(const PCSyncDevicePtr&) {}
void QVMainViewController::deviceConnectConflicted(const PCSyncDevicePtr&, const QStringList&) {}
void QVMainViewController::deviceConnectFailedUnknown(const PCSyncDevicePtr&) {}
void QVMainViewController::deviceConnectAlwaysFailed(const PCSyncDevicePtr&) {}

void QVMainViewController::deviceConnectRefused(const OBLError& error)
{
    PCLogControl::outputLog("deviceConnectRefused error[%d]", error.code());
    PCDeviceMgr::sharedPCDeviceMgr()->clearInScreenLock();
}

void QVMainViewController::deviceConnectFailed(const PCSyncDevicePtr&, const OBLError&) {}
void QVMainViewController::apkPermissionDenied(const PCSyncDevicePtr&) {}
void QVMainViewController::audioDiscDetected(const std::shared_ptr<PCCDDevice>&) {}
void QVMainViewController::audioDisappeared(const std::shared_ptr<PCCDDevice>&) {}
void QVMainViewController::devicePlugged(const QVariantMap&) {}
void QVMainViewController::deviceUnPlugged() {}
void QVMainViewController::deviceMounted() {}
void QVMainViewController::firstShowWq(const QVariantMap&) {}

void QVMainViewController::deviceVanished_userUnplug(const PCSyncDevicePtr& phone)
{
    deviceVanished(phone);
}

void QVMainViewController::closeNoStorageWindow() {}

bool QVMainViewController::loadWaitWindow(int, int)
{
    return true;
}

void QVMainViewController::doCloseWaitingWindow() {}
void QVMainViewController::updateAllMediasMapStatus() {}

QString QVMainViewController::messageUUIDForKey(const QString& key) const
{
    const std::scoped_lock lock(m_messageMutex);
    return m_messageUUIDS.value(key);
}
