#pragma once
// The firmware-update side's view of the phone events, relayed by
// FOTADeviceConnector. Every method is optional: the connector relays an
// event only when the delegate answers it, on the reporting thread.
#include <QString>
#include <QVariantMap>

#include <memory>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class ScannerDelegate
{
public:
    enum class Method {
        setHomeInfo,
        setOsModeType,
        firstShowWq,
        deviceDetected,
        deviceVanished,
        wifiDeviceDetected,
        wifiDeviceVanished,
    };

    virtual ~ScannerDelegate() = default;
    virtual bool answers(Method method) const;

    virtual void setHomeInfo(const QVariantMap& homeInfo);
    // isCommonOs: the phone came up in MTP or mass-storage mode. On unplug:
    // false, a null serial and product id 0.
    virtual void setOsModeType(bool isCommonOs, const QString& serialNumber, qint32 pid);
    // A phone in the firmware-update boot mode.
    virtual void firstShowWq(const QString& serialNumber, qint32 pid, bool isCommonOs);
    // The device is null on unplug.
    virtual void deviceDetected(const PCDevicePtr& device);
    virtual void deviceVanished(const PCDevicePtr& device);
    virtual void wifiDeviceDetected(const PCDevicePtr& device);
    virtual void wifiDeviceVanished(const PCDevicePtr& device);
};
