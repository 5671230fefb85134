#pragma once
// The Wi-Fi pairing list "wifiPair.plist" in the caches folder: device
// identifier -> [user name, password]. It holds passwords, so it is written
// readable by its owner only, through a temporary file and a rename.
#include <QString>
#include <QVariantMap>
#include <optional>

class PCSyncDevice;
class PCDeviceSyncDatabase;

class PCDeviceWifiPair
{
public:
    PCDeviceWifiPair() = delete;

    static QString wifiPairFile();
    // "Username" and "Password"; nothing when the file cannot be read or the
    // identifier has no entry, or an empty one.
    static std::optional<QVariantMap> queryWifiAuth(const QString& deviceId);
    // Adds or replaces the identifier's entry.
    static bool saveDevicePair(const QString& deviceId, const QString& userName, const QString& password);
    // The phone's userName and password (encoded) from its sync database's
    // "wifiUser" and "wifiPwd", when they are not empty.
    static void queryDevicePair(PCSyncDevice& phone, PCDeviceSyncDatabase& database);
};
