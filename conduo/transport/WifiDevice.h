#pragma once
// A phone reached over the local network: the on-phone web service at the
// address discovery found, over HTTP, or over HTTPS when the phone protects
// its services. Every request carries the client id; a phone that demands
// authorisation gets the pairing's Basic credentials, and only over HTTPS.
//
// HTTPS trust is trust on first use per phone (its UDN, the client id): the
// first contact stores the certificate the phone presents, learnt from a
// handshake that sends nothing; every later request trusts that certificate
// alone and its pinned key in place of a host name check (the phone's
// address comes from DHCP). A phone presenting another certificate is
// refused before anything of a request leaves.
//
// Requests are synchronous on the caller's thread, as on every DCDevice.
#include "DCDevice.h"

#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class WifiPinStore;
class WifiScanner;

class WifiDevice : public DCDevice
{
public:
    // The on-phone application version this desktop brings.
    static const QString localApkVersion; // "1.9.0.4"
    // The platform's code for credentials the server refused.
    static constexpr int ErrorUserCancelledAuthentication = -1012;

    // Pins under the default folder (AppDataLocation/wifi-pins).
    WifiDevice();
    explicit WifiDevice(std::shared_ptr<WifiPinStore> pins);
    ~WifiDevice() override;

    int getDeviceType() const { return 2; }

    // Keeps the address and asks the phone's "svr.info" how it serves.
    void setServerIp(const QString& ip, const QString& httpPort);
    void setPair(const QString& userName, const QString& password);
    void setClient(const QString& clientId, const QString& clientName);

    QString serverIP() const;
    QString httpPort() const;
    QString httpsPort() const;
    bool bUseHttps() const { return m_bUseHttps; }
    bool bUsePair() const { return m_bUsePair; }
    bool bAvliable() const { return m_bAvliable; }
    QString clientId() const;
    QString clientName() const;
    WifiScanner* scanner() const { return m_scanner; }
    void setScanner(WifiScanner* scanner) { m_scanner = scanner; }
    std::mutex& lockStorage() const { return m_lockStorage; }

    bool fixup(OBLError* error) override;
    // The MD5 of the phone's serial number (as the USB roads key a phone);
    // empty when the phone gives none.
    QString getUUID();
    // NO also when the phone has no UUID: it is then not set up.
    bool fetchDeviceInfo();
    // {"WQPhone", "DeviceModel", "SerialNumber"}; none when the phone
    // refuses the credentials.
    std::optional<QVariantMap> getDeviceModel() override;
    void disableDevice(double timestamp, bool closeApp);

    // The on-phone application.
    QString getApkVersion(OBLError* error);
    bool prepareApkForConnection(OBLError* error);
    bool installAndroidZeltoSyncWithDashR(bool dashR, OBLError* error);
    bool isApkAlive(OBLError* error);
    bool waitApkToLive(int count, OBLError* error);
    bool isWQPhone(quint32 pid, const QString& mid, const QString& cid) const;

    // Storages from the phone's volume listing.
    bool getDeviceStorageInfos() override;
    std::optional<QList<PCDeviceStorageInfoPtr>> getExistStorage() override;
    bool updateDeviceStorageSize() override;
    void getMeidaFileCollection() override;

    // Files, over the phone's file service.
    bool sendFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    bool sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error) override;
    bool getFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    // The file service's download is written through a save file, which
    // takes the host path only once it is whole.
    bool getFileLandsWhole() const override { return true; }
    bool removeFileAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error) override;
    bool replaceFileAtDevicePath(const QString& devicePath, const QString& withFileAtHostPath,
                                 OBLError* error) override;
    std::optional<QStringList> subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QStringList> contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error) override;
    bool itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error) override;
    bool fileExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool directoryExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QVariantMap> attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                     const QVariantMap& attributes, OBLError* error) override;
    bool refreshDeviceFolder(const QString& devicePath, bool updateParent, OBLError* error) override;

    // Playlists: the phone imports and rewrites the U3N files of its default
    // storage's playlists folder.
    void updateM3u() override;
    void removeU3ND();
    // Uploads the playlist under its desktop name; unless noUpdate, the
    // phone then imports it and the renamed file gives the new id and path
    // (none found: "DCDomain" 27).
    bool writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylistWithoutM3U(const DevicePlaylistPtr& playlist, OBLError* error);
    // Asks the phone to delete it from its media store, then clears the
    // ".u3nd" files.
    bool removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    std::optional<DevicePlaylistList> getDevicePlaylists() override;
    DevicePlaylistPtr readPlaylist(const QString& u3nPath, OBLError* error);

    void syncStarted() override {}
    void syncStopped(bool) override {}
    void deviceMounted() override { removeU3ND(); }
    bool needUnplugNotify() override { return true; }
    bool openApkFromMtp() override { return true; }

protected:
    QByteArray send(Road road, const DCServiceRequest& request, OBLError* error) override;

private:
    // Steps shared by the writes: the text uploaded under the desktop's name
    // in the folder of the playlist's file.
    bool uploadPlaylist(const DevicePlaylistPtr& playlist, OBLError* error);
    QString playlistFolder() const;
    // Whether requests may go out with what is known now.
    void updateAvailability();
    // The phone's pinned certificate, learnt and stored on first contact;
    // null with the error when there is none to be had.
    QByteArray pinnedCertificate(OBLError* error);

    const std::shared_ptr<WifiPinStore> m_pins;
    mutable std::mutex m_fieldsLock;
    QString m_serverIP;
    QString m_httpPort;
    QString m_httpsPort;
    QString m_userName;
    QString m_password;
    QString m_clientId;
    QString m_clientName;
    std::atomic<bool> m_bUseHttps{false};
    std::atomic<bool> m_bUsePair{false};
    std::atomic<bool> m_bAvliable{false};
    std::atomic<WifiScanner*> m_scanner{nullptr};
    mutable std::mutex m_lockStorage;
    // First contacts one at a time, so that two threads never pin twice.
    std::mutex m_pinLock;
};

using WifiDevicePtr = std::shared_ptr<WifiDevice>;
