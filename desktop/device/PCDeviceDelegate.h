#pragma once
// What the device manager tells the user interface about phones and audio
// discs, always on the main thread. Every method is optional: the manager
// sends one only when answers() says the delegate takes it.
#include "OBLError.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

class PCSyncDevice;
class PCCDDevice;
using PCSyncDevicePtr = std::shared_ptr<PCSyncDevice>;

class PCDeviceDelegate
{
public:
    enum class Method {
        deviceDetected,
        deviceApkReady,
        deviceReady,
        deviceVanished,
        deviceMounted,
        deviceMountInterrupted,
        deviceConnectRefused,
        deviceConnectFailed,
        deviceConnectConflicted,
        deviceConnectAlwaysFailed,
        deviceConnectFailedUnknown,
        deviceInternalSyncFailed,
        deviceSyncNoStorgae,
        audioDiscDetected,
        audioDisappeared,
        deviceDetected_data,
        deviceBaseInfo,
        apkPermissionDenied,
    };

    virtual ~PCDeviceDelegate() = default;
    virtual bool answers(Method) const { return false; }

    // The phone is null when the list was empty at a vanish report.
    virtual void deviceDetected(const PCSyncDevicePtr&) {}
    virtual void deviceApkReady() {}
    virtual void deviceReady(const PCSyncDevicePtr&) {}
    virtual void deviceVanished(const PCSyncDevicePtr&) {}
    virtual void deviceMounted(const PCSyncDevicePtr&) {}
    virtual void deviceMountInterrupted(const PCSyncDevicePtr&) {}
    virtual void deviceConnectRefused(const OBLError&) {}
    virtual void deviceConnectFailed(const PCSyncDevicePtr&, const OBLError&) {}
    virtual void deviceConnectConflicted(const PCSyncDevicePtr&, const QStringList& /*conflictingApps*/) {}
    virtual void deviceConnectAlwaysFailed(const PCSyncDevicePtr&) {}
    virtual void deviceConnectFailedUnknown(const PCSyncDevicePtr&) {}
    virtual void deviceInternalSyncFailed(const PCSyncDevicePtr&) {}
    virtual void deviceSyncNoStorgae(const PCSyncDevicePtr&) {}
    virtual void audioDiscDetected(const std::shared_ptr<PCCDDevice>&) {}
    virtual void audioDisappeared(const std::shared_ptr<PCCDDevice>&) {}
    virtual void deviceDetected(const PCSyncDevicePtr&, const QVariantMap& /*data*/) {}
    virtual void deviceBaseInfo(const PCSyncDevicePtr&, const QVariantMap& /*data*/) {}
    virtual void apkPermissionDenied(const PCSyncDevicePtr&) {}
};
