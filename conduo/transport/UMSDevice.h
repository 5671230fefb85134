#pragma once
// A phone connected in USB mass-storage mode. It runs the phone socket
// channel (7890 hello, 7990 sync status, the three forwards) that brings it
// into OBL mode and reports to its scanner, and it hands the phone's
// volumes to the desktop: connect asks the phone to bring its playlist
// files up to date, reads its media store, switches mass storage on and
// waits until the disks the phone then offers are mounted and matched to
// its storages by the marker file in each volume's root. The file and
// playlist operations then act on the mounted volumes; disconnect
// unmounts and ejects them (never forced) and switches mass storage off.
//
// Disks come from a VolumeService (the scanner hands each new disk of this
// phone's USB location to mountDisk on a thread of its own). Every other
// operation runs on its caller's thread and blocks it; a mount can take
// minutes, but it ends promptly once the phone leaves OBL mode.
#include "ADBDevice.h"
#include "UMSDeviceStorageInfo.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class DCServicePlaylists;
class PhoneSocketChannel;
class VolumeService;

class UMSDevice : public ADBDevice
{
public:
    // Volumes come from the shared VolumeService unless one is given.
    UMSDevice(const QString& deviceID, quint32 locationID, double timestamp,
              std::shared_ptr<VolumeService> volumes = nullptr);
    // Stops the channel's thread.
    ~UMSDevice() override;

    // 1: a mass-storage device.
    int getDeviceType() const { return 1; }
    // Whether the phone's storage is the computer's now (mounted as disks),
    // to be given back before the phone goes: not while the phone keeps its
    // volumes and its files go through the phone service, as for any phone
    // whose storage stays with it.
    bool needUnplugNotify() override { return !m_keepsVolumes; }
    bool openApkFromMtp() override { return true; }
    // Removes the ".u3nd" files of every storage.
    void deviceMounted() override { removeU3ND(); }

    // The phone socket channel.
    bool doForwarding() override;
    void startFDHandler() override;
    void stopFDHandler() override;
    void readyToSync() override;
    void releaseDevicePorts() override;
    void cleanUp() override;
    void disableDevice(double timestamp, bool closeApp) override;
    void syncStarted() override;
    void syncStopped(bool notify) override;
    PhoneSocketChannel& channel() { return *m_channel; }

    // Connection and modes.
    bool connect(OBLError* error) override;
    bool disconnect(OBLError* error) override;
    bool mount(OBLError* error);
    bool unmount(OBLError* error);
    // Mass storage on (_mount) or off (_unmount) on the phone, three tries.
    bool _mount(OBLError* error);
    bool _unmount(OBLError* error);
    void setUnMountInit() override;
    void waitACMMountPC() override;
    void setWaitMountPC_OK() override;
    void waitACMMountDevice();
    bool answersInitApkUpgrade() const override { return true; }
    QString initApkUpgrade(bool* entered) override;
    void initApkUpgradeEnd() override;
    bool firstMount();
    bool getUSBState(OBLError* error);
    bool apkWorkaroundAfterMount();

    // Storages.
    bool getDeviceStorageInfos() override;
    std::optional<QList<PCDeviceStorageInfoPtr>> getExistStorage() override;
    bool updateDeviceStorageSize() override;
    // 1 internal, 2 external; null otherwise or while not mounted.
    QString getStoragePath(int which) const;
    UMSDeviceStorageInfoPtr volumePathToStorage(const QString& volumePath, OBLError* error) const;
    // The kind ("internalStorage", "externalStorage") of a phone mount point
    // for a storage type; null when the table has none.
    static QString storageKindOf(qint64 storageType, const QString& mountPoint);
    bool isInUMS() const { return m_isInUMS; }
    // The phone refused to hand its volumes over as USB disks (an emulated
    // phone has none): its storages stay as its volume list tells them, and
    // their files and free space go through the phone service instead.
    bool keepsVolumes() const { return m_keepsVolumes; }
    // A mount sequence runs (the channel's gate).
    bool isMounting() const;

    // Disks.
    void addBsdDisk(const QString& bsdName);
    // Mounts one disk of this phone once the mount sequence allows it and,
    // with match, matches its volume; 0 or the service's status. Its waits
    // end when the phone leaves OBL mode or cancelled() turns true.
    int mountDisk(const QString& bsdName, bool match, const std::function<bool()>& cancelled = {});
    bool removeDisk(const QString& bsdName);
    void diskUnmounted(const QString& bsdName);
    QStringList disks() const;
    QStringList bsdDiskArray() const;
    // The marker file's volume id in a volume folder; null without a
    // readable marker ("pmdsdcid" before ".pmdsdcid").
    static QString readVolumeMarker(const QString& volumePath);
    UMSDeviceStorageInfoPtr matchVolume(const QString& volumePath);
    bool matchVolumesTraversely();
    bool cleanZombieVolumes();

    // Paths: the mapping of the storage with the longest mount point that
    // holds the device path; the first storage that holds the host path.
    QString tryMapDevicePath(const QString& devicePath) override;
    QString tryMapHostPath(const QString& hostPath) const;

