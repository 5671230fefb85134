#pragma once
// A phone reached over MTP: one MTP session (libmtp, or an in-memory phone
// in tests), the phone's storages with a cached tree of their files, the
// vendor mode commands, the file operations over MTP, the playlists through
// the on-phone service, and its copy of the 7890/7990 channel, which runs
// only for catalogue entries that ask for it ("connectPort").
//
// processLock() serialises every use of the session and of the file trees;
// thumbLock admits one thumbnail at a time (taken before processLock). The
// variants (MTPDeviceInUncacheMode, MTPDeviceInCacheMode) open the session
// and list folders.
#include "ADBDevice.h"
#include "MTPDeviceStorageInfo.h"
#include "MtpSession.h"

#include <atomic>
#include <memory>
#include <mutex>

class PhoneSocketChannel;

class MTPDevice : public ADBDevice
{
public:
    // Result of the vendor command without a session.
    static constexpr qint32 noHandleResult = 999;
    // How long rawDevices() waits for detection.
    static constexpr std::chrono::seconds rawDevicesTimeout{10};
    // Tries of a download the phone cut short, one second apart.
    static constexpr int getFileTries = 100;

    // Vendor mode bytes.
    enum Mode : quint8 {
        ModeAdb = 0x01, ModeAutomount = 0x03, ModeAdb106 = 0x04, ModeAutomount1011 = 0x0B, ModeSyncTool = 0x11,
        ModeAcm = 0x21, ModeApk = 0x40, ModeNetUp = 0x60, ModeNetDown = 0x61,
    };

    // initWithDeviceID:locationID:andTimestamp:; without a session the
    // default (libmtp) one.
    MTPDevice(const QString& deviceID, quint32 locationID, double timestamp,
              std::shared_ptr<MtpSession> session = {});
    ~MTPDevice() override;

    // 0: MTP.
    int getDeviceType() const { return 0; }
    std::recursive_mutex& processLock() const { return m_processLock; }
    MtpSession& session() const { return *m_session; }
    bool hasHandle() const;
    // The raw device's number on its bus, when the scanner knows it (0: any).
    void setUsbDevnum(quint8 devnum) { m_usbDevnum = devnum; }

    // Connection.
    bool connect(OBLError* error) override;
    bool connectMtp(OBLError* error) override;
    bool disconnect(OBLError* error) override;
    void disableDevice(double timestamp, bool closeApp) override;
    void releaseDeviceHandler() override;
    virtual bool openDevice(const MtpRawDevice& entry);
    virtual bool openDevice_New(const MtpRawDevice& entry, bool hasProcessEvent);
    // Detection on a thread of its own, given up after rawDevicesTimeout on
    // the desktop's clock (result 8 and no devices): the caller returns at
    // the bound even while the detection hangs.
    int rawDevices(QList<MtpRawDevice>* devices, std::chrono::milliseconds timeout = rawDevicesTimeout);
    // setMTPEnabled on the phone's service.
    bool enableMTP(OBLError* error);

    // Storages.
    bool getDeviceStorageInfos() override;
    bool updateDeviceStorageSize() override;
    std::optional<QList<PCDeviceStorageInfoPtr>> getExistStorage() override;
    std::optional<QList<PCDeviceStorageInfoPtr>> deviceStorageInfos() override;
    MTPDeviceStorageInfoPtr findMTPStorageByDevicePath(const QString& devicePath);
    qint32 getDiskNum() override;
    bool answersInitApkUpgrade() const override { return true; }
    QString initApkUpgrade(bool* entered) override;

    // Vendor mode commands (three tries each).
    qint32 Libmtp_Custom_MTP_Command(quint16 code, quint32 p1, int dataType, const void* from, quint8 getset,
                                     quint32 len) override;
    bool openAdbFromMtp() override;
    bool openAdbFromMtpIn106() override;
    bool automountFromMtp() override;
    bool automountFromMtpOn1011() override;
    bool openApkFromMtp() override;
    bool openAcmFromMtp();
    bool openSyncTool() override;
    bool sendMacNetStatus(bool status) override;
    bool acmEnableInDevice() override;

    // The channel.
    bool needToConnect7890() const;
    void setNeedToConnect7890(bool need);
    bool doForwarding() override;
    void startFDHandler() override;
    void stopFDHandler() override;
    void readyToSync() override;
    void releaseDevicePorts() override;
    void cleanUp() override;
    void syncStarted() override;
    void syncStopped(bool notify) override;
    PhoneSocketChannel& channel() { return *m_channel; }

    // Media.
    QByteArray getThumbnail(const QString& devicePath) override;
    PCDeviceAudioPtr getAudioInDevice(const QString& devicePath) override;
    void getMeidaFileCollection() override;
    void prepareDevicePlaylist();
    void stopMtpFileTransfer() override;
    // libmtp's progress call: 0 while transfers may go on, 1 once stopped.
    static int fileProcess();
    // The image of a thumbnail libmtp could not give.
    static QByteArray defaultPhoneThumb();

