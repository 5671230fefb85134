#include "BARRecords.h"

#include "PCDevice.h"

std::optional<QList<DeviceInfo>> BARRecords::getRestoreList() { return std::nullopt; }
void BARRecords::removeBackupFiles(const QString&) {}
QString BARRecords::getLastBackupTime(const std::shared_ptr<PCDevice>&) { return {}; }
std::optional<DeviceInfo> BARRecords::readRecord(const QString&) { return std::nullopt; }
void BARRecords::setPassword(const QString&, const QString&) {}
void BARRecords::needPasswordProtected(bool, const QString&) {}
bool BARRecords::passwordProtected(const QString&) const { return false; }
std::optional<QVariantMap> BARRecords::deviceRecord(const std::shared_ptr<PCDevice>&, bool, bool) const { return std::nullopt; }
bool BARRecords::saveDeviceInfo(const std::shared_ptr<PCDevice>&, bool, bool) const { return false; }
QString BARRecords::prepareDeviceInfo(const std::shared_ptr<PCDevice>&, bool, bool) const { return {}; }
DeviceInfo& BARRecords::cacheEntry(const QString& uuid) { return m_deviceInfoDic[uuid]; }
