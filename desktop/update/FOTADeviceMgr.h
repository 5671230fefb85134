#pragma once
// The firmware-update side's view of the connected phone: its firmware mode
// and the carrier phones' registry, and the delegate told of carrier phones
// plugged and mounted (the main view controller).
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <mutex>

// Told on the main thread.
class FOTADeviceMgrDelegate
{
public:
    virtual ~FOTADeviceMgrDelegate() = default;
    virtual void devicePlugged(const QVariantMap& homeInfo) = 0;
    virtual void deviceUnPlugged() = 0;
    virtual void deviceMounted() = 0;
    virtual void firstShowWq(const QVariantMap& data) = 0;
};

class FOTADeviceMgr
{
public:
    // getOsModeType: no phone, its normal system, update mode, bootloader mode.
    enum OsMode : int { OsModeNone = 0, OsModeNormal = 1, OsModeUpdate = 2, OsModeBootloader = 3 };

    static std::shared_ptr<FOTADeviceMgr> sharedFOTADeviceMgr();

    // The UUID of the device manager's current phone; empty without one.
    QString getCurrentSerialNumber() const;

    void setFotaDeviceMgrDelegate(FOTADeviceMgrDelegate* delegate);
    FOTADeviceMgrDelegate* fotaDeviceMgrDelegate() const;
    int getOsModeType() const;
    void setOsModeType(int mode);
    // Forwards deviceMounted to the delegate.
    void deviceMounted();
    // The carrier device registry's rows ("SerialNumber", "DeviceName",
    // "Status", ...).
    QVariantList getWQDeviceList() const;
    void setWQDeviceList(const QVariantList& rows);

private:
    mutable std::mutex m_mutex;
    FOTADeviceMgrDelegate* m_delegate = nullptr;
    int m_osModeType = OsModeNone;
    QVariantList m_wqDevices;
};
