#include "CalendarIO.h"

#include "WSPresence.h"

#include "DCDevice.h"
#include "DCError.h"
#include "RUDURCalendarsService.h"
#include "WSArrayOflong.h"
#include "WSCalendarPreparationResult.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSCalendar.h"
#include "WSPSCalEvent.h"
#include "WSPSCalendar.h"
#include "WSPSLongIDs.h"
#include "WScountOfRemovedEvents.h"

#include <QDateTime>
#include <QTimeZone>

const QString CalendarIO::accountNameOfSync = QStringLiteral("PC Sync");
const QString CalendarIO::accountTypeOfSync = QStringLiteral("com.zelto.vorl");

namespace {
// Event writes may take long on a large calendar.
constexpr quint32 calendarWriteTimeout = 120;
} // namespace

template <class Result, class Call>
Result CalendarIO::call(Call&& phoneCall, bool* threw)
{
    const std::shared_ptr<DCDevice> phone = device();
    Result result{};
    if (threw)
        *threw = false;
    if (!phone)
        return result;
    setLastError(std::nullopt);
    OBLError error;
    try {
        result = phoneCall(*phone, &error);
    } catch (...) {
        if (threw)
            *threw = true;
        result = Result{};
    }
    if (isErrorSet(error)) {
        setLastError(error);
        result = Result{};
    }
    return result;
}

bool CalendarIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    DeviceIO::resetDevice(device);
    setAccountName(accountNameOfSync);
    setAccountType(accountTypeOfSync);
    return true;
}

std::shared_ptr<WSCollectionOfPSCalEvent> CalendarIO::eventCollection(const EventList& events)
{
    auto collection = std::make_shared<WSCollectionOfPSCalEvent>();
    if (!events.isEmpty()) {
        collection->setItems(events);
        WSPresence::flag(*collection, WSCollectionOfPSCalEvent::kitems);
    }
    return collection;
}

CalendarIO::EventList CalendarIO::eventsOf(const WSObjectList& items)
{
    EventList events;
    for (const WSObjectPtr& item : items) {
        if (auto event = wsDowncast<WSPSCalEvent>(item))
            events.append(event);
    }
    return events;
}

std::shared_ptr<WSCalendarPreparationResult> CalendarIO::prepareForSyncing()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || !phone->available())
        return nullptr;
    return call<std::shared_ptr<WSCalendarPreparationResult>>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServicePrepareForSyncing(d, accountName(), accountType(), 0, error);
    });
}

bool CalendarIO::endSyncing()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || !phone->available())
        return false;
    return call<bool>([](DCDevice& d, OBLError* error) { return RUDURCalendarsServiceEndSyncing(d, 0, error); });
}

bool CalendarIO::getCalendarID()
{
    const auto calendars = call<std::shared_ptr<WSCollectionOfPSCalendar>>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceGetAllCalendars(d, accountName(), accountType(), false, 0, error);
    });
    if (!calendars)
        return false;
    for (const auto& calendar : calendars->items().value_or(QList<std::shared_ptr<WSPSCalendar>>())) {
        if (calendar && calendar->sAccountName() == accountName()) {
            m_calendarID = calendar->ID();
            return true;
        }
    }
    return false;
}

std::optional<CalendarIO::EventList> CalendarIO::getEventList()
{
    if (!getCalendarID())
        return std::nullopt;
    const qint64 calendar = m_calendarID;
    auto events = call<std::shared_ptr<WSCollectionOfPSCalEvent>>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceGetAllEvents(d, calendar, false, 0, error);
    });
    m_allEvents = events;
    if (!events)
        return std::nullopt;
    return events->items().value_or(EventList());
}

std::shared_ptr<WSPSCalEvent> CalendarIO::getEvent(qint64 nID)
{
    if (!m_allEvents)
        getEventList();
    if (!m_allEvents)
        return nullptr;
    for (const auto& event : m_allEvents->items().value_or(EventList())) {
        if (event && event->ID() == nID)
            return event;
    }
    return nullptr;
}

std::shared_ptr<WSCollectionOfPSCalEvent> CalendarIO::addEvents(const EventList& events)
{
    const auto body = eventCollection(events);
    return call<std::shared_ptr<WSCollectionOfPSCalEvent>>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceAddEvents(d, *body, calendarWriteTimeout, error);
    });
}

std::shared_ptr<WSCollectionOfPSCalEvent> CalendarIO::updateEvents(const EventList& events)
{
    const auto body = eventCollection(events);
    return call<std::shared_ptr<WSCollectionOfPSCalEvent>>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceUpdateEvents(d, *body, calendarWriteTimeout, error);
    });
}

