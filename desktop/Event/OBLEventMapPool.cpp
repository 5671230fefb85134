#include "OBLEventMapPool.h"

#include "HubrixNotifications.h"
#include "OBLDeviceEventOperation.h"
#include "OBLDeviceEventsScanner.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventManager.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLZeltoMCPEvent.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMediaKey.h"
#include "PCSyncDevice.h"
#include "WSMSMediaCollectionZelto.h"

#include <QFileInfo>
#include <QSet>
#include <QVariantMap>

namespace {

constexpr double firstEventVersion = 5.5;
constexpr int pairedKinds = OBLEvent::Manual | OBLEvent::PhoneMade | OBLEvent::Basket;

bool eventsSupported()
{
    return OBLDeviceEventOperation::sharedOBLDeviceEventOperation()->isDeviceEventAvailable();
}

QString mediaIDOf(const OBLEvent::MediaFilePtr& item)
{
    return item ? item->mediaID().value_or(QString()) : QString();
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

OBLEventMapPool::~OBLEventMapPool() = default;

std::shared_ptr<OBLEventMapPool> OBLEventMapPool::sharedOBLEventMapPool()
{
    return OBLSingleton<OBLEventMapPool>::instance();
}

bool OBLEventMapPool::enabled() const
{
    const std::scoped_lock lock(m_lock);
    return m_mapPoolEnabled;
}

bool OBLEventMapPool::isInBatchUpdate() const
{
    const std::scoped_lock lock(m_lock);
    return m_inBatchUpdate;
}

std::shared_ptr<OBLDeviceEventsScanner> OBLEventMapPool::eventsScanner() const
{
    const std::scoped_lock lock(m_lock);
    return m_eventsScanner;
}

void OBLEventMapPool::updateDeviceEventScanner(bool reload)
{
    // The scan blocks on the phone for up to a minute.
    if (OBLMainThread::isMainThread()) {
        PCLogControl::outputLogFormat(PCLogControl::levelError,
                                      "OBLEventMapPool fetch device events in main thread");
        return;
    }
    PCLogControl::outputLog("OBLEventMapPool updateDeviceEventScanner");
    auto scanner = std::make_shared<OBLDeviceEventsScanner>(reload);
    const std::scoped_lock lock(m_lock);
    m_eventsScanner.swap(scanner);
}

void OBLEventMapPool::updateAllEventsMapStatus(const std::shared_ptr<PCSyncDevice>& phone)
{
    if (!phone)
        return;
    PCLogControl::outputLog("OBLEventMapPool updateAllEventsMapStatus enter");
    {
        const std::scoped_lock lock(m_lock);
        m_mapPoolEnabled = true;
    }
    const PCDevicePtr device = phone->device();
    const QString version = device ? device->deviceVeldraVersion() : QString();
    const bool available = version.toDouble() >= firstEventVersion;
    OBLDeviceEventOperation::sharedOBLDeviceEventOperation()->setIsDeviceEventAvailable(available);
    PCLogControl::outputLog("OBLEventMapPool veldraVersion:%s isDeviceEventAvailable:%s", qUtf8Printable(version),
                            available ? "YES" : "NO");
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    if (available) {
        updateDeviceEventScanner(false);
        const auto scanner = eventsScanner();
        // A failed read of the phone's events says nothing of them: the
        // pairings stay until a read shows the event gone.
        if (scanner && scanner->eventsKnown()) {
            QStringList gone;
            store->enumerateLocalRemotePairForDevice(
                phone->deviceUUID(), [&](const QString&, const QString& remote, const QString&, int, bool&) {
                    if (!scanner->isEventExisted(remote))
                        gone.append(remote);
                });
            for (const QString& remote : std::as_const(gone))
                store->removeLocalEventOnRemoteDevice(phone->deviceUUID(), remote);
        }
    }
    QList<std::shared_ptr<OBLEvent>> events;
    QStringList eventIDs;
    OBLEventManager::sharedOBLEventManager()->enumerateEventWithOrder(
        0, [&](const std::shared_ptr<OBLEvent>& event, bool& stop) {
            if (!event) {
                stop = true;
                return;
            }
            events.append(event);
            eventIDs.append(event->uuid());
        });
    const auto index = itemIndexFor(eventIDs);
    // Every item's status first, then the library's word on the items that
    // decide (those not on the phone, and those of events paired with phone
    // events), read once for them all rather than for every item.
    const auto items = PCMapPool::sharedPCMapPool();
    const bool paired = eventsSupported();
    QList<EventItems> passed;
    passed.reserve(events.size());
    QSet<QString> asked;
    for (const auto& event : std::as_const(events)) {
        EventItems entry;
        entry.ids = index ? index->itemIDs.value(event->uuid()) : QStringList();
        entry.statuses = items->fetchGalleryMapStatuses(entry.ids);
        entry.paired = paired && (event->type() & pairedKinds);
        for (qsizetype i = 0; i < entry.ids.size(); ++i) {
            if (entry.paired || entry.statuses.at(i) != 1)
                asked.insert(entry.ids.at(i));
        }
        passed.append(std::move(entry));
    }
    const QHash<QString, qint64> library =
        asked.isEmpty() ? QHash<QString, qint64>() : PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaOriginalDates(asked);
    for (qsizetype n = 0; n < events.size(); ++n) {
        const auto& event = events.at(n);
        EventItems& entry = passed[n];
        settleEventItems(entry, library);
        if (_updateEventMapStatus(event, entry, phone) == 0)
            autoLinkForEvent(event, entry.allOnPhone, phone);
    }
    postNotificationEventMapDirty(std::nullopt);
    PCLogControl::outputLog("OBLEventMapPool updateAllEventsMapStatus exit");
}

void OBLEventMapPool::settleEventItems(EventItems& entry, const QHash<QString, qint64>& library)
{
    // The items the store's newest-first list would hold are the library's;
    // of those, the newest not on the phone decides (equal dates: the lower
    // ID first, as that list orders them).
    const QString* newest = nullptr;
    qint64 newestDate = 0;
    bool anyOnPhone = false;
    for (qsizetype i = 0; i < entry.ids.size(); ++i) {
        const int status = entry.statuses.at(i);
        const QString& id = entry.ids.at(i);
        if (status == 1) {
            anyOnPhone = true;
            continue;
        }
        const auto dated = library.constFind(id);
        if (dated == library.constEnd())
            continue;
        if (!newest || *dated > newestDate || (*dated == newestDate && id < *newest)) {
            newest = &id;
            newestDate = *dated;
            entry.status = status;
        }
    }
    entry.allOnPhone = !newest && anyOnPhone;
    if (entry.allOnPhone)
        entry.status = 1;
    else if (!newest)
        entry.status = 0; // no library item: the list would be empty
    if (entry.paired) {
        QStringList libraryIDs;
        libraryIDs.reserve(entry.ids.size());
        QSet<QString> seen;
        for (const QString& id : std::as_const(entry.ids)) {
            if (library.contains(id) && !seen.contains(id)) {
                seen.insert(id);
                libraryIDs.append(id);
            }
        }
        entry.ids = std::move(libraryIDs);
    }
}

QStringList OBLEventMapPool::itemIDsOf(const std::shared_ptr<OBLEvent>& event)
{
    // An unreadable store counts as an event without items.
    const auto found = OBLEventDBManager::sharedOBLEventDBManager()->itemIDsNewestFirstForEvents({event->uuid()});
    return found ? found->value(event->uuid()) : QStringList();
}

std::shared_ptr<const OBLEventMapPool::ItemIndex> OBLEventMapPool::itemIndexFor(const QStringList& eventIDs)
{
    // The marks are read first: a change made while the items are read
    // leaves a newer mark, and the next pass reads them again.
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    QString eventsMark = store->changeGeneration();
    QString libraryMark = PCCoreDataMgr::sharedPCCoreDataMgr()->changeGeneration();
    const bool marked = !eventsMark.isEmpty() && !libraryMark.isEmpty();
    if (marked) {
        const std::scoped_lock lock(m_lock);
        if (m_itemIndex && m_itemIndex->eventsMark == eventsMark && m_itemIndex->libraryMark == libraryMark)
            return m_itemIndex;
    }
    auto itemIDs = store->itemIDsForEvents(eventIDs);
    if (!itemIDs)
        return nullptr;
    auto index = std::make_shared<const ItemIndex>(
        ItemIndex{std::move(eventsMark), std::move(libraryMark), std::move(*itemIDs)});
    if (marked) {
        const std::scoped_lock lock(m_lock);
        m_itemIndex = index;
    }
    return index;
}

int OBLEventMapPool::_queryEventFilesMapStatus(const QStringList& itemIDs) const
{
    const auto items = PCMapPool::sharedPCMapPool();
    int status = 0;
    for (const QString& mediaID : itemIDs) {
        status = items->fetchGalleryMapStatus(mediaID);
        if (status != 1)
            break;
    }
    return status;
}

int OBLEventMapPool::_updateMCPEventMapStatus(const std::shared_ptr<OBLEvent>& event, const QStringList& itemIDs,
                                              const std::shared_ptr<PCSyncDevice>& phone,
                                              const std::shared_ptr<OBLDeviceEventsScanner>& scanner,
                                              ItemTable& table) const
{
    const QString remote =
        OBLEventDBManager::sharedOBLEventDBManager()->queryRemoteEventUUIDWithLocalEventUUID(event->uuid(),
                                                                                           phone->deviceUUID());
    table.clear();
    if (remote.isEmpty()) {
        PCLogControl::outputLog(
            "OBLEventMapPool _updateMCPEventMapStatus there is no link for mcp eventd, mapStatus set to 0");
        for (const QString& mediaID : itemIDs)
            table.insert(mediaID, 0);
        return 0;
    }
    PCLogControl::outputLog("OBLEventMapPool _updateMCPEventMapStatus there is remoteEventUUID:%s for eventID:%s",
                            qUtf8Printable(remote), qUtf8Printable(event->uuid()));
    const auto items = PCMapPool::sharedPCMapPool();
    int status = 1;
    for (const QString& mediaID : itemIDs) {
        const int own = items->fetchGalleryMapStatus(mediaID);
        if (own == 1) {
            const QString path = items->fetchLocalDeviceMediaPath(mediaID);
            const bool inside = scanner && scanner->isMediaFileInMediaCollection(remote, path);
            table.insert(mediaID, inside ? 1 : 0);
            if (!inside)
                status = 0;
        } else {
            table.insert(mediaID, own);
            if (own == 0)
                status = 0;
        }
    }
    return status;
}

int OBLEventMapPool::_updateEventMapStatus(const std::shared_ptr<OBLEvent>& event, const QStringList& itemIDs,
                                           const std::shared_ptr<PCSyncDevice>& phone)
{
    std::shared_ptr<OBLDeviceEventsScanner> scanner;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return -2;
        scanner = m_eventsScanner;
    }
    int status = 0;
    std::optional<ItemTable> items;
    if (eventsSupported() && (event->type() & pairedKinds)) {
        items.emplace();
        status = _updateMCPEventMapStatus(event, itemIDs, phone, scanner, *items);
    } else {
        status = _queryEventFilesMapStatus(itemIDs);
    }
    const std::scoped_lock lock(m_lock);
    if (!m_mapPoolEnabled)
        return -2;
    m_eventMappingTable.insert(event->uuid(), status);
    if (items)
        m_eventMediasMappingTable.insert(event->uuid(), std::move(*items));
    return status;
}

int OBLEventMapPool::_updateEventMapStatus(const std::shared_ptr<OBLEvent>& event, const EventItems& entry,
                                           const std::shared_ptr<PCSyncDevice>& phone)
{
    std::shared_ptr<OBLDeviceEventsScanner> scanner;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return -2;
        scanner = m_eventsScanner;
    }
    int status = entry.status;
    std::optional<ItemTable> items;
    if (entry.paired) {
        items.emplace();
        status = _updateMCPEventMapStatus(event, entry.ids, phone, scanner, *items);
    }
    const std::scoped_lock lock(m_lock);
    if (!m_mapPoolEnabled)
        return -2;
    m_eventMappingTable.insert(event->uuid(), status);
    if (items)
        m_eventMediasMappingTable.insert(event->uuid(), std::move(*items));
    return status;
}

