#pragma once
// The event maker's step for a phone with events: it announces itself and,
// when stopped, its cancellation. The phone's events are mirrored by the
// scanner, the phone event operations and the event map pool instead; the
// import of the phone's events into phone-made events below is kept whole
// but nothing starts it.
#include "OBLOperation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class OBLEvent;
class OBLLocalRemoteEventPair;
class OBLZeltoMCPEvent;
class WSMSMediaCollectionZelto;

inline constexpr char OBL_NOTIFY_GETMCPEVENT_STARTED[] = "OBL_NOTIFY_GETMCPEVENT_STARTED";
inline constexpr char OBL_NOTIFY_MCPEVENT_STROED[] = "OBL_NOTIFY_MCPEVENT_STROED";
inline constexpr char OBL_NOTIFY_MCPEVENT_REMOVED[] = "OBL_NOTIFY_MCPEVENT_REMOVED";

class OBLGetZeltoMCPEventOp : public OBLOperation
{
public:
    using EventPtr = std::shared_ptr<OBLEvent>;

    OBLGetZeltoMCPEventOp();
    ~OBLGetZeltoMCPEventOp() override;

    bool queryMCPEventOnDevice();

    // The import's steps, in order.
    bool _fetchZeltoMCPEventsFromDevice();
    bool _fetchZeltoMCPEventsFromDB();
    bool _fetchZeltoMCPEventLocalRemotePairs();
    bool _mergeZeltoMCPEvents();
    bool _storeZeltoMCPEvents();

    std::shared_ptr<OBLZeltoMCPEvent> _createZeltoMCPEventForMCPEvent(
        const std::shared_ptr<WSMSMediaCollectionZelto>& collection);
    bool _fetchMediaFileFromDeviceMCPEvent(const QStringList& folders, const std::shared_ptr<OBLZeltoMCPEvent>& event);

    // The merge's results.
    QList<EventPtr> eventsAddToDB() const { return m_eventsAddToDB; }
    QList<EventPtr> eventsRemoveFromDB() const { return m_eventsRemoveFromDB; }
    QList<EventPtr> eventsRemoveSoftDeleteFromDB() const { return m_eventsRemoveSoftDeleteFromDB; }
    QList<EventPtr> eventsRemoveLinkFromDB() const { return m_eventsRemoveLinkFromDB; }

protected:
    void main() override;

private:
    std::recursive_mutex m_lock;
    QHash<QString, EventPtr> m_zeltoMCPEventsInDB;
    QList<QString> m_inDBOrder;
    QHash<QString, std::shared_ptr<OBLZeltoMCPEvent>> m_zeltoMCPEventsOnDevice;
    QList<QString> m_onDeviceOrder;
    QHash<QString, std::shared_ptr<OBLLocalRemoteEventPair>> m_localKeyPairs;
    QHash<QString, std::shared_ptr<OBLLocalRemoteEventPair>> m_remoteKeyPairs;
    QList<EventPtr> m_eventsAddToDB;
    QList<EventPtr> m_eventsRemoveFromDB;
    QList<EventPtr> m_eventsRemoveSoftDeleteFromDB;
    QList<EventPtr> m_eventsRemoveLinkFromDB;
};
