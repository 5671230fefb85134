#include "DeviceIO.h"

#include "DCDevice.h"
#include "WSRootDeviceInfo.h"
#include "WSScreenDimension.h"

DeviceIO::DeviceIO() = default;
DeviceIO::~DeviceIO() = default;
bool DeviceIO::resetDevice(const std::shared_ptr<DCDevice>& device) { setDevice(device); return true; }
QString DeviceIO::getDeviceUUID() const { return {}; }
QString DeviceIO::getDeviceName() const { return {}; }
QString DeviceIO::getDeviceModel() const { return {}; }
std::shared_ptr<WSRootDeviceInfo> DeviceIO::getDeviceInfo() { return nullptr; }
bool DeviceIO::isDeviceReset() { return false; }
QString DeviceIO::instanceID() { return {}; }
bool DeviceIO::isDualSIM() { return false; }
std::shared_ptr<WSScreenDimension> DeviceIO::getScreenSize() { return nullptr; }
void DeviceIO::setCopyFilesIsRunning() {}
void DeviceIO::serviceFinishCopyFiles() {}
bool DeviceIO::existPath(const QString&, const QString&) { return false; }
bool DeviceIO::existFile(const QString&, const QString&) { return false; }
bool DeviceIO::sendNormalFile(const QString&, const QString&, const QString&, bool) { return false; }
bool DeviceIO::getFile(const QString&, const QString&, const QString&) { return false; }
std::optional<QByteArray> DeviceIO::downloadFromDevicePath(const QString&) { return std::nullopt; }
std::shared_ptr<DCDevice> DeviceIO::device() const { const std::scoped_lock lock(m_lock); return m_device; }
void DeviceIO::setDevice(const std::shared_ptr<DCDevice>& device) { const std::scoped_lock lock(m_lock); m_device = device; }
std::optional<OBLError> DeviceIO::lastError() const { const std::scoped_lock lock(m_lock); return m_lastError; }
void DeviceIO::setLastError(const std::optional<OBLError>& error) { const std::scoped_lock lock(m_lock); m_lastError = error; }
QString DeviceIO::accountType() const { const std::scoped_lock lock(m_lock); return m_accountType; }
void DeviceIO::setAccountType(const QString& value) { const std::scoped_lock lock(m_lock); m_accountType = value; }
QString DeviceIO::accountName() const { const std::scoped_lock lock(m_lock); return m_accountName; }
void DeviceIO::setAccountName(const QString& value) { const std::scoped_lock lock(m_lock); m_accountName = value; }