int OBLEventMapPool::_updateEventMapStatus(const std::shared_ptr<OBLEvent>& event)
{
    if (!event) {
        PCLogControl::outputLogFormat(PCLogControl::levelWarning, "OBLEventMapPool _updateEventMapStatus oblEvent:nil");
        return -2;
    }
    const PCSyncDevicePtr phone = PCMapPool::usablePhone(false);
    if (!phone || !enabled())
        return -2;
    return _updateEventMapStatus(event, itemIDsOf(event), phone);
}

void OBLEventMapPool::autoLinkForEvent(const std::shared_ptr<OBLEvent>& event, bool allOnPhone,
                                       const std::shared_ptr<PCSyncDevice>& phone)
{
    if (!eventsSupported() || event->type() != OBLEvent::PhoneMade || !allOnPhone)
        return;
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    if (!store->queryRemoteEventUUIDWithLocalEventUUID(event->uuid(), phone->deviceUUID()).isEmpty())
        return;
    const PCDeviceSyncDatabasePtr database = phone->deviceOperation()->deviceSyncDatabase();
    if (!database)
        return;
    QStringList mediaIDs;
    std::optional<QString> localFolder;
    std::optional<QString> phoneFolder;
    bool oneFolder = true;
    event->enumerateItemsWithOrder(0, [&](const OBLEvent::MediaFilePtr& item, bool& stop) {
        if (!item)
            return;
        const QString mediaID = mediaIDOf(item);
        QString phonePath;
        database->executeSqlIngBlock(
            [&](PCDeviceSyncDatabase& db) { phonePath = db.fetchDeviceFilePathWithLocalFileID(mediaID); });
        const QString local = folderOf(item->mediaPath().value_or(QString()));
        const QString remote = PCMediaKey(folderOf(phonePath));
        if (phonePath.isEmpty() || (localFolder && *localFolder != local) || (phoneFolder && *phoneFolder != remote)) {
            oneFolder = false;
            stop = true;
            return;
        }
        localFolder = local;
        phoneFolder = remote;
        mediaIDs.append(mediaID);
    });
    const auto scanner = eventsScanner();
    if (!oneFolder || !scanner)
        return;
    const auto collection = scanner->queryMediaCollectionWithEventName(event->infoName());
    const auto phoneEvent = collection ? scanner->createZeltoMCPEventForMCPEvent(collection) : nullptr;
    if (!phoneEvent || event->resetSnapshot() != phoneEvent->resetSnapshot())
        return;
    PCLogControl::outputLog("OBLEventMapPool autoLinkForEvent:%s with remoteEvent:%s", qUtf8Printable(event->uuid()),
                            qUtf8Printable(phoneEvent->uuid()));
    store->addLocalEvent(event->uuid(), event->snapshot(), phone->deviceUUID(), phoneEvent->uuid());
    ItemTable items;
    for (const QString& mediaID : std::as_const(mediaIDs))
        items.insert(mediaID, 1);
    const std::scoped_lock lock(m_lock);
    if (!m_mapPoolEnabled)
        return;
    m_eventMappingTable.insert(event->uuid(), 1);
    m_eventMediasMappingTable.insert(event->uuid(), std::move(items));
}