    // Resolution (7.108).
    MTPFile* _itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error);
    MTPFile* _fileExistsAtDevicePath(const QString& devicePath, OBLError* error);
    MTPFile* _directoryExistsAtDevicePath(const QString& devicePath, OBLError* error);
    bool _isPathDir(const QString& devicePath, OBLError* error) override;
    bool itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error) override;
    bool fileExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool directoryExistsAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QVariantMap> attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error) override;
    std::optional<QStringList> contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error) override;
    std::optional<QStringList> subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error) override;

    // Creation and transfers.
    MTPFile* _createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                          OBLError* error);
    bool createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                     const QVariantMap& attributes, OBLError* error) override;
    MTPFile* _sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error);
    bool sendFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    bool sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error) override;
    bool sendFolder(const QString& hostFolder, const QString& devicePath, bool isOverWrite,
                    FileOperationDelegate* delegate, OBLError* error);
    bool _getFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error);
    bool getFile(const QString& hostPath, const QString& devicePath, OBLError* error) override;
    bool getFolder(const QString& hostFolder, const QString& devicePath, bool isOverWrite,
                   FileOperationDelegate* delegate, OBLError* error);
    static bool _fixLastModifiedDate(const QDateTime& date, const QString& hostPath);

    // Removal, rename, cache.
    bool removeFileAtDevicePath(const QString& devicePath, OBLError* error) override;
    bool _removeFileAtDevicePath(MTPFile* node, const MTPDeviceStorageInfoPtr& storage, OBLError* error);
    bool removeFolderAtDevicePath(const QString& devicePath, const FileProcessInfoPtr& info, bool isNotifyApp,
                                  FileOperationDelegate* delegate, OBLError* error);
    bool _removeFolderAtDevicePath(MTPFile* node, const MTPDeviceStorageInfoPtr& storage,
                                   const FileProcessInfoPtr& info, bool isNotifyApp, FileOperationDelegate* delegate,
                                   OBLError* error);
    bool renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error) override;
    bool renameFolderAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error);
    bool refreshDeviceFolder(const QString& devicePath, bool updateParent, OBLError* error) override;
    void removeCatheItemsInFolder(MTPFile* folder, bool updateMediaFileCollection,
                                  const MTPDeviceStorageInfoPtr& storage);

    // File-manager primitives.
    std::optional<QList<PCFileAttrPtr>> kGetFileAndFoldersInFolder(const QString& devicePath,
                                                                   OBLError* error) override;
    bool kIsItemExist(const QString& devicePath, bool* isDir, OBLError* error) override;
    PCFileAttrPtr kCopyItem(const QString& srcPath, const QString& toPath, bool isDir, int copyItemOp,
                            FileOperationDelegate* delegate, OBLError* error) override;
    bool kRemoveItem(const QString& devicePath, bool isDir, FileOperationDelegate* delegate,
                     OBLError* error) override;
    PCFileAttrPtr kCreateFolder(const QString& devicePath, OBLError* error) override;
    bool kRenameItem(const QString& devicePath, const QString& newName, bool isDir, FileOperationDelegate* delegate,
                     OBLError* error) override;

    // Playlists (through the on-phone service).
    DevicePlaylistPtr readPlaylist(const QString& devicePath, bool fromMediaCollection, OBLError* error);
    std::optional<DevicePlaylistList> getDevicePlaylistsInMTPMode(bool fromMediaCollection);
    std::optional<DevicePlaylistList> getDevicePlaylists() override;
    std::optional<DevicePlaylistList> getDevicePlaylistsForMapping() override;
    bool writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error) override;
    bool addDevicePlaylistWithoutM3U(const DevicePlaylistPtr& playlist, OBLError* error);
    bool removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error) override;
    void removeU3ND();
    void deviceMounted() override;
    void updateM3u() override;
    std::optional<DevicePlaylistList> relatedDevicePlaylists(const QList<DeviceMapMediaPtr>& media);

    // What the variants supply.
    virtual MTPFile* getFilesAndFoldersInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage);
    virtual MTPFile* createFolder(const QString& name, MTPFile* parent, const MTPDeviceStorageInfoPtr& storage);

protected:
    // The libmtp error stack into the log, when logging and bit 0x100 of the
    // libmtp log level ask for it; cleared either way.
    void dumpErrorStack();
    // The libmtp handle goes (under processLock).
    void releaseSession();
    std::atomic<bool> m_cancelDetection{false};

private:
    bool vendorCommand(const char* name, const char* successText, quint8 mode, bool stopWhenUnsupported);
    bool takeStorages(QList<MtpStorage>* storages);
    MTPFile* childNamed(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage, const QString& name,
                        bool foldersOnly);
    QString fullPathOf(const MTPFile* node, const MTPDeviceStorageInfoPtr& storage) const;
    void updateMedia(const DeviceMapMediaPtr& oldMedia, const DeviceMapMediaPtr& newMedia, int kind);
    bool renameNode(const QString& devicePath, const QString& toName, bool folder, OBLError* error);
    bool parkAndSend(const QString& hostPath, const QString& devicePath, MTPFile* existing,
                     MTPFile** sent, OBLError* error);
    QString playlistFolder() const;
    std::optional<QStringList> listPlaylistFolder(OBLError* error);

    std::shared_ptr<MtpSession> m_session;
    std::atomic<bool> m_sessionOpen{false};
    std::atomic<quint8> m_usbDevnum{0};
    mutable std::recursive_mutex m_processLock;
    std::mutex m_thumbLock;
    std::unique_ptr<ChannelOwner> m_owner;
    std::unique_ptr<PhoneSocketChannel> m_channel;

    friend class MTPDeviceInUncacheMode;
    friend class MTPDeviceInCacheMode;
};

using MTPDevicePtr = std::shared_ptr<MTPDevice>;
