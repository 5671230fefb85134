#pragma once
// The application's wrapper of one connected phone: its device object, its
// connection state, the storage in use, its pictures, its sync rows and its
// sync engine, whose delegate it is.
#include "PCDeviceMediaData.h"
#include "PCDeviceOperation.h"
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class PCDevice;
class PCDeviceStorageInfo;
class PCSyncDeviceRecord;
using PCDevicePtr = std::shared_ptr<PCDevice>;

// The notification names a phone posts about its synchronisation.
inline const QString PCDeviceSyncStartNotification = QStringLiteral("PCDeviceSyncStartNotification");
inline const QString PCDeviceSyncProcessingNotification = QStringLiteral("PCDeviceSyncProcessingNotification");
inline const QString PCDeviceSyncFinishedNotification = QStringLiteral("PCDeviceSyncFinishedNotification");
inline const QString PCDeviceSyncFailedNotification = QStringLiteral("PCDeviceSyncFailedNotification");

class PCSyncDevice : public PCDeviceOperationDelegate
{
public:
    PCSyncDevice();
    // device and deviceUUID from the framework's device.
    explicit PCSyncDevice(const PCDevicePtr& device);
    ~PCSyncDevice() override;
    PCSyncDevice(const PCSyncDevice&) = delete;
    PCSyncDevice& operator=(const PCSyncDevice&) = delete;

    // Sets the server pictures from the device-picture folder (small and
    // large), by the catalogue and, for a model variant, the mounted phone.
    // The manager runs it where it makes a listed phone.
    void loadServerImages(const QVariantMap& deviceCatalogue, const std::shared_ptr<PCSyncDevice>& mountedPhone);

    PCDevicePtr device() const
    {
        const std::scoped_lock lock(m_lock);
        return m_device;
    }
    void setDevice(const PCDevicePtr& device)
    {
        const std::scoped_lock lock(m_lock);
        m_device = device;
    }
    QString deviceUUID() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceUUID;
    }
    void setDeviceUUID(const QString& uuid)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceUUID = uuid;
    }
    // "internalStorage" or "externalStorage"; empty without a usable storage.
    QString deviceStorage() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceStorage;
    }
    void setDeviceStorage(const QString& storage)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceStorage = storage;
    }
    // The model name reported at detection.
    QString deviceFirstName() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceFirstName;
    }
    void setDeviceFirstName(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceFirstName = value;
    }
    // The display name (as stored: encoded in the sync database).
    QString deviceName() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceName;
    }
    void setDeviceName(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceName = value;
    }
    // The plain name shown to the user.
    QString deviceCommonName() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceCommonName;
    }
    void setDeviceCommonName(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceCommonName = value;
    }
    // 1: synchronise when the phone connects.
    qint32 deviceSyncMode() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceSyncMode;
    }
    void setDeviceSyncMode(qint32 value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceSyncMode = value;
    }
    // Mount point of the internal storage; empty when none.
    QString devicePhone_MP() const
    {
        const std::scoped_lock lock(m_lock);
        return m_devicePhone_MP;
    }
    void setDevicePhone_MP(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_devicePhone_MP = value;
    }
    // Mount point of the SD card; empty when none.
    QString deviceSD_MP() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceSD_MP;
    }
    void setDeviceSD_MP(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceSD_MP = value;
    }
    // Six rows, always: 0 music, 1 gallery, 2 contacts, 3 calendar,
    // 4 documents, 5 bookmarks.
    const QList<PCDeviceMediaDataPtr>& deviceMediaDataArray() const { return m_deviceMediaDataArray; }
    // The eight rows of the migration page, types 7 to 14, each switched on.
    const QList<PCDeviceMediaDataPtr>& iPhoneMigrationDataArray() const { return m_iPhoneMigrationDataArray; }
    // 0 waiting, 1 detected, 2 ready, 3 mounted, 4 syncing, 5 syncing playlists.
    qint32 deviceState() const { return m_deviceState.load(); }
    void setDeviceState(qint32 state) { m_deviceState.store(state); }
    // 0 idle, 1 sending, 2 removing.
    qint32 sendState() const { return m_sendState.load(); }
    void setSendState(qint32 state) { m_sendState.store(state); }
    qint32 deviceConnectState() const { return m_deviceConnectState.load(); }
    void setDeviceConnectState(qint32 state) { m_deviceConnectState.store(state); }
    bool iphoneMigrationOverwrite() const { return m_iphoneMigrationOverwrite.load(); }
    void setIphoneMigrationOverwrite(bool value) { m_iphoneMigrationOverwrite.store(value); }
    // NO until the connect call, and after a connect that timed out on the
    // playlist file: gates the music row.
    bool deviceM3U() const { return m_deviceM3U.load(); }
    void setDeviceM3U(bool value) { m_deviceM3U.store(value); }
    bool newDevice() const { return m_newDevice.load(); }
    void setNewDevice(bool value) { m_newDevice.store(value); }
    bool deviceConfilct() const { return m_deviceConfilct.load(); }
    void setDeviceConfilct(bool value) { m_deviceConfilct.store(value); }
    quint64 deviceTotalSize() const { return m_deviceTotalSize.load(); }
    void setDeviceTotalSize(quint64 value) { m_deviceTotalSize.store(value); }
    quint64 deviceFreeSize() const { return m_deviceFreeSize.load(); }
    void setDeviceFreeSize(quint64 value) { m_deviceFreeSize.store(value); }
    const std::shared_ptr<PCDeviceOperation>& deviceOperation() const { return m_deviceOperation; }

    // The shown text: the name, or a progress text while synchronising.
    QString deviceDesc() const;
    void setDeviceDesc(const QString& value);
    // Pictures: from the device database (thumbnail, preview) and from the
    // device-picture folder (server thumbnail, server preview).
    QImage deviceThumbnail() const;
    void setDeviceThumbnail(const QImage& image);
    QImage devicePreview() const;
    void setDevicePreview(const QImage& image);
    QImage deviceServerThumbnail() const;
    void setDeviceServerThumbnail(const QImage& image);
    QImage deviceServerPreview() const;
    void setDeviceServerPreview(const QImage& image);
    // Wi-Fi pairing credentials, encoded.
    QString userName() const;
    void setUserName(const QString& value);
    QString password() const;
    void setPassword(const QString& value);

    // A phone listed among devices: type 1, shown by its server thumbnail.
    qint32 deviceType() const { return 1; }
    QImage deviceImage() const;

    // 0 while ready but not mounted (2) and during a full synchronisation (4).
    qint32 syncTest() const;
    qint32 syncTestiPhoneMigration() const { return syncTest(); }
    // The device operation's media plus PIM progress; 1 before any report.
    qint64 syncProgress() const;
    // The storage record in use, or null.
    std::shared_ptr<PCDeviceStorageInfo> currentDeviceStorage() const;

    // Storage figures and all six rows, at mount and after a storage change.
    // The media rows take the category sizes given, measured beforehand off
    // the main thread (measureCategorySizes); without them they are measured
    // here, which asks the phone.
    void updateStorageInfomation(const std::optional<std::array<quint64, 7>>& measured = std::nullopt);
    // What each category takes on the storage updateStorageInfomation will
    // settle on, by storage type 1 to 6; asks the phone, so a worker's call.
    std::array<quint64, 7> measureCategorySizes() const;
    // The sizes only, around sends, removals and synchronisations.
    void updateDeviceStorage();
    // Every row's sync text refreshed and the row disabled (the ready step).
    void updateDeviceSyncInformation();
    // Re-checks every row's option unless a synchronisation runs.
    void syncDB();

    // State 4, the start notification on this thread, rows disabled, then
    // the device operation's full synchronisation.
    void startSync();
    void stopSync();
    // Sends and playlist-only synchronisations of the device task runner,
    // and the backup page's runs: the device operation does the work.
    void sendMedia(const QList<PCDeviceMediaPtr>& media) { m_deviceOperation->sendToDevice(media); }
    void sendPlaylist(const QStringList& playlistIDs) { m_deviceOperation->syncPlaylist(playlistIDs); }
    void backup() { m_deviceOperation->backup(); }
    void restore(const QString& backupUUID, bool overWrite) { m_deviceOperation->restore(backupUUID, overWrite); }
    void showBARChangePasswordType(qint32 type) { m_deviceOperation->showBARChangePasswordType(type); }
    void setBackupDelegate(PCDeviceOperationBackupDelegate* delegate) { m_deviceOperation->setDelegate2(delegate); }

    // The device operation's reports.
    void syncProcessing(qint64 progress) override;
    void syncFinished(const std::shared_ptr<PCSyncDeviceRecord>& record) override;
    void syncFailed(const std::shared_ptr<PCSyncDeviceRecord>& record) override;
    void sendFinish() override {}
    void sendFailed(const OBLError&) override {}
    void postNotification(const QVariantMap& notification) override;