void OBLEventMapPool::updateEventMapStatus(const std::shared_ptr<OBLEvent>& event)
{
    if (!event)
        return;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return;
        if (m_inBatchUpdate) {
            m_batchUpdateEventUUIDAry.append(event->uuid());
            return;
        }
    }
    _updateEventMapStatus(event);
    postNotificationEventMapDirty(QStringList{event->uuid()});
}

void OBLEventMapPool::updateEventArrayMapStatus(const QList<std::shared_ptr<OBLEvent>>& events)
{
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return;
        if (m_inBatchUpdate) {
            for (const auto& event : events) {
                if (event)
                    m_batchUpdateEventUUIDAry.append(event->uuid());
            }
            return;
        }
    }
    for (const auto& event : events)
        _updateEventMapStatus(event);
}

void OBLEventMapPool::updateEventMapStatusWithEventIDs(const QStringList& eventIDs)
{
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return;
        if (m_inBatchUpdate) {
            m_batchUpdateEventUUIDAry.append(eventIDs);
            return;
        }
    }
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    QStringList updated;
    for (const QString& eventID : eventIDs) {
        const auto event = store->queryEventByUUID(eventID);
        if (!event) {
            PCLogControl::outputLogFormat(PCLogControl::levelWarning,
                                          "OBLEventMapPool updateEventMapStatusWithEventIDs not OBLEvent for:%s",
                                          qUtf8Printable(eventID));
            continue;
        }
        _updateEventMapStatus(event);
        updated.append(eventID);
    }
    postNotificationEventMapDirty(updated);
}

