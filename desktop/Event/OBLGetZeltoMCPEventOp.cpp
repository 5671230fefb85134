#include "OBLGetZeltoMCPEventOp.h"

#include "APKInterface.h"
#include "DCDevice.h"
#include "OBLDeviceEventsScanner.h"
#include "OBLError.h"
#include "OBLEventDBManager.h"
#include "OBLEventMapPool.h"
#include "OBLEventNotifications.h"
#include "OBLLocalRemoteEventPair.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLZeltoMCPEvent.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"
#include "VLResultSet.h"
#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSCollectionOfMSMediaFile.h"
#include "WSCollectionOfMSQueryStringType.h"
#include "WSMSMediaCollectionZelto.h"
#include "WSMSMediaCollectionZelto_Cover.h"
#include "WSMSMediaFile.h"
#include "WSMSQueryParameters.h"
#include "WSMSQueryStringType.h"

#include <QSet>

namespace {

constexpr quint32 queryTimeout = 30;

PCSyncDevicePtr connectedPhone()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone && phone->device() ? phone : nullptr;
}

DCDevice* serviceDevice(const PCSyncDevicePtr& phone)
{
    return phone ? dynamic_cast<DCDevice*>(phone->device().get()) : nullptr;
}

// The library file that was sent to that phone path; the path is bound.
QString localFileIDOf(const PCDeviceSyncDatabasePtr& database, const QString& devicePath)
{
    if (!database || devicePath.isEmpty())
        return QString();
    QString found;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE deviceFilePath = ?"),
                                    {devicePath});
        while (rows && rows->next() && found.isEmpty())
            found = rows->stringForColumnIndex(0);
    });
    return found;
}

QDateTime fromEpoch(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace

OBLGetZeltoMCPEventOp::OBLGetZeltoMCPEventOp() = default;
OBLGetZeltoMCPEventOp::~OBLGetZeltoMCPEventOp() = default;

void OBLGetZeltoMCPEventOp::main()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_GETMCPEVENT_STARTED), this));
    {
        const std::scoped_lock lock(m_lock);
    }
    if (isCancelled())
        center->post(QString::fromLatin1(OBL_NOTIFY_GETMCPEVENT_CANCELED));
}

bool OBLGetZeltoMCPEventOp::queryMCPEventOnDevice()
{
    const std::scoped_lock lock(m_lock);
    return _fetchZeltoMCPEventsFromDevice();
}

bool OBLGetZeltoMCPEventOp::_fetchZeltoMCPEventsFromDevice()
{
    const std::scoped_lock lock(m_lock);
    DCDevice* device = serviceDevice(connectedPhone());
    if (!device)
        return false;
    OBLError error;
    const auto collections = APKInterface::RUDURMediaServiceGetZeltoMediaCollections(*device, 1, 255, 0, &error);
    if (error.code() != 0) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "%s", qUtf8Printable(error.localizedDescription()));
        return false;
    }
    const auto items = collections ? collections->items().value_or(QList<std::shared_ptr<WSMSMediaCollectionZelto>>())
                                   : QList<std::shared_ptr<WSMSMediaCollectionZelto>>();
    for (const auto& collection : items) {
        const auto event = _createZeltoMCPEventForMCPEvent(collection);
        if (!event)
            continue;
        if (!m_zeltoMCPEventsOnDevice.contains(event->uuid()))
            m_onDeviceOrder.append(event->uuid());
        m_zeltoMCPEventsOnDevice.insert(event->uuid(), event);
    }
    return true;
}

