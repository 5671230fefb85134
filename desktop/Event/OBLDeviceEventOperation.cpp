#include "OBLDeviceEventOperation.h"

#include "APKInterface.h"
#include "DCDevice.h"
#include "OBLClock.h"
#include "OBLDeviceEventsScanner.h"
#include "OBLError.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLManualEvent.h"
#include "OBLVirtualEvent.h"
#include "OBLSingleton.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "WSArrayOflong.h"
#include "WSLongArray.h"
#include "WSMSMediaCollectionZelto.h"
#include "WSMSMediaFile.h"

#include <QDebug>

namespace {

constexpr quint32 requestTimeout = 30;
constexpr auto settleBeforeScan = std::chrono::seconds(2);

QString text(const QVariant& value)
{
    QString out;
    QDebug(&out).noquote() << value;
    return out;
}

std::shared_ptr<WSLongArray> oneFileBody(const std::shared_ptr<WSMSMediaFile>& file)
{
    auto values = std::make_shared<WSArrayOflong>();
    values->setLongs(QList<qint64>{file->_id()});
    values->setBitmap_1(1);
    auto body = std::make_shared<WSLongArray>();
    body->setValues(values);
    body->setBitmap_1(1);
    return body;
}

DCDevice* serviceDevice(const PCSyncDevicePtr& phone)
{
    return phone ? dynamic_cast<DCDevice*>(phone->device().get()) : nullptr;
}

QStringList itemMediaIDs(const std::shared_ptr<OBLEvent>& event)
{
    QStringList ids;
    event->enumerateItemsWithOrder(0, [&ids](const OBLEvent::MediaFilePtr& item, bool&) {
        if (item)
            ids.append(item->mediaID().value_or(QString()));
    });
    return ids;
}

QString devicePathOf(const PCDeviceSyncDatabasePtr& database, const QString& mediaID)
{
    QString path;
    if (database) {
        database->executeSqlIngBlock(
            [&](PCDeviceSyncDatabase& db) { path = db.fetchDeviceFilePathWithLocalFileID(mediaID); });
    }
    return path;
}

} // namespace

OBLDeviceEventOperation::~OBLDeviceEventOperation() = default;

std::shared_ptr<OBLDeviceEventOperation> OBLDeviceEventOperation::sharedOBLDeviceEventOperation()
{
    return OBLSingleton<OBLDeviceEventOperation>::instance();
}

QStringList OBLDeviceEventOperation::getDeviceFilePathsWithMediaIDs(const QStringList& mediaIDs,
                                                                    const PCSyncDevicePtr& phone)
{
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID());
    QStringList paths;
    for (const QString& mediaID : mediaIDs) {
        const QString path = devicePathOf(database, mediaID);
        if (path.isEmpty())
            PCLogControl::outputLogFormat(PCLogControl::levelError,
                                          "DeviceEventOperation no deviceFilePath for galleryID:%s",
                                          qUtf8Printable(mediaID));
        else
            paths.append(path);
    }
    return paths;
}

QStringList OBLDeviceEventOperation::getDeviceFilePathsWithEvent(const std::shared_ptr<OBLEvent>& event,
                                                                 const PCSyncDevicePtr& phone)
{
    return getDeviceFilePathsWithMediaIDs(itemMediaIDs(event), phone);
}

QString OBLDeviceEventOperation::queryRemoteEventUUIDWithOBLEvent(const std::shared_ptr<OBLEvent>& event,
                                                                  const PCSyncDevicePtr& phone)
{
    if (event->type() != OBLEvent::PhoneMade)
        return QString();
    return OBLEventDBManager::sharedOBLEventDBManager()->queryRemoteEventUUIDWithLocalEventUUID(event->uuid(),
                                                                                             phone->deviceUUID());
}

bool OBLDeviceEventOperation::addFileToDeviceEvent(const FilePtr& file, const CollectionPtr& source,
                                                   const CollectionPtr& destination, const PCSyncDevicePtr& phone)
{
    DCDevice* device = serviceDevice(phone);
    if (!device)
        return false;
    PCLogControl::outputLog("RUDURMediaServiceSplitToZeltoMediaEvent sourceTypeSrc:%d collectionTypeSrc:%s idSrc:%s "
                            "sourceTypeDst:%d collectionTypeDst:%s idDst:%s body:%lld",
                            source->SourceType(), qUtf8Printable(source->CollectionType()),
                            qUtf8Printable(source->Id()), destination->SourceType(),
                            qUtf8Printable(destination->CollectionType()), qUtf8Printable(destination->Id()),
                            static_cast<long long>(file->_id()));
    const qint32 destinationType = destination->SourceType() == -1 ? 1 : destination->SourceType();
    OBLError error;
    const QString result = APKInterface::RUDURMediaServiceSplitToZeltoMediaEvent(
        *device, source->SourceType(), source->CollectionType(), source->Id(), destinationType,
        destination->CollectionType(), destination->Id(), *oneFileBody(file), requestTimeout, &error);
    PCLogControl::outputLog("DeviceEventOperation RUDURMediaServiceSplitToZeltoMediaEvent result:%s error:%s",
                            qUtf8Printable(result), qUtf8Printable(error.localizedDescription()));
    return error.code() == 0;
}