    // Files on the mounted volumes.
    bool sendFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    bool sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error) override;
    bool getFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    // The file manager's copy is made under a temporary name and renamed
    // into place.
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

    // The file browser's primitives, on the device's own file operations.
    std::optional<QList<PCFileAttrPtr>> kGetFileAndFoldersInFolder(const QString& devicePath,
                                                                   OBLError* error) override;
    bool kIsItemExist(const QString& devicePath, bool* isDir, OBLError* error) override;
    PCFileAttrPtr kCopyItem(const QString& srcPath, const QString& toPath, bool isDir, int copyItemOp,
                            FileOperationDelegate* delegate, OBLError* error) override;
    bool kRemoveItem(const QString& devicePath, bool isDir, FileOperationDelegate* delegate, OBLError* error) override;
    PCFileAttrPtr kCreateFolder(const QString& devicePath, OBLError* error) override;
    bool kRenameItem(const QString& devicePath, const QString& newName, bool isDir, FileOperationDelegate* delegate,
                     OBLError* error) override;

    // Playlist files ("_pavex_sync/__playlists" of each volume).
    std::optional<DevicePlaylistList> getDevicePlaylists() override;
    bool addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    void removeU3ND();
    void updateM3u() override;
    DevicePlaylistPtr readPlaylist(const QString& hostPath, OBLError* error);
    QString findPlaylistFileInStorage(const UMSDeviceStorageInfoPtr& storage, const QString& hostPlaylistID,
                                      const QString& devicePlaylistID, OBLError* error);
    // "(<device id>)_00000000_000000_[<host id>].u3n".
    static QString standardPlaylistName(const DevicePlaylistPtr& playlist);

    // Bounds of the mount sequence's waits, for tests: for the application's
    // answer before the u3n update, and for the volumes.
    void setMountWaits(std::chrono::milliseconds beforeU3N, std::chrono::milliseconds volumeWait);

private:
    QList<UMSDeviceStorageInfoPtr> storages() const;
    void setMounting();
    void clearMounting();
    bool mountFailed(const OBLError& failure, OBLError* error);
    void waitForApplicationBeforeU3N(std::chrono::milliseconds bound);
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds step,
                   const std::function<bool()>& cancelled = {});
    bool stillConnected() const { return available() && isInOBL(); }
    void diskMounted(const QString& bsdName);
    void volumeMounted(const QString& volumePath, const QString& bsdName);
    bool matchDisk(const QString& bsdName);
    std::shared_ptr<class WSCollectionOfFileService_VolumeEx> volumeInfos(int timeout, OBLError* error);
    bool setUMS(bool enabled, OBLError* error);
    bool writePlaylistText(const DevicePlaylistPtr& playlist, const QString& hostFile, const QByteArray& text);
    QString hostPlaylistFolder(const UMSDeviceStorageInfoPtr& storage) const;
    // The playlists through the phone service, while the phone keeps its volumes.
    DCServicePlaylists servicePlaylists();
    // The free bytes of a storage the phone keeps, through its service.
    quint64 keptVolumeFreeSize(const UMSDeviceStorageInfo& storage);
    // The mount point of the storage that holds the device path; empty for none.
    QString mountPointOf(const QString& devicePath) const;
    PCFileAttrPtr browserAttr(const QString& devicePath, bool isFolder, const QVariantMap& attributes) const;
    // The name itself when nothing holds it in the phone folder, else the
    // first free "<base>_<n>[.<ext>]".
    QString freeDeviceName(const QString& name, const QString& folder);
    bool sendFileTo(const QString& hostPath, const QString& devicePath, FileOperationDelegate* delegate,
                    OBLError* error);
    bool sendFolderTo(const QString& hostFolder, const QString& devicePath, FileOperationDelegate* delegate,
                      OBLError* error);
    bool getFolderFrom(const QString& hostFolder, const QString& devicePath, FileOperationDelegate* delegate,
                       OBLError* error);
    void recordChange(const QString& devicePath, const QString& hostPath, const QVariantMap& oldAttributes,
                      int updateType, const QString& newDevicePath = QString());

    std::unique_ptr<ChannelOwner> m_owner;
    std::unique_ptr<PhoneSocketChannel> m_channel;
    std::shared_ptr<VolumeService> m_volumes;

    std::mutex m_getStorageLock;
    mutable std::mutex m_diskLock;
    QStringList m_bsdDiskArray;
    QStringList m_disks;
    QStringList m_volumePathArray;

    std::mutex m_mountLock;
    std::condition_variable m_mountCondition;
    int m_needToMatch = 0;

    std::atomic<bool> m_isInUMS{false};
    std::atomic<bool> m_keepsVolumes{false};
    std::atomic<bool> m_waitMonutOk{false};
    std::atomic<bool> m_updateU3NOk{false};
    std::atomic<qint64> m_beforeU3NWait{5000};
    // Between two asks whether the application is back, before the u3n update.
    static constexpr std::chrono::milliseconds applicationAnswerStep{100};
    std::atomic<qint64> m_volumeWait{15000};
};
