#include "QXCalendarIO.h"

#include "DCDevice.h"
#include "DCError.h"
#include "PCLogControl.h"
#include "RUDURCalendarsService.h"
#include "WSArrayOflong.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSCalendar.h"
#include "WSPSCalEvent.h"
#include "WSPSCalendar.h"
#include "WSPSLongIDs.h"
#include "WScountOfRemovedEvents.h"

namespace phonio {

const QString QXCalendarIO::syncAccountName = QStringLiteral("PC Sync");
const QString QXCalendarIO::syncAccountType = QStringLiteral("com.zelto.vorl");
const QString QXCalendarIO::ownerAccountOfAdded = QStringLiteral("Outlook");

namespace {

std::shared_ptr<WSCollectionOfPSCalEvent> eventsCollection(const std::optional<QXCalendarIO::EventList>& events)
{
    auto collection = std::make_shared<WSCollectionOfPSCalEvent>();
    if (events) {
        collection->setItems(*events);
        markPresent(*collection, WSCollectionOfPSCalEvent::kitems);
    }
    return collection;
}

std::optional<QXCalendarIO::EventList> eventsOf(const std::any& value)
{
    if (const auto* events = std::any_cast<QXCalendarIO::EventList>(&value))
        return *events;
    return std::nullopt;
}

} // namespace

std::unique_ptr<QXCalendarIO> QXCalendarIO::initWithDevice(const std::shared_ptr<DCDevice>& device)
{
    if (!device)
        return nullptr;
    std::unique_ptr<QXCalendarIO> io(new QXCalendarIO);
    if (!io->resetDevice(device))
        return nullptr;
    return io;
}

bool QXCalendarIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    clearLastError();
    setDcDevice(device);
    setAccountName(syncAccountName);
    setAccountType(syncAccountType);
    return true;
}

bool QXCalendarIO::getCalendarID()
{
    const QString name = accountName();
    const QString type = accountType();
    const auto calendars = guarded<std::shared_ptr<WSCollectionOfPSCalendar>>([&](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceGetAllCalendars(device, name, type, false, defaultTimeout, error);
    });
    if (const auto error = storedError()) {
        PCLogControl::outputLog("Pimora log: init Calendar IO fail: %s", qUtf8Printable(error->localizedDescription()));
        return false;
    }
    if (calendars) {
        for (const auto& calendar : calendars->items().value_or(QList<std::shared_ptr<WSPSCalendar>>())) {
            if (calendar && calendar->sAccountName() == name) {
                m_calendarID = calendar->_ID();
                return true;
            }
        }
    }
    // Without the calendar a listing has nothing to read: kept as an error,
    // so that a run fails instead of taking the phone for empty.
    storeLastError(OBLError(QStringLiteral("Pimora"), 1,
                            {{OBLError::localizedDescriptionKey, QStringLiteral("The phone has no \"PC Sync\" calendar")}}));
    return false;
}

std::any QXCalendarIO::keepList(const std::shared_ptr<WSCollectionOfPSCalEvent>& list, bool threw)
{
    // A swallowed exception keeps the list of the previous fetch.
    if (!threw)
        m_allEvents = list;
    if (!m_allEvents)
        return {};
    return m_allEvents->items().value_or(EventList());
}

std::any QXCalendarIO::getList()
{
    if (!getCalendarID())
        return {};
    const qint64 calendar = m_calendarID;
    bool threw = false;
    auto events = guarded<std::shared_ptr<WSCollectionOfPSCalEvent>>(
        [&](DCDevice& device, OBLError* error) {
            return RUDURCalendarsServiceGetAllEvents(device, calendar, false, defaultTimeout, error);
        },
        &threw);
    return keepList(events, threw);
}

std::any QXCalendarIO::getListEx(const QString& since)
{
    if (!getCalendarID())
        return {};
    const qint64 calendar = m_calendarID;
    bool threw = false;
    auto events = guarded<std::shared_ptr<WSCollectionOfPSCalEvent>>(
        [&](DCDevice& device, OBLError* error) {
            return RUDURCalendarsServiceGetAllEventsEx(device, calendar, false, since, defaultTimeout, error);
        },
        &threw);
    return keepList(events, threw);
}

std::any QXCalendarIO::getRecord(qint64 id)
{
    if (!m_allEvents)
        getList();
    if (!m_allEvents)
        return {};
    for (const auto& event : m_allEvents->items().value_or(EventList())) {
        if (event && event->_ID() == id)
            return event;
    }
    return {};
}