private:
    void syncEnded(const QString& notificationName, const std::shared_ptr<PCSyncDeviceRecord>& record);
    // By storage type 1 to 6 (index 0 unused); all 0 without a usable device.
    std::array<quint64, 7> measuredCategorySizes(const QString& storage) const;
    bool deviceAvailable() const;

    mutable std::mutex m_lock;
    PCDevicePtr m_device;
    QString m_deviceUUID;
    QString m_deviceStorage = QStringLiteral("");
    QString m_deviceFirstName;
    QString m_deviceName;
    QString m_deviceCommonName;
    qint32 m_deviceSyncMode = 0;
    QString m_devicePhone_MP;
    QString m_deviceSD_MP;
    QString m_deviceDesc;
    QImage m_deviceThumbnail;
    QImage m_devicePreview;
    QImage m_deviceServerThumbnail;
    QImage m_deviceServerPreview;
    QString m_userName;
    QString m_password;
    std::atomic<qint32> m_deviceState{0};
    std::atomic<qint32> m_sendState{0};
    std::atomic<qint32> m_deviceConnectState{0};
    std::atomic<bool> m_iphoneMigrationOverwrite{false};
    std::atomic<bool> m_deviceM3U{false};
    std::atomic<bool> m_newDevice{false};
    std::atomic<bool> m_deviceConfilct{false};
    std::atomic<quint64> m_deviceTotalSize{0};
    std::atomic<quint64> m_deviceFreeSize{0};
    const QList<PCDeviceMediaDataPtr> m_deviceMediaDataArray;
    const QList<PCDeviceMediaDataPtr> m_iPhoneMigrationDataArray;
    const std::shared_ptr<PCDeviceOperation> m_deviceOperation;
};
using PCSyncDevicePtr = std::shared_ptr<PCSyncDevice>;
