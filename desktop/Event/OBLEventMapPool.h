#pragma once
// Which events and gallery items are on the phone. Status updates asked
// for during a batch are recomputed once at its end.
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class OBLEvent;
class PCSyncDevice;

class OBLEventMapPool
{
public:
    virtual ~OBLEventMapPool();

    static std::shared_ptr<OBLEventMapPool> sharedOBLEventMapPool();

    // Off the main thread: rescans the connected phone's media into a new
    // phone-events scanner (with the gallery-events subsystem).
    virtual void updateDeviceEventScanner(bool reload);
    // With the current phone: enables the pool and recomputes every event's
    // status from the on-phone state pool's gallery statuses.
    virtual void updateAllEventsMapStatus(const std::shared_ptr<PCSyncDevice>& phone);
    // Empties the event map tables (the phone went or changed storage): the
    // pool answers -2 until the next updateAllEventsMapStatus.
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
    // Recomputes the status of events a maker has just stored.
    virtual void updateEventArrayMapStatus(const QList<std::shared_ptr<OBLEvent>>& events);
    void startBatchUpdate();
    void endBatchUpdate();
    bool isInBatchUpdate() const { return m_batchDepth.load() > 0; }

private:
    std::atomic<int> m_batchDepth{0};
    std::atomic<bool> m_enabled{false};
};