std::shared_ptr<OBLZeltoMCPEvent>
OBLGetZeltoMCPEventOp::_createZeltoMCPEventForMCPEvent(const std::shared_ptr<WSMSMediaCollectionZelto>& collection)
{
    const std::scoped_lock lock(m_lock);
    const PCSyncDevicePtr phone = connectedPhone();
    if (!collection || !phone || collection->CollectionType() == QLatin1String("collection_event_smart"))
        return nullptr;
    QString name = !collection->Name().isNull() ? collection->Name() : collection->DateName();
    if (name.isNull())
        return nullptr;
    name = OBLDeviceEventsScanner::cleanedPhoneName(name);
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDB(phone->deviceUUID());
    const auto cover = collection->Cover();
    const QString portrait = localFileIDOf(database, cover ? cover->DataPath() : QString());
    std::shared_ptr<OBLZeltoMCPEvent> event;
    const auto make = [&]<class Kind>() {
        return OBLEvent::initByUUID<Kind>(QString(collection->Id()), 0, name, collection->TotalCount(),
                                          fromEpoch(collection->Time() / 1000), fromEpoch(0), portrait,
                                          collection->Latitude(), collection->Longitude(),
                                          collection->LatitudeStart(), collection->LatitudeEnd(),
                                          collection->LongitudeStart(), collection->LongitudeEnd());
    };
    if (collection->CollectionType() == QLatin1String("collection_event_bucket")) {
        PCLogControl::outputLog("Bucket event: %s", qUtf8Printable(name));
        event = make.operator()<OBLZeltoBasketEvent>();
    } else if (collection->CollectionType() == QLatin1String("collection_event_group")) {
        PCLogControl::outputLog("Group event: %s", qUtf8Printable(name));
        event = make.operator()<OBLZeltoMCPEvent>();
    }
    if (!event)
        return nullptr;
    event->setDeviceUUID(phone->deviceUUID());
    QStringList folders;
    if (const auto subset = collection->Subset()) {
        for (const auto& sub : subset->items().value_or(QList<std::shared_ptr<WSMSMediaCollectionZelto>>())) {
            if (sub && !sub->Id().isNull() && !folders.contains(sub->Id()))
                folders.append(sub->Id());
        }
    } else {
        folders.append(collection->Id());
    }
    _fetchMediaFileFromDeviceMCPEvent(folders, event);
    return event->mediaFiles().isEmpty() ? nullptr : event;
}

bool OBLGetZeltoMCPEventOp::_fetchMediaFileFromDeviceMCPEvent(const QStringList& folders,
                                                              const std::shared_ptr<OBLZeltoMCPEvent>& event)
{
    const std::scoped_lock lock(m_lock);
    const PCSyncDevicePtr phone = connectedPhone();
    DCDevice* device = serviceDevice(phone);
    if (folders.isEmpty() || !event || !device)
        return false;
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDB(phone->deviceUUID());
    QVariantList ids;
    for (const QString& folder : folders) {
        // The folder identifier is the phone's own text: passed as an argument.
        WSMSQueryParameters query;
        query.setSelection(QStringLiteral("(media_type=1 or media_type=3) and v_folder=?"));
        auto argument = std::make_shared<WSMSQueryStringType>();
        argument->setStringValue(folder);
        auto arguments = std::make_shared<WSCollectionOfMSQueryStringType>();
        arguments->setMSQueryStringTypes(QList<std::shared_ptr<WSMSQueryStringType>>{argument});
        query.setSelectionArgs(arguments);
        query.setLimit(0);
        query.setOffset(0);
        query.setBitmap_1((1u << WSMSQueryParameters::kselection) | (1u << WSMSQueryParameters::kselectionArgs)
                          | (1u << WSMSQueryParameters::klimit) | (1u << WSMSQueryParameters::koffset));
        OBLError error;
        const auto files = APKInterface::RUDURMediaServiceQueryMediaFiles(*device, query, queryTimeout, &error);
        if (error.code() != 0) {
            PCLogControl::outputLogFormat(PCLogControl::levelError, "%s",
                                          qUtf8Printable(error.localizedDescription()));
            return false;
        }
        for (const auto& file : files ? files->items().value_or(QList<std::shared_ptr<WSMSMediaFile>>())
                                      : QList<std::shared_ptr<WSMSMediaFile>>()) {
            const QString id = file ? localFileIDOf(database, file->_data()) : QString();
            if (!id.isEmpty())
                ids.append(id);
        }
    }
    if (ids.isEmpty())
        return true;
    const auto media = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto found = media->fetchMediaFiles(media->getManagedObjectContextForCurrentThread(),
                                              VLPredicate::in(QStringLiteral("mediaID"), ids));
    event->addFilesFormDevice(found);
    return true;
}