void OBLEventMapPool::updateEventMapStatusWithGalleryIDs(const QStringList& galleryIDs)
{
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return;
        if (m_inBatchUpdate) {
            m_batchUpdateGalleryUUIDAry.append(galleryIDs);
            return;
        }
    }
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    QSet<QString> eventIDs;
    for (const QString& mediaID : galleryIDs) {
        store->enumerateEventUUIDsForMediaUUID(mediaID, [&eventIDs](const QString& eventID, int, bool&) {
            eventIDs.insert(eventID);
        });
    }
    if (!eventIDs.isEmpty())
        updateEventMapStatusWithEventIDs(eventIDs.values());
}

void OBLEventMapPool::removeEventMapStatusWithArray(const QStringList& eventIDs)
{
    for (const QString& eventID : eventIDs)
        PCLogControl::outputLog("OBLEventMapPool removeEventMapStatus eventID:%s", qUtf8Printable(eventID));
    const std::scoped_lock lock(m_lock);
    for (const QString& eventID : eventIDs) {
        m_eventMappingTable.remove(eventID);
        m_eventMediasMappingTable.remove(eventID);
    }
}

void OBLEventMapPool::startBatchUpdate()
{
    const std::scoped_lock lock(m_lock);
    m_inBatchUpdate = true;
    m_batchUpdateEventUUIDAry.clear();
    m_batchUpdateGalleryUUIDAry.clear();
}

