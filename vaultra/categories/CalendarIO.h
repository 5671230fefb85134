#pragma once
// The phone side of the calendar category: the events of the calendar that
// belongs to the PC-sync account ("PC Sync"). The last listing is kept, so
// single reads after it cost no request.
//
// Every call first clears lastError and keeps the call's error there; a
// failed call (or one that throws) answers none or false.
#include "DeviceIO.h"
#include "DeviceIOAction.h"

#include <QList>

WS_DECLARE_CLASS(WSCalendarPreparationResult)
WS_DECLARE_CLASS(WSCollectionOfPSCalEvent)
WS_DECLARE_CLASS(WSPSCalEvent)
WS_DECLARE_CLASS(WScountOfRemovedEvents)

class CalendarIO : public DeviceIO, public DeviceIOAction
{
public:
    static const QString accountNameOfSync; // "PC Sync"
    static const QString accountTypeOfSync; // "com.zelto.vorl"

    using EventList = QList<std::shared_ptr<WSPSCalEvent>>;

    CalendarIO() = default;

    // Also fixes the account.
    bool resetDevice(const std::shared_ptr<DCDevice>& device) override;

    qint64 calendarID() const { return m_calendarID; }
    void setCalendarID(qint64 value) { m_calendarID = value; }
    const std::shared_ptr<WSCollectionOfPSCalEvent>& allEvents() const { return m_allEvents; }
    // The events waiting for excute.
    const EventList& recordArr() const { return m_recordArr; }

    std::shared_ptr<WSCalendarPreparationResult> prepareForSyncing();
    bool endSyncing();
    // Finds the account's calendar; false (calendarID unchanged) without one.
    bool getCalendarID();
    // The account calendar's events; none without the calendar or on failure.
    std::optional<EventList> getEventList();
    std::shared_ptr<WSPSCalEvent> getEvent(qint64 nID);
    std::shared_ptr<WSCollectionOfPSCalEvent> addEvents(const EventList& events);
    std::shared_ptr<WSCollectionOfPSCalEvent> updateEvents(const EventList& events);
    std::shared_ptr<WScountOfRemovedEvents> removeEvent(qint64 nID);
    // Queues an event for excute; the number waiting.
    qsizetype addRecordNew(const std::shared_ptr<WSPSCalEvent>& event);
    // Mode 0 adds the waiting events, mode 1 updates them, any other mode
    // sends nothing; the queue is emptied unless the call threw.
    std::shared_ptr<WSCollectionOfPSCalEvent> excute(int mode);
    QString getModifytime(qint64 calendarID);
    bool addASyncBatch(const EventList& events, const QString& uuid, bool lastBatch);
    bool editASynBatch(const EventList& events, const QString& uuid, bool lastBatch);
    bool isASyncDoing();
    QString getTracingInfo();
    bool informSyncedEventIDs(const QList<qint64>& ids);
    bool setOperationSizeOfAsync(qint32 size);

    // The record protocol: getList answers the WSCollectionOfPSCalEvent of
    // the listing; addRecord/editRecord a one-event list.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

    static std::shared_ptr<WSCollectionOfPSCalEvent> eventCollection(const EventList& events);
    static EventList eventsOf(const WSObjectList& items);

private:
    template <class Result, class Call>
    Result call(Call&& phoneCall, bool* threw = nullptr);

    qint64 m_calendarID = 0;
    std::shared_ptr<WSCollectionOfPSCalEvent> m_allEvents;
    EventList m_recordArr;
};

using CalendarIOPtr = std::shared_ptr<CalendarIO>;
