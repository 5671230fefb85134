#include "BaseSyncMac.h"

#include "WSXMLElement.h"

BaseSyncMac::BaseSyncMac(std::shared_ptr<DeviceIO> io) : m_deviceIO(std::move(io)) {}
BaseSyncMac::~BaseSyncMac() = default;
void BaseSyncMac::resetDevice() {}
QString BaseSyncMac::getModelName() const { return QStringLiteral("Basic"); }
QString BaseSyncMac::getHtmlName() const { return QStringLiteral("Basic"); }
QString BaseSyncMac::syncUUIDDirectory() const { return {}; }
QString BaseSyncMac::getSyncPath() const { return {}; }
QString BaseSyncMac::getTempSyncPath() const { return {}; }
QString BaseSyncMac::getSyncFile(qint64) const { return {}; }
QString BaseSyncMac::getTempSyncFile(qint64) const { return {}; }
QString BaseSyncMac::getInfoFile() const { return {}; }
QString BaseSyncMac::getTempInfoFile() const { return {}; }
bool BaseSyncMac::getInfoDictionary() { return true; }
QVariant BaseSyncMac::getDictionary(qint64) const { return {}; }
void BaseSyncMac::setDictionary(const QVariant&, qint64) {}
void BaseSyncMac::delDictionary(qint64) {}
bool BaseSyncMac::writeTempDictionary() { return false; }
std::unique_ptr<WSXMLElement> BaseSyncMac::readFromFile(qint64) const { return {}; }
bool BaseSyncMac::saveTofile(const WSObjectPtr&, qint64) { return false; }
void BaseSyncMac::doStartBackup() {}
void BaseSyncMac::doFishBackup(bool) {}
qint64 BaseSyncMac::restoreFileCount(const QString&) { return 0; }
QString BaseSyncMac::folderPath(bool) const { return {}; }
std::optional<SyncList> BaseSyncMac::getList() { return SyncList(); }
WSObjectPtr BaseSyncMac::get(qint64) { return {}; }
bool BaseSyncMac::same(const WSObjectPtr&, const WSObjectPtr&) { return false; }
int BaseSyncMac::add(const WSObjectPtr&, const QVariant&) { return -1; }
int BaseSyncMac::set(const WSObjectPtr&, const QVariant&, qint64) { return 0; }
int BaseSyncMac::del(qint64) { return -1; }
bool BaseSyncMac::answers(Optional) const { return false; }
void BaseSyncMac::endSync(bool) {}
const WSClassInfo* BaseSyncMac::itemClass() const { return nullptr; }
qint64 BaseSyncMac::itemID(const WSObjectPtr&) const { return 0; }
QString BaseSyncMac::cryptKey() const { return {}; }
QString BaseSyncMac::baseDirectory() const { return {}; }
