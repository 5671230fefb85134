#pragma once
// An event that exists on the phone: imported from the phone's gallery or a
// desktop event mirrored to it. Storing gives it a desktop identifier and
// pairs it with the phone's event. Only removing files edits it in place;
// every other edit turns it into a manual event with a new identifier and
// soft-deletes it, keeping the pairing. The basket event is the same record
// for the phone's basket.
#include "OBLManualEvent.h"

class OBLZeltoMCPEvent : public OBLManualEvent
{
public:
    OBLZeltoMCPEvent();
    ~OBLZeltoMCPEvent() override;

    bool addFilesFormDevice(const QList<MediaFilePtr>& files);
    bool unlinkWithDevice();
    QStringList snapshotKeys() override;
    bool store();
    bool store(bool updateMapStatus);
    std::shared_ptr<OBLManualEvent> createManualEvent();

    const QList<MediaFilePtr>& mediaFiles() const { return m_mediaFiles; }
    const QString& deviceUUID() const { return m_deviceUUID; }
    void setDeviceUUID(QString value) { m_deviceUUID = std::move(value); }

    using OBLEvent::removeFiles;
    std::shared_ptr<OBLEvent> rename(const QString& name) override;
    std::shared_ptr<OBLEvent> setPortrait(const QString& mediaID) override;
    std::shared_ptr<OBLEvent> addFiles(const QStringList& mediaIDs, const QList<int>& types) override;
    std::shared_ptr<OBLEvent> removeFiles(const QStringList& mediaIDs, const QList<int>& types) override;
    std::shared_ptr<OBLEvent> mergeToEvent(const std::shared_ptr<OBLEvent>& target) override;
    std::shared_ptr<OBLEvent> mergeToNewEvent(const QString& name) override;
    std::shared_ptr<OBLEvent> splitFilesToEvent(const QStringList& mediaIDs,
                                                const std::shared_ptr<OBLEvent>& target) override;
    std::shared_ptr<OBLEvent> splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name) override;

protected:
    void encodeFields(QVariantMap& fields) const override;
    void decodeFields(const QVariantMap& fields) override;

private:
    QList<MediaFilePtr> m_mediaFiles;
    QString m_deviceUUID;
};

class OBLZeltoBasketEvent : public OBLZeltoMCPEvent
{
public:
    OBLZeltoBasketEvent();
    ~OBLZeltoBasketEvent() override;

};