OBLDeviceEventOperation::CollectionPtr
OBLDeviceEventOperation::addFileToNewDeviceEvent(const FilePtr& file, const CollectionPtr& source,
                                                 const QString& eventName, const PCSyncDevicePtr& phone,
                                                 const OBLDeviceEventsScanner& scanner)
{
    DCDevice* device = serviceDevice(phone);
    if (!device)
        return nullptr;
    PCLogControl::outputLog("RUDURMediaServiceCreateAndSplitToZeltoMediaEvent sourceTypeSrc:%d collectionTypeSrc:%s "
                            "idSrc:%s eventName:%s body:%lld",
                            source->SourceType(), qUtf8Printable(source->CollectionType()),
                            qUtf8Printable(source->Id()), qUtf8Printable(eventName),
                            static_cast<long long>(file->_id()));
    OBLError error;
    CollectionPtr created = APKInterface::RUDURMediaServiceCreateAndSplitToZeltoMediaEvent(
        *device, source->SourceType(), source->CollectionType(), source->Id(), eventName, *oneFileBody(file),
        requestTimeout, &error);
    if (error.code() != 0 || (created && created->Id().isEmpty()))
        created.reset();
    PCLogControl::outputLog(
        "DeviceEventOperation RUDURMediaServiceCreateAndSplitToZeltoMediaEvent result remoteEventUUID:%s "
        "mediaCollection:%s",
        qUtf8Printable(created ? created->Id() : QString()),
        qUtf8Printable(created ? text(scanner.descriptionOfMediaCollection(created)) : QString()));
    return created;
}

void OBLDeviceEventOperation::sendEventToDevice(const std::shared_ptr<OBLEvent>& event,
                                                const QStringList& deviceFilePaths, const PCSyncDevicePtr& phone)
{
    OBLClock::current()->sleepFor(settleBeforeScan);
    OBLDeviceEventsScanner scanner(phone->device(), true);
    scanner.checkMediaFilesWithDeviceFilePaths(deviceFilePaths);

    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    CollectionPtr destination;
    const QString remoteID = queryRemoteEventUUIDWithOBLEvent(event, phone);
    if (!remoteID.isEmpty()) {
        PCLogControl::outputLog("DeviceEventOperation there's remoteEvent:%s for eventID:%s", qUtf8Printable(remoteID),
                                qUtf8Printable(event->uuid()));
        destination = scanner.queryMediaCollectionWithEventUUID(remoteID);
        // Only a read that listed the phone's events can show one is gone.
        if (!destination && scanner.eventsKnown()) {
            PCLogControl::outputLog("DeviceEventOperation error there is no event on device for remoteEventID:%s",
                                    qUtf8Printable(remoteID));
            store->removeLocalEventOnRemoteDevice(phone->deviceUUID(), remoteID);
        }
    }
    // While the phone's events are unknown a paired event may still be
    // there: making another one would split the pairing.
    const bool mayCreate = remoteID.isEmpty() || scanner.eventsKnown();
    for (const QString& path : deviceFilePaths) {
        const CollectionPtr source = scanner.queryMediaCollectionWithFilePath(path);
        if (!source) {
            PCLogControl::outputLog("DeviceEventOperation error there is no MSMediaCollection for path:%s",
                                    qUtf8Printable(path));
            continue;
        }
        const FilePtr file = scanner.queryMediaFileWithFilePath(path);
        if (!file) {
            PCLogControl::outputLog("DeviceEventOperation error there is no MSMediaFile for path:%s",
                                    qUtf8Printable(path));
            continue;
        }
        if (destination) {
            addFileToDeviceEvent(file, source, destination, phone);
            continue;
        }
        if (!mayCreate)
            continue;
        const CollectionPtr created = addFileToNewDeviceEvent(file, source, event->infoName(), phone, scanner);
        if (!created)
            continue;
        destination = created;
        PCLogControl::outputLog("DeviceEventOperation add link eventUUID:%s remoteEventUUID:%s",
                                qUtf8Printable(event->uuid()), qUtf8Printable(created->Id()));
        store->addLocalEvent(event->uuid(), event->snapshot(), phone->deviceUUID(), created->Id());
    }
    if (event->type() & (OBLEvent::Automatic | OBLEvent::Manual | OBLEvent::Virtual)) {
        PCLogControl::outputLog("DeviceEventOperation changeToMCPEvent event:%s", qUtf8Printable(event->uuid()));
        if (auto* manual = dynamic_cast<OBLManualEvent*>(event.get()))
            manual->changeToMCPEvent();
        else if (auto* virtualEvent = dynamic_cast<OBLVirtualEvent*>(event.get()))
            virtualEvent->changeToMCPEvent();
    }
}

