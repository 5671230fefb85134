#include "DeviceIO.h"

#include "DCDevice.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "RUDURPlatformService.h"
#include "WSNumOfSimCard.h"
#include "WSRootDeviceInfo.h"
#include "WSScreenDimension.h"
#include "WifiDevice.h"

namespace {

bool failed(const OBLError& error)
{
    return !error.domain().isEmpty();
}

// <mount point>/<path> on the storage of that key; null without the storage.
QString storagePath(const std::shared_ptr<DCDevice>& device, const QString& storageType, const QString& path)
{
    if (!device)
        return {};
    const PCDeviceStorageInfoPtr storage = device->storageForKey(storageType);
    if (!storage || storage->mountPoint().isEmpty())
        return {};
    QString mountPoint = storage->mountPoint();
    while (mountPoint.size() > 1 && mountPoint.endsWith(QLatin1Char('/')))
        mountPoint.chop(1);
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return mountPoint == QLatin1String("/") ? mountPoint + relative : mountPoint + QLatin1Char('/') + relative;
}

} // namespace

DeviceIO::DeviceIO() = default;
DeviceIO::~DeviceIO() = default;

bool DeviceIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    setDevice(device);
    return true;
}

QString DeviceIO::getDeviceUUID() const
{
    const auto phone = device();
    return phone ? phone->deviceUUID() : QString();
}

QString DeviceIO::getDeviceName() const
{
    const auto phone = device();
    return phone ? phone->deviceName() : QString();
}

QString DeviceIO::getDeviceModel() const
{
    const auto phone = device();
    return phone ? phone->deviceModel() : QString();
}

std::shared_ptr<WSRootDeviceInfo> DeviceIO::getDeviceInfo()
{
    const auto phone = device();
    if (!phone)
        return nullptr;
    std::shared_ptr<WSRootDeviceInfo> info;
    capture([&](OBLError* error) {
        info = RUDURDiverseServiceGetRootDeviceInfo(*phone, 0, error);
        return info != nullptr;
    });
    return info;
}

bool DeviceIO::isDeviceReset()
{
    const auto phone = device();
    if (!phone)
        return false;
    QString reply;
    capture([&](OBLError* error) {
        reply = RUDURDiverseServiceCheckInstanceIDEmpty(*phone, 0, error);
        return !failed(*error);
    });
    return reply == QLatin1String("true");
}

QString DeviceIO::instanceID()
{
    const auto phone = device();
    if (!phone)
        return {};
    QString reply;
    const bool succeeded = capture([&](OBLError* error) {
        reply = RUDURDiverseServiceGetInstanceID(*phone, 0, error);
        return !failed(*error) && !reply.isNull();
    });
    return succeeded ? reply : QString();
}

bool DeviceIO::isDualSIM()
{
    const auto phone = device();
    if (!phone)
        return false;
    OBLError error;
    std::shared_ptr<WSNumOfSimCard> count;
    try {
        count = RUDURPlatformServiceGetNumOfSimCard(*phone, 0, &error);
    } catch (...) {
        count = nullptr;
    }
    if (failed(error) || !count) {
        PCLogControl::outputLog("RUDURPlatformServiceGetNumOfSimCard,error = %s",
                                qPrintable(error.localizedDescription()));
        return false;
    }
    return count->content() > 1;
}

std::shared_ptr<WSScreenDimension> DeviceIO::getScreenSize()
{
    const auto phone = device();
    if (!phone)
        return nullptr;
    OBLError error;
    std::shared_ptr<WSScreenDimension> size;
    try {
        size = RUDURPlatformServiceGetScreenSize(*phone, 0, &error);
    } catch (...) {
        size = nullptr;
    }
    if (failed(error) || !size) {
        PCLogControl::outputLog("RUDURPlatformServiceGetScreenSize,error = %s",
                                qPrintable(error.localizedDescription()));
        return nullptr;
    }
    return size;
}

void DeviceIO::setCopyFilesIsRunning()
{
    const auto phone = device();
    if (!phone || !phone->available())
        return;
    const quint32 timeout = dynamic_cast<WifiDevice*>(phone.get()) ? copySignalWifiTimeout : copySignalTimeout;
    try {
        RUDURMediaServiceSetCopyFilesIsRunning(*phone, timeout, nullptr);
    } catch (...) {
    }
}

void DeviceIO::serviceFinishCopyFiles()
{
    const auto phone = device();
    if (!phone || !phone->available())
        return;
    try {
        RUDURMediaServiceFinishCopyFiles(*phone, copyFinishTimeout, nullptr);
    } catch (...) {
    }
}

bool DeviceIO::existPath(const QString& path, const QString& storageType)
{
    const auto phone = device();
    const QString devicePath = storagePath(phone, storageType, path);
    if (devicePath.isEmpty())
        return false;
    try {
        OBLError ignored;
        return phone->directoryExistsAtDevicePath(devicePath, &ignored);
    } catch (...) {
        return false;
    }
}

bool DeviceIO::existFile(const QString& path, const QString& storageType)
{
    const auto phone = device();
    const QString devicePath = storagePath(phone, storageType, path);
    if (devicePath.isEmpty())
        return false;
    try {
        return phone->isMediaExistInDevice(devicePath);
    } catch (...) {
        return false;
    }
}

bool DeviceIO::sendNormalFile(const QString& hostPath, const QString& storageType, const QString& devicePath,
                              bool overwrite)
{
    const auto phone = device();
    if (!phone)
        return false;
    return capture([&](OBLError* error) {
        return phone->sendNormalFile(hostPath, storageType, devicePath, overwrite, error);
    });
}

bool DeviceIO::getFile(const QString& hostPath, const QString& storageType, const QString& devicePath)
{
    const auto phone = device();
    const QString fullPath = storagePath(phone, storageType, devicePath);
    if (fullPath.isEmpty())
        return false;
    return capture([&](OBLError* error) { return phone->getFile(hostPath, fullPath, error); });
}

std::optional<QByteArray> DeviceIO::downloadFromDevicePath(const QString& devicePath)
{
    const auto phone = device();
    if (!phone)
        return std::nullopt;
    QByteArray data;
    const bool succeeded = capture([&](OBLError* error) {
        data = RUDURFileServiceRead(*phone, devicePath, 0, wholeFileLimit, 0, error);
        return !failed(*error) && !data.isNull();
    });
    return succeeded ? std::optional<QByteArray>(data) : std::nullopt;
}

std::shared_ptr<DCDevice> DeviceIO::device() const
{
    const std::scoped_lock lock(m_lock);
    return m_device;
}

void DeviceIO::setDevice(const std::shared_ptr<DCDevice>& device)
{
    const std::scoped_lock lock(m_lock);
    m_device = device;
}

std::optional<OBLError> DeviceIO::lastError() const
{
    const std::scoped_lock lock(m_lock);
    return m_lastError;
}

void DeviceIO::setLastError(const std::optional<OBLError>& error)
{
    const std::scoped_lock lock(m_lock);
    m_lastError = error;
}

QString DeviceIO::accountType() const
{
    const std::scoped_lock lock(m_lock);
    return m_accountType;
}

void DeviceIO::setAccountType(const QString& value)
{
    const std::scoped_lock lock(m_lock);
    m_accountType = value;
}

QString DeviceIO::accountName() const
{
    const std::scoped_lock lock(m_lock);
    return m_accountName;
}

void DeviceIO::setAccountName(const QString& value)
{
    const std::scoped_lock lock(m_lock);
    m_accountName = value;
}
