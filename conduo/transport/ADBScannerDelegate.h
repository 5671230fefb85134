#pragma once
// What a USB scanner reports to its entry object (DeviceConnector), on the
// thread that detects the event.
#include "OBLError.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class ADBScannerDelegate
{
public:
    virtual ~ADBScannerDelegate() = default;

    virtual void deviceConnectMtpError(const PCDevicePtr& device, const OBLError& error) = 0;
    virtual void adbDeviceDetected(const PCDevicePtr& device) = 0;
    // The phone has entered OBL mode; data: the device's model dictionary.
    virtual void adbDeviceDetected_New(const PCDevicePtr& device, const QVariantMap& data) = 0;
    virtual void adbDeviceVanished(const PCDevicePtr& device) = 0;
    virtual void adbDeviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error) = 0;
    virtual void adbDeviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data) = 0;
    virtual void adbDeviceSyncStarted(const PCDevicePtr& device) = 0;
    virtual void adbDeviceSyncStopped(const PCDevicePtr& device) = 0;
    virtual void adbDeviceSavePair(const QString& key, const QString& username, const QString& password) = 0;
};