bool OBLGetZeltoMCPEventOp::_fetchZeltoMCPEventsFromDB()
{
    const std::scoped_lock lock(m_lock);
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone)
        return false;
    return OBLEventDBManager::sharedOBLEventDBManager()->enumerateMCPAndBasketEventForDevice(
        phone->deviceUUID(), [this](const EventPtr& event, int, bool& stop) {
            if (isCancelled()) {
                stop = true;
                return;
            }
            if (!event)
                return;
            if (!m_zeltoMCPEventsInDB.contains(event->uuid()))
                m_inDBOrder.append(event->uuid());
            m_zeltoMCPEventsInDB.insert(event->uuid(), event);
        });
}

bool OBLGetZeltoMCPEventOp::_fetchZeltoMCPEventLocalRemotePairs()
{
    const std::scoped_lock lock(m_lock);
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone)
        return false;
    return OBLEventDBManager::sharedOBLEventDBManager()->enumerateLocalRemotePairForDevice(
        phone->deviceUUID(),
        [this](const QString& local, const QString& remote, const QString& snapshot, int, bool&) {
            if (local.isEmpty() || remote.isEmpty() || snapshot.isEmpty())
                return;
            auto pair = std::make_shared<OBLLocalRemoteEventPair>();
            pair->setLocal(local);
            pair->setRemote(remote);
            pair->setImportSnapshot(snapshot);
            m_localKeyPairs.insert(local, pair);
            m_remoteKeyPairs.insert(remote, pair);
        });
}

bool OBLGetZeltoMCPEventOp::_mergeZeltoMCPEvents()
{
    const std::scoped_lock lock(m_lock);
    m_eventsAddToDB.clear();
    for (const QString& uuid : std::as_const(m_onDeviceOrder))
        m_eventsAddToDB.append(m_zeltoMCPEventsOnDevice.value(uuid));
    m_eventsRemoveFromDB.clear();
    m_eventsRemoveSoftDeleteFromDB.clear();
    m_eventsRemoveLinkFromDB.clear();
    for (const QString& uuid : std::as_const(m_inDBOrder)) {
        const EventPtr local = m_zeltoMCPEventsInDB.value(uuid);
        const auto pair = m_localKeyPairs.value(uuid);
        if (!pair) {
            PCLogControl::outputLog("Error");
            continue;
        }
        const auto onDevice = m_zeltoMCPEventsOnDevice.value(pair->remote());
        const bool softDeleted = local->status() == OBLEvent::SoftDeleted;
        if (onDevice && pair->importSnapshot() == onDevice->snapshot()) {
            m_eventsAddToDB.removeAll(onDevice);
            if (softDeleted)
                m_eventsRemoveSoftDeleteFromDB.append(local);
        } else if (onDevice) {
            m_eventsRemoveFromDB.append(local);
        } else if (softDeleted) {
            m_eventsRemoveSoftDeleteFromDB.append(local);
        } else {
            m_eventsRemoveLinkFromDB.append(local);
        }
    }
    return true;
}

bool OBLGetZeltoMCPEventOp::_storeZeltoMCPEvents()
{
    const std::scoped_lock lock(m_lock);
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone)
        return false;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    QStringList removed;
    for (const EventPtr& event : std::as_const(m_eventsRemoveFromDB)) {
        center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_MCPEVENT_REMOVED), event));
        removed.append(event->uuid());
    }
    if (!removed.isEmpty() && !store->removeEventsInculdSoftDelete(removed))
        return false;
    for (const EventPtr& event : std::as_const(m_eventsRemoveLinkFromDB)) {
        if (!store->removeLocalEvent(event->uuid(), phone->deviceUUID()))
            break;
    }
    const auto pool = OBLEventMapPool::sharedOBLEventMapPool();
    pool->updateEventArrayMapStatus(m_eventsRemoveLinkFromDB);
    for (const EventPtr& event : std::as_const(m_eventsAddToDB)) {
        if (auto* phoneMade = dynamic_cast<OBLZeltoMCPEvent*>(event.get()))
            phoneMade->store(false);
        center->post(OBLNotification::make(QString::fromLatin1(OBL_NOTIFY_MCPEVENT_STROED), event));
    }
    pool->updateEventArrayMapStatus(m_eventsAddToDB);
    return true;
}
