#pragma once
// The phone side of calendar synchronisation: every event lives in the
// phone calendar of account "PC Sync", looked up before each listing.
#include "QXDeviceIO.h"

class WSCollectionOfPSCalEvent;
class WSPSCalEvent;

namespace phonio {

class QXCalendarIO : public QXDeviceIO
{
public:
    static const QString syncAccountName; // "PC Sync"
    static const QString syncAccountType; // "com.zelto.vorl"
    static const QString ownerAccountOfAdded; // "Outlook"

    using EventList = QList<std::shared_ptr<WSPSCalEvent>>;

    static std::unique_ptr<QXCalendarIO> initWithDevice(const std::shared_ptr<DCDevice>& device);

    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;
    qint64 calendarID() override { return m_calendarID; }
    void setCalendarID(qint64 id) { m_calendarID = id; }
    // Finds the "PC Sync" calendar; false when the phone has none, which is
    // also kept as the last error so that a run never reads the phone as empty.
    bool getCalendarID();

    // An EventList of the calendar; none without the calendar or on failure.
    std::any getList() override;
    // Those changed since the phone's time text, sent unchanged.
    std::any getListEx(const QString& since) override;
    // A WSPSCalEvent from the last listing (listing first when there is none).
    std::any getRecord(qint64 id) override;
    // Of a WSPSCalEvent, sent with owner account "Outlook": a WSCollectionOfPSCalEvent.
    std::any addRecord(const std::any& event) override;
    std::any editRecord(const std::any& event) override;
    // A WScountOfRemovedEvents.
    std::any removeRecord(qint64 id) override;
    // Of an EventList: a WSCollectionOfPSCalEvent.
    std::any addBatch(const std::any& events) override;
    std::any editBatch(const std::any& events) override;

    qint64 addRecordNew(const std::any& event) override;
    // Sends the queue (0 add, 1 update); a WSCollectionOfPSCalEvent. A call
    // that threw keeps the queue.
    std::any excute(qint64 command) override;
    // The number queued when the phone took them, else 0 (the queue stays
    // when the call threw).
    qint64 doASync(qint64 command, const QString& uuid, bool lastBatch) override;
    QString getASyncUUID() override;
    QString getTracingInfo() override;
    bool setOperationSizeOfAsync(qint32 count) override;
    bool informSyncedEventIDs(const std::any& ids) override;

protected:
    const char* lastErrorLogPrefix() const override { return "Pimora log: Calendar APK last error, "; }

private:
    QXCalendarIO() = default;
    std::any keepList(const std::shared_ptr<WSCollectionOfPSCalEvent>& list, bool threw);
    std::shared_ptr<WSCollectionOfPSCalEvent> sendEvents(const EventList& events, bool update, bool* threw = nullptr);

    std::atomic<qint64> m_calendarID{0};
    std::shared_ptr<WSCollectionOfPSCalEvent> m_allEvents;
    EventList m_recordArr;
};

} // namespace phonio
