#pragma once
// The event store: "OBLEventDB.db" in the data folder (manual events are the
// only copy of the user's work). Tables: events, their item links, their
// sub-event links, pairings with phone events, the place cache, a version
// row, and the change count and notes that let a maker run see that
// nothing changed. One connection behind a serial queue; every call takes the store's
// recursive lock first. Each statement is checked: a failed step rolls back,
// logs SQLite's message and answers NO or nil.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class OBLEvent;
class OBLGEOInfo;
class PCMediaFile;
class VLDatabase;
class VLDatabaseQueue;

class OBLEventDBManager
{
public:
    using EventBlock = std::function<void(const std::shared_ptr<OBLEvent>& event, int index, bool& stop)>;
    using ItemBlock = std::function<void(const std::shared_ptr<PCMediaFile>& item, int index, bool& stop)>;
    using TextBlock = std::function<void(const QString& text, int index, bool& stop)>;
    using PairBlock = std::function<void(const QString& local, const QString& remote, const QString& snapshot,
                                         int index, bool& stop)>;
    using LinkBlock = std::function<void(const QString& eventUUID, const QString& mediaID, int itemType)>;

    // Opens "OBLEventDB.db" in the data folder.
    OBLEventDBManager();
    // Opens the store at that path (tests, and the shared store's own path).
    explicit OBLEventDBManager(const QString& path);
    virtual ~OBLEventDBManager();

    static std::shared_ptr<OBLEventDBManager> sharedOBLEventDBManager();
    static QString defaultDatabasePath();

    // Under its lock lets go of its database queue and path, then destroys
    // the shared event store.
    virtual void close();

    QString databasePath() const;
    bool isOpen() const;

    // Runs the block as one transaction of the store; the store's own steps
    // inside it join it. Rolled back when the block answers NO or a step in
    // it failed. Transactions nest: only the outermost commits.
    bool inStoreTransaction(const std::function<bool()>& block);

    // Gives back the memory of the store's page cache (a run of the makers
    // fills it with a large library's links); the pages are read again
    // when next needed.
    void releaseCacheMemory();

    // Rebuild flag of the version row.
    bool isNeedRebuild();
    // A mark that changes with every committed change of the events, their
    // item and sub-event links (not with new names or access times), and
    // with a store made afresh; empty when unread. The store's own commits
    // move it, once per transaction: rows written to the file by other
    // means leave it as it was.
    QString changeGeneration();
    // The makers' own notes of what their last completed run saw; empty
    // when none. An empty value removes the note.
    QString makerMark(const QString& key);
    bool setMakerMark(const QString& key, const QString& value);
    void setNeedRebuildFlag(bool flag);

    // Events.
    quint64 eventCountIncludSubEvent(bool include);
    bool enumerateEventWithOrder(int order, bool includSubEvent, const EventBlock& block);
    bool enumerateEventByType(int type, int order, bool includSubEvent, const EventBlock& block);
    // The identifiers of the events of that type, sub-events included,
    // without reading their records; empty on failure.
    QStringList eventUUIDsOfType(int type);
    bool enumerateMCPAndBasketEventForDevice(const QString& deviceUUID, const EventBlock& block);
    std::shared_ptr<OBLEvent> queryEventByUUID(const QString& uuid);
    bool addEvents(const QList<std::shared_ptr<OBLEvent>>& events);
    // addEvents with the event, then addItems with the files, in one
    // transaction; a row new to the store takes its links without asking
    // whether it holds them already.
    bool addEventWithItems(const std::shared_ptr<OBLEvent>& event, const QStringList& mediaIDs,
                           const QList<int>& types);
    bool updateEvents(const QList<std::shared_ptr<OBLEvent>>& events);
    bool updateAccessTimeByEventUUID(const QString& uuid);
    // Moves the event's row, item links, sub-event links and pairings to the
    // new identifier together.
    bool updateUUIDForEvent(const QString& uuid, const QString& newUUID);
    bool restoreAllSubEvents();
    bool removeEvents(const QStringList& uuids);
    // Each stored event previous[i] becomes events[i], whose files are the
    // same: the row takes the record's identifier and fields and the item
    // links follow it; pairings and sub-events go as removeEvents takes
    // them. The end is that of removing the previous events and adding the
    // new ones, at a fraction of the writes.
    bool renewEvents(const QStringList& previous, const QList<std::shared_ptr<OBLEvent>>& events);
    bool removeEventsInculdSoftDelete(const QStringList& uuids);
    bool removeSoftDeleteEvent(const QStringList& uuids, const QString& deviceUUID);
    // The UUIDs removed outright; empty when there is no store.
    QStringList checkForCleanEmptyEvent();
    // A library removal: the media leave every event; plain counts drop,
    // emptied events go (phone-made ones soft-deleted) and the others get
    // their date, cover and place again.
    bool removeItemsFromAllEvents(const QStringList& mediaIDs);

