#include "CalEventProcessor.h"

#include "RuvLog.h"
#include "data_binding/CalEvent.h"

#include <zuza/content/CalendarEvents.h>
#include <zuza/content/CalendarInfos.h>
#include <zuza/content/CalendarReminders.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>

namespace com_pavex_ruv {

using data_binding::calendar::Attendee;
using data_binding::calendar::CalEvent;
using data_binding::calendar::Reminder;
using zuza::base::String;
using zuza::content::ContentValues;
using zuza::storage::Cursor;
using Events = zuza::content::CalendarEvents::Events;
using Calendars = zuza::content::CalendarInfos::Calendars;
using Attendees = zuza::content::CalendarEvents::Attendees;
using Reminders = zuza::content::CalendarReminders::Reminders;

namespace {

// One column of a row and the child of a record it maps to: how the cursor
// reads it into the record, and how the record writes it (null: never).
template <class Record>
struct Column {
    String (*name)();
    void (*read)(const Cursor& cursor, int index, Record& record);
    void (*write)(const Record& record, const String& column, ContentValues& values);
    bool metadata = false;
};

template <class R, void (R::*Set)(const long long&)>
void readInt64(const Cursor& cursor, int index, R& record)
{
    (record.*Set)(static_cast<long long>(cursor.getLong(index)));
}
template <class R, void (R::*Set)(const int&)>
void readInt32(const Cursor& cursor, int index, R& record)
{
    (record.*Set)(cursor.getInt(index));
}
template <class R, void (R::*Set)(const bool&)>
void readFlag(const Cursor& cursor, int index, R& record)
{
    (record.*Set)(cursor.getInt(index) != 0);
}
template <class R, void (R::*Set)(const std::string&)>
void readText(const Cursor& cursor, int index, R& record)
{
    (record.*Set)(cursor.getString(index).string());
}

template <class R, bool (R::*Get)(long long&) const>
void writeInt64(const R& record, const String& column, ContentValues& values)
{
    long long value = 0;
    if ((record.*Get)(value))
        values.addValue(column, value);
}
template <class R, bool (R::*Get)(int&) const>
void writeInt32(const R& record, const String& column, ContentValues& values)
{
    int value = 0;
    if ((record.*Get)(value))
        values.addValue(column, value);
}
// The provider keeps a flag as the integer 1 or 0.
template <class R, bool (R::*Get)(bool&) const>
void writeFlag(const R& record, const String& column, ContentValues& values)
{
    bool value = false;
    if ((record.*Get)(value))
        values.addValue(column, value ? 1 : 0);
}
template <class R, bool (R::*Get)(std::string&) const>
void writeText(const R& record, const String& column, ContentValues& values)
{
    std::string value;
    if ((record.*Get)(value))
        values.addValue(column, String(value));
}

String ownerAccountColumn()
{
    return "ownerAccount";
}

#define ORBILO_RW(kind, Name) &read##kind<CalEvent, &CalEvent::set##Name>, &write##kind<CalEvent, &CalEvent::get##Name>
#define ORBILO_RO(kind, Name) &read##kind<CalEvent, &CalEvent::set##Name>, nullptr

// The event columns in the order they are read; the written ones are
// written in the same order. The description is followed by a log line.
const Column<CalEvent> kEventColumns[] = {
    {&Events::_ID, ORBILO_RO(Int64, ID), true},
    {&Events::CALENDAR_ID, ORBILO_RW(Int64, CalendarID)},
    {&Calendars::ACCOUNT_TYPE, ORBILO_RO(Text, AccountType)},
    {&Calendars::ACCOUNT_NAME, ORBILO_RO(Text, AccountName)},
    {&Events::ORGANIZER, ORBILO_RW(Text, Organizer)},
    {&Events::TITLE, ORBILO_RW(Text, Title)},
    {&Events::EVENT_LOCATION, ORBILO_RW(Text, Location)},
    {&Events::DESCRIPTION, ORBILO_RW(Text, Description)},
    {&Events::EVENT_COLOR, ORBILO_RW(Int64, EventColor)},
    {&Events::DTSTART, ORBILO_RW(Int64, DTStart), true},
    {&Events::DTEND, ORBILO_RW(Int64, DTEnd), true},
    {&Events::EVENT_TIMEZONE, ORBILO_RW(Text, TimeZone), true},
    {&Events::EVENT_END_TIMEZONE, ORBILO_RW(Text, EndTimeZone), true},
    {&Events::DURATION, ORBILO_RW(Text, Duration)},
    {&Events::ALL_DAY, ORBILO_RW(Flag, AllDay), true},
    {&Events::RRULE, ORBILO_RW(Text, RRule), true},
    {&Events::RDATE, ORBILO_RW(Text, RDate), true},
    {&Events::EXRULE, ORBILO_RW(Text, EXRule), true},
    {&Events::EXDATE, ORBILO_RW(Text, EXDate), true},
    // Carried as text both ways, not as a number.
    {&Events::ORIGINAL_ID, ORBILO_RW(Text, OriginalEvent), true},
    {&Events::ORIGINAL_SYNC_ID, ORBILO_RW(Text, OriginalSyncID)},
    {&Events::ORIGINAL_INSTANCE_TIME, ORBILO_RW(Int64, OriginalInstanceTime)},
    {&Events::ORIGINAL_ALL_DAY, ORBILO_RW(Flag, OriginalAllDay)},
    {&Events::AVAILABILITY, ORBILO_RW(Int32, Availability)},
    {&Events::DIRTY, ORBILO_RW(Flag, Dirty), true},
    {&Events::SYNC_DATA1, ORBILO_RW(Text, SyncData1), true},
    {&Events::SYNC_DATA2, ORBILO_RW(Text, SyncData2), true},
    {&Events::SYNC_DATA3, ORBILO_RW(Text, SyncData3), true},
    {&Events::SYNC_DATA4, ORBILO_RW(Text, SyncData4), true},
    {&Events::SYNC_DATA5, ORBILO_RW(Text, SyncData5), true},
    {&Events::SYNC_DATA6, ORBILO_RW(Text, SyncData6), true},
    {&Events::SYNC_DATA7, ORBILO_RW(Text, SyncData7), true},
    {&Events::SYNC_DATA8, ORBILO_RW(Text, SyncData8), true},
    {&Events::SYNC_DATA9, ORBILO_RW(Text, SyncData9), true},
    {&Events::SYNC_DATA10, ORBILO_RW(Text, SyncData10), true},
    {&Events::ACCESS_LEVEL, ORBILO_RW(Int32, AccessLevel)},
    {&Events::DELETED, ORBILO_RW(Flag, Deleted), true},
    {&Events::HAS_EXTENDED_PROPERTIES, ORBILO_RW(Flag, HasExtendedProperties)},
    {&Events::HAS_ATTENDEE_DATA, ORBILO_RW(Flag, HasAttendeeData)},
    {&Events::HAS_ALARM, ORBILO_RW(Flag, HasAlarm)},
    {&Events::_SYNC_ID, ORBILO_RW(Text, SyncID)},
    {&Events::GUESTS_CAN_SEE_GUESTS, ORBILO_RW(Flag, GuestsCanSeeGuests)},
    {&Events::GUESTS_CAN_MODIFY, ORBILO_RW(Flag, GuestsCanModify)},
    // Read into one child, written from another: the desktop sends the
    // invitation right under a name of its own.
    {&Events::GUESTS_CAN_INVITE_OTHERS, &readFlag<CalEvent, &CalEvent::setGuestsCanInviteOthers>,
     &writeFlag<CalEvent, &CalEvent::getCanInviteOthers>},
    {&Events::STATUS, ORBILO_RW(Int32, Status)},
    {&Events::SELF_ATTENDEE_STATUS, ORBILO_RW(Int32, SelfAttendeeStatus)},
    {&ownerAccountColumn, ORBILO_RO(Text, OwnerAccount)},
    {&Events::LAST_UPDATE_TIME, ORBILO_RO(Text, LastUpdatetime), true},
};

#undef ORBILO_RO
#undef ORBILO_RW

const Column<Attendee> kAttendeeColumns[] = {
    {&Attendees::ATTENDEE_NAME, &readText<Attendee, &Attendee::setAttendeeName>,
     &writeText<Attendee, &Attendee::getAttendeeName>},
    {&Attendees::ATTENDEE_EMAIL, &readText<Attendee, &Attendee::setAttendeeEmail>,
     &writeText<Attendee, &Attendee::getAttendeeEmail>},
    {&Attendees::ATTENDEE_RELATIONSHIP, &readText<Attendee, &Attendee::setRelationship>,
     &writeText<Attendee, &Attendee::getRelationship>},
    {&Attendees::ATTENDEE_TYPE, &readInt32<Attendee, &Attendee::setAttendeeType>,
     &writeInt32<Attendee, &Attendee::getAttendeeType>},
    {&Attendees::ATTENDEE_STATUS, &readInt32<Attendee, &Attendee::setAttendeeStatus>,
     &writeInt32<Attendee, &Attendee::getAttendeeStatus>},
};

const Column<Reminder> kReminderColumns[] = {
    {&Reminders::MINUTES, &readInt32<Reminder, &Reminder::setMinutes>, &writeInt32<Reminder, &Reminder::getMinutes>},
    {&Reminders::METHOD, &readInt32<Reminder, &Reminder::setMethod>, &writeInt32<Reminder, &Reminder::getMethod>},
};

template <class Record, size_t N>
void readRow(const Column<Record> (&columns)[N], const Cursor& cursor, Record& record)
{
    for (const Column<Record>& column : columns) {
        const int index = cursor.getColumnIndex(column.name());
        if (index >= 0)
            column.read(cursor, index, record);
    }
}

template <class Record, size_t N>
void writeRow(const Column<Record> (&columns)[N], const Record& record, ContentValues& values)
{
    for (const Column<Record>& column : columns)
        column.write(record, column.name(), values);
}

} // namespace

CalEventProcessor::CalEventProcessor()
{
    for (const Column<CalEvent>& column : kEventColumns) {
        if (column.metadata)
            metadataColumns.insert(column.name().string());
    }
}

CalEventProcessor::~CalEventProcessor() = default;

bool CalEventProcessor::isMetadata(String column) const
{
    return metadataColumns.count(column.string()) != 0;
}

void CalEventProcessor::processEntity(boost::shared_ptr<CalEvent> event, ContentValues& values)
{
    if (!event)
        return;
    for (const Column<CalEvent>& column : kEventColumns) {
        if (!column.write)
            continue;
        const String name = column.name();
        column.write(*event, name, values);
        if (name == Events::DESCRIPTION()) {
            std::string description;
            event->getDescription(description);
            RUV_LOG(3, "DESCRIPTION %s", description.c_str());
        }
    }
}

bool CalEventProcessor::updateEntity(boost::shared_ptr<Cursor> cursor, bool metadataOnly,
                                     boost::shared_ptr<CalEvent> event)
{
    if (!cursor || !event)
        return false;
    for (const Column<CalEvent>& column : kEventColumns) {
        const String name = column.name();
        const int index = cursor->getColumnIndex(name);
        if (index < 0 || (metadataOnly && !isMetadata(name)))
            continue;
        column.read(*cursor, index, *event);
    }
    return true;
}

bool CalEventProcessor::updateAttendeeEntity(boost::shared_ptr<Cursor> cursor, boost::shared_ptr<Attendee> attendee)
{
    if (!cursor || !attendee)
        return false;
    readRow(kAttendeeColumns, *cursor, *attendee);
    return true;
}

bool CalEventProcessor::updateReminderEntity(boost::shared_ptr<Cursor> cursor, boost::shared_ptr<Reminder> reminder)
{
    if (!cursor || !reminder)
        return false;
    readRow(kReminderColumns, *cursor, *reminder);
    return true;
}

void CalEventProcessor::processAttendee(boost::shared_ptr<Attendee> attendee, long long eventId, ContentValues& values)
{
    if (!attendee)
        return;
    if (eventId != -1)
        values.addValue(Attendees::EVENT_ID(), eventId);
    writeRow(kAttendeeColumns, *attendee, values);
}

void CalEventProcessor::processReminder(boost::shared_ptr<Reminder> reminder, long long eventId, ContentValues& values)
{
    if (!reminder)
        return;
    if (eventId != -1)
        values.addValue(Reminders::EVENT_ID(), eventId);
    writeRow(kReminderColumns, *reminder, values);
}

} // namespace com_pavex_ruv