std::shared_ptr<WSCollectionOfPSCalEvent> QXCalendarIO::sendEvents(const EventList& events, bool update, bool* threw)
{
    const auto body = eventsCollection(events);
    return guarded<std::shared_ptr<WSCollectionOfPSCalEvent>>(
        [&](DCDevice& device, OBLError* error) {
            return update ? RUDURCalendarsServiceUpdateEvents(device, *body, longTimeout, error)
                          : RUDURCalendarsServiceAddEvents(device, *body, longTimeout, error);
        },
        threw);
}

std::any QXCalendarIO::addRecord(const std::any& item)
{
    const auto event = objectOf<WSPSCalEvent>(item);
    if (event) {
        event->setSOwnerAccount(ownerAccountOfAdded);
        markPresent(*event, WSPSCalEvent::ksOwnerAccount);
    }
    return anyOf(sendEvents(event ? EventList{event} : EventList(), false));
}

std::any QXCalendarIO::editRecord(const std::any& item)
{
    const auto event = objectOf<WSPSCalEvent>(item);
    return anyOf(sendEvents(event ? EventList{event} : EventList(), true));
}

std::any QXCalendarIO::removeRecord(qint64 id)
{
    const QString name = accountName();
    const QString type = accountType();
    auto longs = std::make_shared<WSArrayOflong>();
    longs->setLongs(QList<qint64>{id});
    markPresent(*longs, WSArrayOflong::klongs);
    WSPSLongIDs body;
    body.setIDs(longs);
    markPresent(body, WSPSLongIDs::kIDs);
    return anyOf(guarded<std::shared_ptr<WScountOfRemovedEvents>>([&](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceRemoveEvents(device, name, type, true, body, defaultTimeout, error);
    }));
}

std::any QXCalendarIO::addBatch(const std::any& events)
{
    const auto body = eventsCollection(eventsOf(events));
    return anyOf(guarded<std::shared_ptr<WSCollectionOfPSCalEvent>>([&](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceAddEvents(device, *body, longTimeout, error);
    }));
}

std::any QXCalendarIO::editBatch(const std::any& events)
{
    const auto body = eventsCollection(eventsOf(events));
    return anyOf(guarded<std::shared_ptr<WSCollectionOfPSCalEvent>>([&](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceUpdateEvents(device, *body, longTimeout, error);
    }));
}

qint64 QXCalendarIO::addRecordNew(const std::any& event)
{
    m_recordArr.append(objectOf<WSPSCalEvent>(event));
    return m_recordArr.size();
}

std::any QXCalendarIO::excute(qint64 command)
{
    if (m_recordArr.isEmpty())
        return {};
    if (command != 0 && command != 1) {
        PCLogControl::outputLog("Pimora log: Unknow command %lld", static_cast<long long>(command));
        m_recordArr.clear();
        return {};
    }
    bool threw = false;
    auto stored = sendEvents(m_recordArr, command == 1, &threw);
    // A call that threw sends these events again with the next excute.
    if (threw)
        return {};
    m_recordArr.clear();
    return anyOf(stored);
}

qint64 QXCalendarIO::doASync(qint64 command, const QString& uuid, bool lastBatch)
{
    const qint64 count = m_recordArr.size();
    if (count < 1)
        return count;
    if (command != 0 && command != 1) {
        PCLogControl::outputLog("Pimora log: Unknow command %lld", static_cast<long long>(command));
        m_recordArr.clear();
        return 0;
    }
    const auto body = eventsCollection(m_recordArr);
    bool threw = false;
    const bool accepted = guarded<bool>(
        [&](DCDevice& device, OBLError* error) {
            return command == 0
                       ? RUDURCalendarsServiceAddEventsAsync(device, uuid, lastBatch, *body, longTimeout, error)
                       : RUDURCalendarsServiceUpdateEventsAsync(device, uuid, lastBatch, *body, longTimeout, error);
        },
        &threw);
    if (threw)
        return 0;
    m_recordArr.clear();
    return accepted ? count : 0;
}

QString QXCalendarIO::getASyncUUID()
{
    return guarded<QString>([](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceGetUUIDOfCurrentAsyncTransaction(device, longTimeout, error);
    });
}

QString QXCalendarIO::getTracingInfo()
{
    return guarded<QString>([](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceGetTracingInfo(device, longTimeout, error);
    });
}

bool QXCalendarIO::setOperationSizeOfAsync(qint32 count)
{
    return guarded<bool>([&](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceSetOperationSizeOfAsyncTransaction(device, count, longTimeout, error);
    });
}

bool QXCalendarIO::informSyncedEventIDs(const std::any& idList)
{
    const QList<qint64> ids = idsOf(idList);
    if (ids.isEmpty())
        return false;
    const QByteArray text = idText(ids);
    return guarded<bool>([&](DCDevice& device, OBLError* error) {
        return RUDURCalendarsServiceInformSyncedEventIDs(device, text, defaultTimeout, error);
    });
}

} // namespace phonio
