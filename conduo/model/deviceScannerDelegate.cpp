#include "deviceScannerDelegate.h"

bool deviceScannerDelegate::answers(Method) const
{
    return false;
}

void deviceScannerDelegate::deviceConnectMtpError(const PCDevicePtr&, const OBLError&) {}
void deviceScannerDelegate::deviceDetected(const PCDevicePtr&) {}
void deviceScannerDelegate::deviceDetected_New(const PCDevicePtr&, const QVariantMap&) {}
void deviceScannerDelegate::deviceVanished(const PCDevicePtr&) {}
void deviceScannerDelegate::deviceStatus(const PCDevicePtr&, bool, const OBLError&) {}
void deviceScannerDelegate::deviceBaseInfo(const PCDevicePtr&, const QVariantMap&) {}
void deviceScannerDelegate::deviceSyncStarted(const PCDevicePtr&) {}
void deviceScannerDelegate::deviceSyncStopped(const PCDevicePtr&) {}
void deviceScannerDelegate::deviceSavePair(const QString&, const QString&, const QString&) {}

std::optional<QVariantMap> deviceScannerDelegate::queryWifiAuth(const QString&)
{
    return std::nullopt;
}
