#pragma once
// Makes the phone show a sent local event as one of its own events, and
// forgets the pairing once none of the event's items is on the phone. Runs
// on the device task queue's worker after its sends and removals (it blocks
// on the phone); holds the process-wide flag of the phone's event support.
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class OBLDeviceEventsScanner;
class OBLEvent;
class PCSyncDevice;
class WSMSMediaCollectionZelto;
class WSMSMediaFile;

class OBLDeviceEventOperation
{
public:
    virtual ~OBLDeviceEventOperation();
    static std::shared_ptr<OBLDeviceEventOperation> sharedOBLDeviceEventOperation();

    void sendEventToDevice(const std::shared_ptr<OBLEvent>& event, const std::shared_ptr<PCSyncDevice>& phone);
    void sendGalleryToDeviceWithGalleryIDs(const QStringList& mediaIDs, const std::shared_ptr<PCSyncDevice>& phone,
                                           const QString& eventID);
    void removeEventFromDevice(const std::shared_ptr<OBLEvent>& event, const std::shared_ptr<PCSyncDevice>& phone);
    void removeGalleryFromDeviceWithGalleryIDs(const QStringList& mediaIDs,
                                               const std::shared_ptr<PCSyncDevice>& phone, const QString& eventID);

    bool isDeviceEventAvailable() const { return m_isDeviceEventAvailable.load(); }
    void setIsDeviceEventAvailable(bool available) { m_isDeviceEventAvailable.store(available); }

private:
    using CollectionPtr = std::shared_ptr<WSMSMediaCollectionZelto>;
    using FilePtr = std::shared_ptr<WSMSMediaFile>;

    void sendEventToDevice(const std::shared_ptr<OBLEvent>& event, const QStringList& deviceFilePaths,
                           const std::shared_ptr<PCSyncDevice>& phone);
    QStringList getDeviceFilePathsWithEvent(const std::shared_ptr<OBLEvent>& event,
                                            const std::shared_ptr<PCSyncDevice>& phone);
    QStringList getDeviceFilePathsWithMediaIDs(const QStringList& mediaIDs,
                                               const std::shared_ptr<PCSyncDevice>& phone);
    QString queryRemoteEventUUIDWithOBLEvent(const std::shared_ptr<OBLEvent>& event,
                                             const std::shared_ptr<PCSyncDevice>& phone);
    bool addFileToDeviceEvent(const FilePtr& file, const CollectionPtr& source, const CollectionPtr& destination,
                              const std::shared_ptr<PCSyncDevice>& phone);
    CollectionPtr addFileToNewDeviceEvent(const FilePtr& file, const CollectionPtr& source, const QString& eventName,
                                          const std::shared_ptr<PCSyncDevice>& phone,
                                          const OBLDeviceEventsScanner& scanner);

    std::atomic<bool> m_isDeviceEventAvailable{false};
};
