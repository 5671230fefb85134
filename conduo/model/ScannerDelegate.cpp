#include "ScannerDelegate.h"

bool ScannerDelegate::answers(Method) const
{
    return false;
}

void ScannerDelegate::setHomeInfo(const QVariantMap&) {}
void ScannerDelegate::setOsModeType(bool, const QString&, qint32) {}
void ScannerDelegate::firstShowWq(const QString&, qint32, bool) {}
void ScannerDelegate::deviceDetected(const PCDevicePtr&) {}
void ScannerDelegate::deviceVanished(const PCDevicePtr&) {}
void ScannerDelegate::wifiDeviceDetected(const PCDevicePtr&) {}
void ScannerDelegate::wifiDeviceVanished(const PCDevicePtr&) {}
