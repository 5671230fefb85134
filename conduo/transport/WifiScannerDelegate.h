#pragma once
// What the Wi-Fi scanner reports to its entry object (DeviceConnector), and
// asks of it, on the thread of the discovery.
#include "OBLError.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class WifiScannerDelegate
{
public:
    virtual ~WifiScannerDelegate() = default;

    // True makes the Wi-Fi scanner ignore the network.
    virtual bool hasUsbDevice() const = 0;
    virtual void wifiDeviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data) = 0;
    virtual void wifiDeviceDetected(const PCDevicePtr& device) = 0;
    virtual void wifiDeviceDetected_New(const PCDevicePtr& device, const QVariantMap& data) = 0;
    virtual void wifiDeviceVanished(const PCDevicePtr& device) = 0;
    virtual void wifiDeviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error) = 0;
    virtual void wifiDeviceSyncStarted(const PCDevicePtr& device) = 0;
    virtual void wifiDeviceSyncStopped(const PCDevicePtr& device) = 0;
    // "Username" and "Password" of the phone's pairing (key: its UDN), none
    // when it is not paired.
    virtual std::optional<QVariantMap> queryWifiAuth(const QString& key) = 0;
};