void OBLEventMapPool::endBatchUpdate()
{
    QStringList eventIDs;
    QStringList galleryIDs;
    {
        const std::scoped_lock lock(m_lock);
        m_inBatchUpdate = false;
        eventIDs.swap(m_batchUpdateEventUUIDAry);
        galleryIDs.swap(m_batchUpdateGalleryUUIDAry);
    }
    if (!eventIDs.isEmpty())
        updateEventMapStatusWithEventIDs(eventIDs);
    if (!galleryIDs.isEmpty())
        updateEventMapStatusWithGalleryIDs(galleryIDs);
}

void OBLEventMapPool::clear()
{
    PCLogControl::outputLog("OBLEventMapPool clear");
    std::shared_ptr<OBLDeviceEventsScanner> scanner;
    {
        const std::scoped_lock lock(m_lock);
        m_mapPoolEnabled = false;
        m_inBatchUpdate = false;
        m_batchUpdateEventUUIDAry.clear();
        m_batchUpdateGalleryUUIDAry.clear();
        m_eventMappingTable.clear();
        m_eventMediasMappingTable.clear();
        scanner.swap(m_eventsScanner);
        m_itemIndex.reset();
    }
    postNotificationEventMapDirty(std::nullopt);
}

int OBLEventMapPool::fetchEventMapStatus(const QString& eventID)
{
    if (eventID.isEmpty()) {
        if (enabled())
            PCLogControl::outputLog("OBLEventMapPool fetchEventMapStatus eventID:nil");
        return -2;
    }
    std::optional<int> status;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return -2;
        const auto found = m_eventMappingTable.constFind(eventID);
        if (found != m_eventMappingTable.constEnd())
            status = *found;
    }
    if (!status) {
        PCLogControl::outputLog("OBLEventMapPool fetchEventMapStatus no status for eventID:%s", qUtf8Printable(eventID));
        return -2;
    }
    PCLogControl::outputLog("OBLEventMapPool fetchEventMapStatus:%d for eventID:%s", *status, qUtf8Printable(eventID));
    return *status;
}

int OBLEventMapPool::fetchMediaMapStatus(const QString& mediaID, const QString& eventID)
{
    std::optional<int> status;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_mapPoolEnabled)
            return -2;
        if (!mediaID.isEmpty() && !eventID.isEmpty()) {
            const auto table = m_eventMediasMappingTable.constFind(eventID);
            if (table != m_eventMediasMappingTable.constEnd()) {
                const auto found = table->constFind(mediaID);
                if (found != table->constEnd())
                    status = *found;
            }
        }
    }
    if (mediaID.isEmpty()) {
        PCLogControl::outputLog("OBLEventMapPool fetchMediaMapStatus mediaID:nil");
        return -2;
    }
    if (eventID.isEmpty()) {
        PCLogControl::outputLog("OBLEventMapPool fetchMediaMapStatus eventID:nil");
        return -2;
    }
    if (status) {
        PCLogControl::outputLog("OBLEventMapPool fetchMediaMapStatus:%d for mediaID:%s eventID:%s", *status,
                                qUtf8Printable(mediaID), qUtf8Printable(eventID));
        return *status;
    }
    return PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(mediaID);
}

void OBLEventMapPool::postNotificationEventMapDirty(const std::optional<QStringList>& eventIDs)
{
    PCLogControl::outputLog("OBLEventMapPool notify PC_NOTIFICATION_EVENT_MAPDIRTY events:%s",
                            qUtf8Printable(eventIDs ? eventIDs->join(u',') : QStringLiteral("(null)")));
    const QString name = QString::fromLatin1(PC_NOTIFICATION_EVENT_MAPDIRTY);
    OBLNotification notification = eventIDs ? OBLNotification::make(name, QVariantMap{{QStringLiteral("eventIDs"), *eventIDs}})
                                            : OBLNotification(name);
    const auto center = OBLNotificationCenter::defaultCenter();
    if (OBLMainThread::isMainThread())
        center->post(notification);
    else
        center->postOnMainThread(std::move(notification), false);
}
