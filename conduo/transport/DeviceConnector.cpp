#include "DeviceConnector.h"

#include "MTPDevice.h"
#include "USBScanner.h"
#include "deviceScannerDelegate.h"

#include "PCLogControl.h"

namespace {
const char* const ConduoVersion = "2.4.1";
}

DeviceConnector::DeviceConnector() : m_usbScanner(std::make_unique<USBScanner>(this))
{ }

DeviceConnector::DeviceConnector(deviceScannerDelegate* delegate) : DeviceConnector()
{
    m_delegate = delegate;
}

DeviceConnector::~DeviceConnector()
{
    // First, so that no report reaches a connector being torn down.
    m_usbScanner.reset();
}

void DeviceConnector::startMonitoring()
{
    PCLogControl::outputLog("Conduo Version %s", ConduoVersion);
    m_usbScanner->startMonitoring(true);
}

void DeviceConnector::stopMonitoring()
{
    m_usbScanner->stopMonitoring(true);
}

void DeviceConnector::interruptStart()
{
    m_usbScanner->interruptStart();
}

void DeviceConnector::deviceVanishedFromWakeup(const PCDevicePtr& device)
{
    m_usbScanner->deviceVanishFromWakeup(device);
}

QString DeviceConnector::currentVersionOfDeviceFile() const
{
    return m_usbScanner->currentVersionOfDeviceFile();
}

QString DeviceConnector::localPathOfDeviceFile() const
{
    return m_usbScanner->localPathOfDeviceFile();
}

QVariantMap DeviceConnector::getDeviceXmlDict() const
{
    return m_usbScanner->getDeviceXmlDict();
}

PCDevicePtr DeviceConnector::getMTPDevice(quint32 locationID, const QString& serialNumber, double timestamp)
{
    return m_usbScanner->getMTPDevice(locationID, serialNumber, timestamp);
}

// Each relay reads the delegate once, so a concurrent setDelegate gives the
// old or the new one whole.
#define DEVICE_RELAY(method, ...)                                                                                      \
    do {                                                                                                               \
        deviceScannerDelegate* const d = m_delegate;                                                                   \
        if (d && d->answers(deviceScannerDelegate::Method::method))                                                    \
            d->method(__VA_ARGS__);                                                                                    \
    } while (false)

void DeviceConnector::deviceConnectMtpError(const PCDevicePtr& device, const OBLError& error)
{
    DEVICE_RELAY(deviceConnectMtpError, device, error);
}

void DeviceConnector::adbDeviceDetected(const PCDevicePtr& device)
{
    DEVICE_RELAY(deviceDetected, device);
}

void DeviceConnector::adbDeviceDetected_New(const PCDevicePtr& device, const QVariantMap& data)
{
    // A Wi-Fi phone would be dropped first here; this object starts no Wi-Fi
    // scanner, so there is none to drop.
    m_bHasUsbDevice = true;
    DEVICE_RELAY(deviceDetected_New, device, data);
}

void DeviceConnector::adbDeviceVanished(const PCDevicePtr& device)
{
    m_bHasUsbDevice = false;
    DEVICE_RELAY(deviceVanished, device);
}

void DeviceConnector::adbDeviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error)
{
    DEVICE_RELAY(deviceStatus, device, APKStatus, error);
}

void DeviceConnector::adbDeviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data)
{
    DEVICE_RELAY(deviceBaseInfo, device, data);
}

void DeviceConnector::adbDeviceSyncStarted(const PCDevicePtr& device)
{
    DEVICE_RELAY(deviceSyncStarted, device);
}

void DeviceConnector::adbDeviceSyncStopped(const PCDevicePtr& device)
{
    DEVICE_RELAY(deviceSyncStopped, device);
}

void DeviceConnector::adbDeviceSavePair(const QString& key, const QString& username, const QString& password)
{
    DEVICE_RELAY(deviceSavePair, key, username, password);
}

void DeviceConnector::wifiDeviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data)
{
    DEVICE_RELAY(deviceBaseInfo, device, data);
}

void DeviceConnector::wifiDeviceDetected(const PCDevicePtr& device)
{
    DEVICE_RELAY(deviceDetected, device);
}

void DeviceConnector::wifiDeviceDetected_New(const PCDevicePtr& device, const QVariantMap& data)
{
    m_bHasWifiDevice = true;
    DEVICE_RELAY(deviceDetected_New, device, data);
}

void DeviceConnector::wifiDeviceVanished(const PCDevicePtr& device)
{
    m_bHasWifiDevice = false;
    DEVICE_RELAY(deviceVanished, device);
}

void DeviceConnector::wifiDeviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error)
{
    DEVICE_RELAY(deviceStatus, device, APKStatus, error);
}

void DeviceConnector::wifiDeviceSyncStarted(const PCDevicePtr& device)
{
    DEVICE_RELAY(deviceSyncStarted, device);
}

void DeviceConnector::wifiDeviceSyncStopped(const PCDevicePtr& device)
{
    DEVICE_RELAY(deviceSyncStopped, device);
}

std::optional<QVariantMap> DeviceConnector::queryWifiAuth(const QString& key)
{
    deviceScannerDelegate* const d = m_delegate;
    if (d && d->answers(deviceScannerDelegate::Method::queryWifiAuth))
        return d->queryWifiAuth(key);
    return std::nullopt;
}
