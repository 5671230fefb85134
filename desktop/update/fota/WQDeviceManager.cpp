#include "WQDeviceManager.h"

#include "FOTADeviceConnector.h"
#include "WSZeltoCheckIn.h"

// Stand-in until the registry lands: nothing stored, no phone.
struct WQDeviceManager::Private
{
};

WQDeviceManager::WQDeviceManager() : d(std::make_unique<Private>()) {}
WQDeviceManager::~WQDeviceManager() = default;
QString WQDeviceManager::keyText(const QString& encoded) { return encoded; }
QString WQDeviceManager::textKey(const QString& stored) { return stored; }
QVariantList WQDeviceManager::getWQDeviceList() { return {}; }
QVariantMap WQDeviceManager::getDevice(const QString&) { return {}; }
bool WQDeviceManager::addWQDevice(const QVariantMap&, const PCDevicePtr&) { return false; }
bool WQDeviceManager::deleteWQDevice(const QString&, bool) { return false; }
void WQDeviceManager::setStatus(int, const QString&) {}
int WQDeviceManager::getStatusForDevice(const QString&) { return 0; }
void WQDeviceManager::setNewVersion(const QString&, const QString&) {}
void WQDeviceManager::set2Version(const QString&, const QString&) {}
QString WQDeviceManager::getPidBySerialNumber(const QString&) { return {}; }
bool WQDeviceManager::saveCheckInData(const WSZeltoCheckInPtr&, const QString&) { return false; }
WSZeltoCheckInPtr WQDeviceManager::restoreCheckInDataForDevice(const QString&) { return {}; }
PCDevicePtr WQDeviceManager::getPCDevice(const QString&) const { return {}; }
void WQDeviceManager::postNotification(const QVariantList&) {}
QVariantMap WQDeviceManager::getSupportWQPhoneList() { return {}; }
QVariantMap WQDeviceManager::getHomeInfo() const { return {}; }
QVariantMap WQDeviceManager::getIsFirstShow() const { return {}; }
QString WQDeviceManager::currentSerialNumber() const { return {}; }
void WQDeviceManager::setCurrentSerialNumber(const QString&) {}
QString WQDeviceManager::currentMid() const { return {}; }
QString WQDeviceManager::currentCid() const { return {}; }
QString WQDeviceManager::currentBootloader() const { return {}; }
void WQDeviceManager::setPCDevice(const QString&, const PCDevicePtr&) {}
QVariantMap WQDeviceManager::supportFOTAList() const { return {}; }
bool WQDeviceManager::getIsRuv() { return false; }
bool WQDeviceManager::answers(Method) const { return false; }
void WQDeviceManager::setHomeInfo(const QVariantMap&) {}
void WQDeviceManager::setOsModeType(bool, const QString&, qint32) {}
void WQDeviceManager::firstShowWq(const QString&, qint32, bool) {}
void WQDeviceManager::deviceDetected(const PCDevicePtr&) {}
void WQDeviceManager::deviceVanished(const PCDevicePtr&) {}
void WQDeviceManager::wifiDeviceDetected(const PCDevicePtr&) {}
void WQDeviceManager::wifiDeviceVanished(const PCDevicePtr&) {}
void WQDeviceManager::waitForArrivals() {}
void WQDeviceManager::getIsWqPhone(qint32, const QString&) {}
bool WQDeviceManager::isWQPhone(int, qint32, const QString&, const QString&) { return false; }
WSZeltoCheckInPtr WQDeviceManager::getCheckinDataForDevice(const QString&, bool) { return {}; }
QString WQDeviceManager::getPropertyByFastbootCommand(const QString&, const QString&) { return {}; }
QString WQDeviceManager::getPropertyByAdbCommand(const QString&, const QString&) { return {}; }
QString WQDeviceManager::getMIDForDevice(const QString&) { return {}; }
QString WQDeviceManager::getCIDForDevice(const QString&) { return {}; }
QString WQDeviceManager::getBootloaderVersionForDevice(const QString&) { return {}; }