void OBLDeviceEventOperation::sendEventToDevice(const std::shared_ptr<OBLEvent>& event, const PCSyncDevicePtr& phone)
{
    if (!isDeviceEventAvailable() || !event || !phone)
        return;
    PCLogControl::outputLog("DeviceEventOperation sendEventToDevice enter eventName:%s event:%s",
                            qUtf8Printable(event->infoName()), qUtf8Printable(text(event->arrayDescription())));
    sendEventToDevice(event, getDeviceFilePathsWithEvent(event, phone), phone);
    PCLogControl::outputLog("DeviceEventOperation sendEventToDevice exit");
}

void OBLDeviceEventOperation::sendGalleryToDeviceWithGalleryIDs(const QStringList& mediaIDs,
                                                                const PCSyncDevicePtr& phone, const QString& eventID)
{
    if (!isDeviceEventAvailable() || !phone)
        return;
    PCLogControl::outputLog("DeviceEventOperation sendGalleryToDevice enter galleryID:%s eventID:%s",
                            qUtf8Printable(mediaIDs.join(u',')), qUtf8Printable(eventID));
    const auto event = OBLEventDBManager::sharedOBLEventDBManager()->queryEventByUUID(eventID);
    if (!event) {
        PCLogControl::outputLogFormat(PCLogControl::levelWarning,
                                      "DeviceEventOperation sendGalleryToDevice no event for eventID");
        return;
    }
    sendEventToDevice(event, getDeviceFilePathsWithMediaIDs(mediaIDs, phone), phone);
    PCLogControl::outputLog("DeviceEventOperation sendGalleryToDevice exit");
}

void OBLDeviceEventOperation::removeEventFromDevice(const std::shared_ptr<OBLEvent>& event,
                                                    const PCSyncDevicePtr& phone)
{
    if (!isDeviceEventAvailable() || !phone)
        return;
    PCLogControl::outputLog("DeviceEventOperation removeEventFromDevice enter eventName:%s event:%s",
                            qUtf8Printable(event ? event->infoName() : QString()),
                            qUtf8Printable(event ? text(event->arrayDescription()) : QString()));
    if (event)
        OBLEventDBManager::sharedOBLEventDBManager()->removeLocalEvent(event->uuid(), phone->deviceUUID());
    PCLogControl::outputLog("DeviceEventOperation removeEventFromDevice exit");
}

void OBLDeviceEventOperation::removeGalleryFromDeviceWithGalleryIDs(const QStringList& mediaIDs,
                                                                    const PCSyncDevicePtr& phone,
                                                                    const QString& eventID)
{
    if (!isDeviceEventAvailable() || !phone)
        return;
    PCLogControl::outputLog("DeviceEventOperation removeGalleryFromDevice enter galleryID:%s eventID:%s",
                            qUtf8Printable(mediaIDs.join(u',')), qUtf8Printable(eventID));
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    const auto event = store->queryEventByUUID(eventID);
    if (!event) {
        PCLogControl::outputLogFormat(PCLogControl::levelWarning,
                                      "DeviceEventOperation removeGalleryFromDevice no event for eventID");
        return;
    }
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID());
    bool anyLeft = false;
    event->enumerateItemsWithOrder(0, [&](const OBLEvent::MediaFilePtr& item, bool& stop) {
        if (item && !devicePathOf(database, item->mediaID().value_or(QString())).isEmpty()) {
            anyLeft = true;
            stop = true;
        }
    });
    if (!anyLeft)
        store->removeLocalEvent(event->uuid(), phone->deviceUUID());
    PCLogControl::outputLog("DeviceEventOperation removeGalleryFromDevice exit");
}
