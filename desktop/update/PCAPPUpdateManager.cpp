#include "PCAPPUpdateManager.h"

#include "PCDeviceMgr.h"

#include "OBLError.h"
#include "OBLUserDefaults.h"

APPUpdateDelegate::~APPUpdateDelegate() = default;
void APPUpdateDelegate::newVersionAvaliable(PCAPPUpdateManager*, const QString&) {}
void APPUpdateDelegate::appIsLatestVersion(PCAPPUpdateManager*, const QString&) {}
void APPUpdateDelegate::appUpdateError(PCAPPUpdateManager*, const OBLError&) {}

PCAPPUpdateManager::PCAPPUpdateManager() = default;

PCAPPUpdateManager::~PCAPPUpdateManager() = default;

QString PCAPPUpdateManager::updateAddress()
{
    return OBLUserDefaults::objectForKey(QStringLiteral("OBLUpdateAddress")).toString();
}

void PCAPPUpdateManager::startCheck(const QString& address)
{
    if (address.isEmpty())
        return;
    bool idle = false;
    if (!m_isChecking.compare_exchange_strong(idle, true))
        return;
    // The update information's download and evaluation come with the
    // application-update subsystem.
    m_isChecking.store(false);
}

void PCAPPUpdateManager::deviceConfigFileUpdated()
{
    PCDeviceMgr::launchOBLMonitor(true);
    PCDeviceMgr::sharedPCDeviceMgr()->restartDeviceMonitoring();
}