    // Items.
    bool enumerateItemsForEvent(const QString& uuid, int order, bool includePhotoGroup, const ItemBlock& block);
    // The IDs of each event's items as enumerateItemsForEvent gives them in
    // order 0, photo groups included, without reading the items' records:
    // an event's own and its sub-events' items, each once, newest first,
    // those without a live library record left out. Every event asked for
    // has a list (empty when it holds nothing); nullopt when the store
    // cannot be read.
    std::optional<QHash<QString, QStringList>> itemIDsNewestFirstForEvents(const QStringList& uuids);
    // The same links in the store's order, no library record read and none
    // left out: an event's own items, then (or among them) its sub-events',
    // an item twice where both hold it.
    std::optional<QHash<QString, QStringList>> itemIDsForEvents(const QStringList& uuids);
    bool addItems(const QStringList& mediaIDs, const QList<int>& types, const QString& uuid);
    bool updateItems(const QStringList& mediaIDs, const QString& fromEvent, const QString& toEvent);
    bool removeItems(const QStringList& mediaIDs, const QString& uuid);
    bool enumerateEventUUIDsForMediaUUID(const QString& mediaID, const TextBlock& block);
    bool isItem(const QString& mediaID, const QString& uuid);
    bool isItemBelongToAnyEvent(const QString& mediaID);
    bool enumerateItemUUIDForAllEvent(const TextBlock& block);
    bool enumerateItemUUIDForEventByEventType(int type, const TextBlock& block);
    bool enumerateItemUUIDForAllTimelineEvent(const TextBlock& block);
    // The item links of the events of that type; each event's in the order
    // they were added.
    bool enumerateItemLinksForEventType(int type, const LinkBlock& block);

    // Sub-events.
    bool addSubEvents(const QStringList& subEvents, const QString& root);
    bool removeAllSubEventForRootEvent(const QString& root);
    bool removeAllSubRootPairByRootEvent(const QString& root);
    bool removeVirtualEventsForAutoEvent(const QStringList& uuids);

    // Phone pairings.
    bool isLocalEvent(const QString& local, const QString& deviceUUID, const QString& remote);
    bool addLocalEvent(const QString& local, const QString& importSnapshot, const QString& deviceUUID,
                       const QString& remote);
    bool removeLocalEvent(const QString& local, const QString& deviceUUID);
    bool removeLocalEventOnAllRemoteDevice(const QString& local);
    bool removeAllLocalEventOnRemoteDevice(const QString& deviceUUID);
    bool removeLocalEventOnRemoteDevice(const QString& deviceUUID, const QString& remote);
    QString queryRemoteEventUUIDWithLocalEventUUID(const QString& local, const QString& deviceUUID);
    QString queryLocalEventUUIDWithRemoteEventUUID(const QString& remote, const QString& deviceUUID);
    bool enumerateLocalRemotePairForDevice(const QString& deviceUUID, const PairBlock& block);
    bool isLocalEventOnAnyDevice(const QString& local);

    // Place cache.
    std::shared_ptr<OBLGEOInfo> queryGEOInfoWithLatitude(double latitude, double longitude);
    bool addGEOInfos(const QList<std::shared_ptr<OBLGEOInfo>>& infos);
    bool removeAllGEOInfo();

protected:
    mutable std::recursive_mutex m_mutex;
    QString m_databasePath;

private:
    class Step;
    void open(const QString& path);
    // One step on the connection: a transaction unless plain, joining the
    // store transaction under way. NO when there is no store or a statement
    // of it failed (then rolled back and logged).
    bool runStep(bool transaction, const std::function<bool(VLDatabase&)>& step);
    // inserted: the identifiers of the rows it added.
    bool addOrUpdateEvents(const QList<std::shared_ptr<OBLEvent>>& events, QSet<QString>* inserted = nullptr);
    bool insertItems(VLDatabase& db, const QString& uuid, const QStringList& mediaIDs, const QList<int>& types,
                     bool checkHeld);
    bool collectEvents(const QString& sql, const QList<QVariant>& arguments, const EventBlock& block);
    bool collectTexts(const QString& sql, const QList<QVariant>& arguments, const QString& column,
                      const TextBlock& block);

    // What the event map pool hears of a change: events whose statuses it
    // recomputes, or events it forgets. Told after the queue step, under the
    // store lock; inside a store transaction held until the outermost one
    // commits, and dropped when it rolls back, so the pool never hears of a
    // change the file does not keep.
    struct MapPoolNotice
    {
        QList<std::shared_ptr<OBLEvent>> updated;
        QStringList removed;
    };
    void tellMapPool(MapPoolNotice notice);
    static void deliverToMapPool(const MapPoolNotice& notice);
    static void configureConnection(VLDatabase& db);

    std::unique_ptr<VLDatabaseQueue> m_queue;
    QList<MapPoolNotice> m_mapPoolNotices;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    // A statement of the step or store transaction under way changed what
    // the makers group: its commit moves the change count.
    bool m_groupingChanged = false;
};
