#include "DeviceInfo.h"

const QString DeviceInfo::fileName = QStringLiteral("mobileInfo.plist");

DeviceInfo::DeviceInfo(const QString&) {}
DeviceInfo DeviceInfo::fromDictionary(const QVariantMap&) { return {}; }
int DeviceInfo::compare(const DeviceInfo&) const { return 0; }
void DeviceInfo::unscrambleNames() {}
