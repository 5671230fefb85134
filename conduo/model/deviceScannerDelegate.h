#pragma once
// The device manager's side of DeviceConnector: the phone events, under the
// manager's own names. Every method is optional; the connector relays an
// event only when the delegate answers it. Calls come on the framework's
// reporting thread, never hopped to the main thread.
#include "OBLError.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class deviceScannerDelegate
{
public:
    enum class Method {
        deviceConnectMtpError,
        deviceDetected,
        deviceDetected_New,
        deviceVanished,
        deviceStatus,
        deviceBaseInfo,
        deviceSyncStarted,
        deviceSyncStopped,
        deviceSavePair,
        queryWifiAuth,
    };

    virtual ~deviceScannerDelegate() = default;
    virtual bool answers(Method method) const;

    virtual void deviceConnectMtpError(const PCDevicePtr& device, const OBLError& error);
    virtual void deviceDetected(const PCDevicePtr& device);
    // The phone has entered OBL mode; data: "WQPhone" ("TRUE"/"FALSE") and
    // "DeviceModel".
    virtual void deviceDetected_New(const PCDevicePtr& device, const QVariantMap& data);
    virtual void deviceVanished(const PCDevicePtr& device);
    // Device null for a connection that failed to start; the error is empty
    // on success.
    virtual void deviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error);
    virtual void deviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data);
    virtual void deviceSyncStarted(const PCDevicePtr& device);
    virtual void deviceSyncStopped(const PCDevicePtr& device);
    virtual void deviceSavePair(const QString& key, const QString& username, const QString& password);
    // "Username" and "Password" of the phone's Wi-Fi pairing (key: its UDN),
    // none when it is not paired.
    virtual std::optional<QVariantMap> queryWifiAuth(const QString& key);
};
