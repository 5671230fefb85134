#include "BARManager.h"

#include "BaseSyncMac.h"
#include "BaseSyncPhone.h"
#include "DCDevice.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"

struct BARManager::Job
{
};

std::shared_ptr<BARManager> BARManager::sharedBARManager()
{
    return OBLSingleton<BARManager>::instance();
}

BARManager::BARManager() : m_table(BARCategoryTable::defaults()) {}
BARManager::~BARManager() = default;
std::shared_ptr<DCDevice> BARManager::device() const { return m_device; }
void BARManager::setDevice(std::shared_ptr<DCDevice> device) { m_device = std::move(device); }
void BARManager::setCategoryTable(BARCategoryTable table) { m_table = std::move(table); }
bool BARManager::doBackupOp(const OBLOperation&) { return false; }
bool BARManager::doRestoreOp(const OBLOperation&, const QString&, bool) { return false; }
void BARManager::backupOrRestoreOp(bool, const QString&, bool, const OBLOperation&) {}
void BARManager::backup() {}
void BARManager::restore(const QString&, bool) {}
void BARManager::backupOrRestore(bool, const QString&, bool) {}
void BARManager::cancel() {}
bool BARManager::isWorking() const { return false; }
QList<qint32> BARManager::whatDoneArray() const { return m_whatDoneArray; }
bool BARManager::canAutoBackup() { return true; }
QString BARManager::instanceID() { return {}; }
bool BARManager::isBrowserAppExistAndSupportBookmark(const std::shared_ptr<DCDevice>&) { return false; }
bool BARManager::isBrowserAppExist(const std::shared_ptr<DCDevice>&) { return false; }
bool BARManager::isSupportBookmark() const { return m_isSupportBookmark; }
bool BARManager::isCheckShowPenlo() { return false; }
std::shared_ptr<DeviceIO> BARManager::io(BARIOKind) const { return {}; }
std::shared_ptr<BaseSyncPhone> BARManager::phoneStore(BARCategory) const { return {}; }
std::shared_ptr<BaseSyncMac> BARManager::macStore(BARCategory) const { return {}; }
bool BARManager::answers(Method) const { return true; }
void BARManager::syncOperationProgress(qint32) {}
void BARManager::syncOperationEnd(bool) {}
void BARManager::syncOperationReport(const QVariant&) {}
bool BARManager::isContinuedWithError(const QVariant&, qint64, const QString&) { return true; }
void BARManager::setTestSeam(std::function<void(const char*)>) {}