std::shared_ptr<WScountOfRemovedEvents> CalendarIO::removeEvent(qint64 nID)
{
    auto longs = std::make_shared<WSArrayOflong>();
    longs->setLongs(QList<qint64>{nID});
    WSPresence::flag(*longs, WSArrayOflong::klongs);
    WSPSLongIDs ids;
    ids.setIDs(longs);
    WSPresence::flag(ids, WSPSLongIDs::kIDs);
    return call<std::shared_ptr<WScountOfRemovedEvents>>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceRemoveEvents(d, accountName(), accountType(), true, ids, 0, error);
    });
}

qsizetype CalendarIO::addRecordNew(const std::shared_ptr<WSPSCalEvent>& event)
{
    if (event)
        m_recordArr.append(event);
    return m_recordArr.size();
}

std::shared_ptr<WSCollectionOfPSCalEvent> CalendarIO::excute(int mode)
{
    if (m_recordArr.isEmpty())
        return nullptr;
    std::shared_ptr<WSCollectionOfPSCalEvent> reply;
    bool threw = false;
    if (mode == 0 || mode == 1) {
        const auto body = eventCollection(m_recordArr);
        reply = call<std::shared_ptr<WSCollectionOfPSCalEvent>>(
            [&](DCDevice& d, OBLError* error) {
                return mode == 0 ? RUDURCalendarsServiceAddEvents(d, *body, calendarWriteTimeout, error)
                                 : RUDURCalendarsServiceUpdateEvents(d, *body, calendarWriteTimeout, error);
            },
            &threw);
    }
    if (!threw)
        m_recordArr.clear();
    return reply;
}

QString CalendarIO::getModifytime(qint64 calendarID)
{
    const QString since =
        QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString reply = call<QString>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceGetLastUpdateTimeOfAllEvents(d, calendarID, since, calendarWriteTimeout, error);
    });
    return reply.isEmpty() ? QString() : reply;
}

bool CalendarIO::addASyncBatch(const EventList& events, const QString& uuid, bool lastBatch)
{
    const auto body = eventCollection(events);
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceAddEventsAsync(d, uuid, lastBatch, *body, calendarWriteTimeout, error);
    });
}

bool CalendarIO::editASynBatch(const EventList& events, const QString& uuid, bool lastBatch)
{
    const auto body = eventCollection(events);
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceUpdateEventsAsync(d, uuid, lastBatch, *body, calendarWriteTimeout, error);
    });
}

bool CalendarIO::isASyncDoing()
{
    return !call<QString>([](DCDevice& d, OBLError* error) {
                return RUDURCalendarsServiceGetUUIDOfCurrentAsyncTransaction(d, calendarWriteTimeout, error);
            }).isEmpty();
}

QString CalendarIO::getTracingInfo()
{
    return call<QString>([](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceGetTracingInfo(d, calendarWriteTimeout, error);
    });
}

bool CalendarIO::informSyncedEventIDs(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return false;
    QByteArray text;
    for (const qint64 id : ids) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(id);
    }
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceInformSyncedEventIDs(d, text, 0, error);
    });
}

bool CalendarIO::setOperationSizeOfAsync(qint32 size)
{
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURCalendarsServiceSetOperationSizeOfAsyncTransaction(d, size, calendarWriteTimeout, error);
    });
}

WSObjectPtr CalendarIO::getRecord(qint64 itemId)
{
    return wsUpcast(getEvent(itemId));
}

DeviceIOResult CalendarIO::addRecord(const WSObjectPtr& item)
{
    const auto event = wsDowncast<WSPSCalEvent>(item);
    const auto reply = addEvents(event ? EventList{event} : EventList{});
    return reply ? DeviceIOResult::success(wsUpcast(reply)) : DeviceIOResult::failure();
}

DeviceIOResult CalendarIO::editRecord(const WSObjectPtr& item)
{
    const auto event = wsDowncast<WSPSCalEvent>(item);
    const auto reply = updateEvents(event ? EventList{event} : EventList{});
    return reply ? DeviceIOResult::success(wsUpcast(reply)) : DeviceIOResult::failure();
}

DeviceIOResult CalendarIO::removeRecord(qint64 itemId)
{
    const auto reply = removeEvent(itemId);
    return reply ? DeviceIOResult::success(wsUpcast(reply)) : DeviceIOResult::failure();
}

WSObjectPtr CalendarIO::getList()
{
    return getEventList() ? wsUpcast(m_allEvents) : nullptr;
}

DeviceIOResult CalendarIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult CalendarIO::addBatch(const WSObjectList& items)
{
    const auto reply = addEvents(eventsOf(items));
    return reply ? DeviceIOResult::success(wsUpcast(reply)) : DeviceIOResult::failure();
}

DeviceIOResult CalendarIO::editBatch(const WSObjectList& items)
{
    const auto reply = updateEvents(eventsOf(items));
    return reply ? DeviceIOResult::success(wsUpcast(reply)) : DeviceIOResult::failure();
}
