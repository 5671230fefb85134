#pragma once
// What a full sync of one phone will do, worked out before it starts: the
// categories that take part, the items the media steps go through (the
// sync's progress denominator) and the bytes it adds to the phone; then
// whether it may run. The same count for a migration from an iPhone.
#include "DeviceMediaQueryDelegate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class PCDeviceMedia;
class PCDeviceMediaData;
class PCMediaSyncOperation;
class PCSyncDevice;

class PCDeviceContents : public DeviceMediaQueryDelegate
{
public:
    using MediaList = QList<std::shared_ptr<PCDeviceMedia>>;
    using SyncOperations = QHash<QString, std::shared_ptr<PCMediaSyncOperation>>;

    PCDeviceContents() = default;

    void calcDeviceContents(PCSyncDevice& phone);
    // 1 may run, 2 nothing to sync or no usable phone, 3 too little room.
    qint32 syncTest(PCSyncDevice& phone);
    // Bytes that sending that library item would add to the phone.
    quint64 calcMediaStorage(PCSyncDevice& phone, const QString& mediaID, qint32 mediaType);
    bool gotMedia(const std::shared_ptr<PCDeviceMedia>& media, const QVariant& userData) override;
    void preProcessSynGroups(PCSyncDevice& phone);
    static QString deviceMusicSyncPath(const PCSyncDevice& phone);

    void calcDeviceContentsiPhoneMigation(PCSyncDevice& phone);
    qint32 syncTestiPhoneMigation(PCSyncDevice* phone);
    static bool isiPhoneTransferSyncON(const PCDeviceMediaData& item);

    const MediaList& deviceGallery() const { return m_deviceGallery; }
    void setDeviceGallery(MediaList list) { m_deviceGallery = std::move(list); }
    const MediaList& deviceMusic() const { return m_deviceMusic; }
    void setDeviceMusic(MediaList list) { m_deviceMusic = std::move(list); }
    const MediaList& deviceDocuments() const { return m_deviceDocuments; }
    void setDeviceDocuments(MediaList list) { m_deviceDocuments = std::move(list); }
    qint64 syncGroups() const { return m_syncGroups; }
    qint64 syncMediaGroups() const { return m_syncMediaGroups; }
    qint64 syncPIMGroups() const { return m_syncPIMGroups; }
    qint64 synciPhoneMigrationGroups() const { return m_synciPhoneMigrationGroups; }
    qint64 syncItems() const { return m_syncItems; }
    qint64 syncType() const { return m_syncType; }
    quint64 syncTotalSize() const { return m_syncTotalSize; }
    const SyncOperations& syncOperation() const { return m_syncOperation; }
    void setSyncOperation(SyncOperations operations) { m_syncOperation = std::move(operations); }

private:
    // The phone's device object when it is there and available; else logs.
    static bool phoneUsable(const PCSyncDevice& phone);
    // Refreshes the phone's free and total size from its storage in use.
    static void refreshStorage(PCSyncDevice& phone);

    MediaList m_deviceGallery;
    MediaList m_deviceMusic;
    MediaList m_deviceDocuments;
    qint64 m_syncGroups = 0;
    qint64 m_syncMediaGroups = 0;
    qint64 m_syncPIMGroups = 0;
    qint64 m_synciPhoneMigrationGroups = 0;
    qint64 m_syncItems = 0;
    qint64 m_syncType = 0;
    quint64 m_syncTotalSize = 0;
    SyncOperations m_syncOperation;
};
