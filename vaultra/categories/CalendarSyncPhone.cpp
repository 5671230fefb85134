#include "CalendarSyncPhone.h"

#include "CalendarIO.h"
#include "NSString_longDateTime.h"
#include "WSPresence.h"

#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSCalEvent.h"
#include "WSPSReminder.h"

namespace {

const QString calendarOwnerAccount = QStringLiteral("Outlook");

bool listedEvent(const std::shared_ptr<WSPSCalEvent>& event)
{
    return event && !event->bDeleted() && event->ID() > 0;
}

} // namespace

CalendarSyncPhone::CalendarSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

CalendarSyncPhone::~CalendarSyncPhone() = default;

std::shared_ptr<CalendarIO> CalendarSyncPhone::calendarIO() const
{
    return std::dynamic_pointer_cast<CalendarIO>(deviceIO());
}

std::optional<SyncList> CalendarSyncPhone::getList()
{
    const auto io = calendarIO();
    if (!io)
        return std::nullopt;
    m_dataDictionary.clear();
    const std::optional<CalendarIO::EventList> events = io->getEventList();
    if (!events)
        return std::nullopt;
    SyncList list;
    for (const auto& event : *events) {
        if (!listedEvent(event))
            continue;
        list.insert(QString::number(event->ID()), longDateTime(event->lastUpdatetime()));
        m_dataDictionary.insert(event->ID(), event);
    }
    return list;
}

WSObjectPtr CalendarSyncPhone::get(qint64 nID)
{
    if (const auto cached = m_dataDictionary.value(nID))
        return wsUpcast(cached);
    const auto io = calendarIO();
    const auto event = io ? io->getEvent(nID) : nullptr;
    if (!listedEvent(event))
        return nullptr;
    m_dataDictionary.insert(nID, event);
    return wsUpcast(event);
}

std::shared_ptr<WSPSCalEvent> CalendarSyncPhone::newWSPSCalEvent(const WSPSCalEvent& source, qint64 nID) const
{
    const bool edit = nID >= 0;
    auto event = std::make_shared<WSPSCalEvent>();
    if (edit) {
        event->setID(nID);
        WSPresence::flag(*event, WSPSCalEvent::k_ID);
    }
    for (const int field : {WSPSCalEvent::klDTStart, WSPSCalEvent::klDTEnd, WSPSCalEvent::kbAllDay,
                            WSPSCalEvent::kbHasAttendeeData, WSPSCalEvent::kiStatus}) {
        event->setValueAt(field, source.valueAt(field));
        WSPresence::flag(*event, field);
    }
    for (const int field : {WSPSCalEvent::ksTimeZone, WSPSCalEvent::ksLocation, WSPSCalEvent::ksTitle,
                            WSPSCalEvent::ksDescription, WSPSCalEvent::ksEXDate, WSPSCalEvent::ksRRule,
                            WSPSCalEvent::ksDuration})
        WSPresence::copy(source, *event, field, edit);

    QList<std::shared_ptr<WSPSReminder>> reminders;
    if (const auto sourceReminders = source.reminders()) {
        for (const auto& sourceReminder : sourceReminders->reminders().value_or(QList<std::shared_ptr<WSPSReminder>>())) {
            if (!sourceReminder)
                continue;
            auto reminder = std::make_shared<WSPSReminder>();
            reminder->setMinutes(sourceReminder->minutes());
            reminder->setMethod(sourceReminder->method());
            WSPresence::flag(*reminder, WSPSReminder::kminutes);
            WSPresence::flag(*reminder, WSPSReminder::kmethod);
            reminders.append(reminder);
        }
    }
    if (!reminders.isEmpty() || edit) {
        // An overwrite sends its (possibly empty) list, so that reminders
        // removed since the backup go.
        auto collection = std::make_shared<WSCollectionOfPSReminder>();
        collection->setReminders(reminders);
        WSPresence::flag(*collection, WSCollectionOfPSReminder::kreminders);
        event->setReminders(collection);
        WSPresence::flag(*event, WSPSCalEvent::kreminders);
        event->setBHasAlarm(true);
        WSPresence::flag(*event, WSPSCalEvent::kbHasAlarm);
    }

    const auto io = calendarIO();
    event->setBDeleted(false);
    event->setSAccountName(io ? io->accountName() : CalendarIO::accountNameOfSync);
    event->setSAccountType(io ? io->accountType() : CalendarIO::accountTypeOfSync);
    event->setLCalendarID(io ? io->calendarID() : 0);
    event->setSOwnerAccount(calendarOwnerAccount);
    for (const int field : {WSPSCalEvent::kbDeleted, WSPSCalEvent::ksAccountName, WSPSCalEvent::ksAccountType,
                            WSPSCalEvent::klCalendarID, WSPSCalEvent::ksOwnerAccount})
        WSPresence::flag(*event, field);
    return event;
}

int CalendarSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = calendarIO();
    const auto source = wsDowncast<WSPSCalEvent>(item);
    if (!io || !source)
        return -1;
    return io->addRecord(wsUpcast(newWSPSCalEvent(*source, -1))) ? 0 : -1;
}

int CalendarSyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64 nID)
{
    const auto io = calendarIO();
    const auto source = wsDowncast<WSPSCalEvent>(item);
    if (!io || !source)
        return -1;
    return io->editRecord(wsUpcast(newWSPSCalEvent(*source, nID))) ? 0 : -1;
}

int CalendarSyncPhone::del(qint64 nID)
{
    const auto io = calendarIO();
    if (!io)
        return -1;
    io->removeRecord(nID);
    return 0;
}

qint64 CalendarSyncPhone::addBatch(const WSObjectList& items)
{
    const auto io = calendarIO();
    if (!io)
        return -1;
    WSObjectList events;
    for (const auto& source : CalendarIO::eventsOf(items))
        events.append(wsUpcast(newWSPSCalEvent(*source, -1)));
    return io->addBatch(events) ? 0 : -1;
}

WSObjectPtr CalendarSyncPhone::newEditItem(const WSObjectPtr& item, qint64 nID)
{
    const auto source = wsDowncast<WSPSCalEvent>(item);
    return source ? wsUpcast(newWSPSCalEvent(*source, nID)) : nullptr;
}

qint64 CalendarSyncPhone::editBatch(const WSObjectList& items)
{
    const auto io = calendarIO();
    if (!io)
        return -1;
    return io->editBatch(items) ? 0 : -1;
}

bool CalendarSyncPhone::answers(Optional operation) const
{
    switch (operation) {
    case Optional::StartSync:
    case Optional::EndSync:
    case Optional::SupportASync:
    case Optional::AddASyncBatch:
    case Optional::EditASyncBatch:
    case Optional::SetOperationSizeOfAsync:
        return true;
    default:
        return false;
    }
}

void CalendarSyncPhone::startSync(bool)
{
    if (const auto io = calendarIO())
        io->prepareForSyncing();
}

void CalendarSyncPhone::endSync(bool)
{
    if (const auto io = calendarIO())
        io->endSyncing();
}

bool CalendarSyncPhone::addASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch)
{
    const auto io = calendarIO();
    if (!io)
        return false;
    CalendarIO::EventList events;
    for (const auto& source : CalendarIO::eventsOf(items))
        events.append(newWSPSCalEvent(*source, -1));
    return io->addASyncBatch(events, uuid, lastBatch);
}

bool CalendarSyncPhone::editASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch)
{
    const auto io = calendarIO();
    return io && io->editASynBatch(CalendarIO::eventsOf(items), uuid, lastBatch);
}

bool CalendarSyncPhone::setOperationSizeOfAsync(qint32 size)
{
    const auto io = calendarIO();
    return io && io->setOperationSizeOfAsync(size);
}
