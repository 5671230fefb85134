#pragma once
// Which events, and which items within a mirrored event, are on the phone.
// Statuses are kept in memory for the indicators and recomputed on a
// phone's mount, on event changes and after sends and removals; the pages
// hear of changes through "PC_NOTIFICATION_EVENT_MAPDIRTY" on the main
// thread. Updates asked for during a batch are recomputed once at its end.
//
// One lock guards the tables, the batch arrays and the scanner reference;
// statuses are computed outside it, with the scanner copied under it, so a
// query never waits for the phone.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class OBLDeviceEventsScanner;
class OBLEvent;
class PCSyncDevice;

class OBLEventMapPool
{
public:
    virtual ~OBLEventMapPool();

    static std::shared_ptr<OBLEventMapPool> sharedOBLEventMapPool();

    // Off the main thread (refused there): a new scanner of the connected
    // phone replaces the current one.
    virtual void updateDeviceEventScanner(bool reload);
    // Enables the pool and recomputes every event for that phone; drops the
    // pairings whose phone event is gone (never while the phone's events are
    // unknown) and re-pairs phone-made events the phone still shows.
    virtual void updateAllEventsMapStatus(const std::shared_ptr<PCSyncDevice>& phone);
    // Disables the pool and forgets everything: -2 until the next full pass.
    virtual void clear();
    // The stored status of an event: -2 while disabled, for no ID or none stored.
    virtual int fetchEventMapStatus(const QString& eventID);
    // A file's status within an event: -2 while disabled or for a missing
    // argument; without a status of its own in the event, the state pool's
    // gallery status of the file.
    virtual int fetchMediaMapStatus(const QString& mediaID, const QString& eventID);
    // Recomputes the status of the events that hold those gallery items
    // (media IDs); deferred while a batch update is open.
    virtual void updateEventMapStatusWithGalleryIDs(const QStringList& galleryIDs);
    // Recomputes the status of events a maker has just stored (no notice).
    virtual void updateEventArrayMapStatus(const QList<std::shared_ptr<OBLEvent>>& events);
    virtual void updateEventMapStatus(const std::shared_ptr<OBLEvent>& event);
    virtual void updateEventMapStatusWithEventIDs(const QStringList& eventIDs);
    // Forgets the statuses of events the store removed.
    virtual void removeEventMapStatusWithArray(const QStringList& eventIDs);
    void startBatchUpdate();
    void endBatchUpdate();
    bool isInBatchUpdate() const;
    // Posts the notice on the main thread; no IDs means every event.
    static void postNotificationEventMapDirty(const std::optional<QStringList>& eventIDs);

    // The scanner in use (null before the first scan and after clear).
    std::shared_ptr<OBLDeviceEventsScanner> eventsScanner() const;

private:
    using ItemTable = QHash<QString, int>;

    // An event's statuses rest on its items' IDs alone, newest first (the
    // order in which the first item off the phone decides): a full pass
    // reads them for every event at once instead of each event's records.
    static QStringList itemIDsOf(const std::shared_ptr<OBLEvent>& event);
    int _queryEventFilesMapStatus(const QStringList& itemIDs) const;
    int _updateMCPEventMapStatus(const std::shared_ptr<OBLEvent>& event, const QStringList& itemIDs,
                                 const std::shared_ptr<PCSyncDevice>& phone,
                                 const std::shared_ptr<OBLDeviceEventsScanner>& scanner, ItemTable& items) const;
    int _updateEventMapStatus(const std::shared_ptr<OBLEvent>& event, const QStringList& itemIDs,
                              const std::shared_ptr<PCSyncDevice>& phone);
    int _updateEventMapStatus(const std::shared_ptr<OBLEvent>& event);
    void autoLinkForEvent(const std::shared_ptr<OBLEvent>& event, const QStringList& itemIDs,
                          const std::shared_ptr<PCSyncDevice>& phone);
    bool enabled() const;

    // Every event's item IDs as a full pass last read them, with the change
    // marks of the event store and the library they were read at: a pass
    // that finds both marks unchanged reuses them (a mount runs two passes;
    // sends and removals change neither store).
    struct ItemIndex
    {
        QString eventsMark;
        QString libraryMark;
        QHash<QString, QStringList> itemIDs;
    };
    std::shared_ptr<const ItemIndex> itemIndexFor(const QStringList& eventIDs);

    mutable std::mutex m_lock;
    std::shared_ptr<const ItemIndex> m_itemIndex;
    bool m_mapPoolEnabled = false;
    QHash<QString, int> m_eventMappingTable;
    QHash<QString, ItemTable> m_eventMediasMappingTable;
    std::shared_ptr<OBLDeviceEventsScanner> m_eventsScanner;
    bool m_inBatchUpdate = false;
    QStringList m_batchUpdateEventUUIDAry;
    QStringList m_batchUpdateGalleryUUIDAry;
};
