// The calendars family: events with their attendees, reminders and extended
// properties, calendars, id lists and the calendars service's one-value answers.
#include "ExpectedTables.h"

#include "WSArrayOflong.h"
#include "WSCalendarPreparationResult.h"
#include "WSCollectionOfPSAttendee.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSCalendar.h"
#include "WSCollectionOfPSExtendedProperty.h"
#include "WSCollectionOfPSReminder.h"
#include "WSPSAttendee.h"
#include "WSPSCalEvent.h"
#include "WSPSCalendar.h"
#include "WSPSExtendedProperty.h"
#include "WSPSLongIDs.h"
#include "WSPSReminder.h"
#include "WScalendarSyncAccountType.h"
#include "WScountOfRemovedContacts.h"
#include "WScountOfRemovedEvents.h"

using namespace expected;

namespace {

// Classes whose callers set bits by value state every row's bit.
const Registration calendars{{"Calendars",
    {
        {EXPECTED_CLASS(WSPSCalEvent), "PSCalEvent", WSShape::Record,
         {int64("_ID").at(1, 0x1),
          object("attendees", "CollectionOfPSAttendee").at(1, 0x2),
          flag("bAllDay").at(1, 0x4),
          flag("bCanInviteOthers").at(1, 0x8),
          flag("bDeleted").at(1, 0x10),
          flag("bDirty").at(1, 0x20),
          flag("bGuestsCanInviteOthers").at(1, 0x40),
          flag("bGuestsCanModify").at(1, 0x80),
          flag("bGuestsCanSeeGuests").at(1, 0x100),
          flag("bHasAlarm").at(1, 0x200),
          flag("bHasAttendeeData").at(1, 0x400),
          flag("bHasExtendedProperties").at(1, 0x800),
          flag("bOriginalAllDay").at(1, 0x1000),
          object("extendedProperties", "CollectionOfPSExtendedProperty").at(1, 0x2000),
          int32("iAccessLevel").at(1, 0x4000),
          int32("iAvailability").at(1, 0x8000),
          int32("iSelfAttendeeStatus").at(1, 0x10000),
          int32("iStatus").at(1, 0x20000),
          int32("iTransparency").at(1, 0x200000),
          int64("lCalendarID").at(1, 0x40000),
          int64("lDTEnd").at(1, 0x80000),
          int64("lDTStart").at(1, 0x100000),
          int64("lEventColor").at(1, 0x400000),
          int64("lLastDate").at(1, 0x800000),
          int64("lOriginalInstanceTime").at(1, 0x40000000),
          text("lastUpdatetime").at(1, 0x80000000),
          object("reminders", "CollectionOfPSReminder").at(1, 0x1000000),
          text("sAccountName").at(1, 0x2000000),
          text("sAccountType").at(1, 0x4000000),
          text("sCommentsUri").at(2, 0x2),
          text("sDescription").at(1, 0x8000000),
          text("sDuration").at(1, 0x10000000),
          text("sEXDate").at(1, 0x20000000),
          text("sEXRule").at(2, 0x4),
          text("sEndTimeZone").at(2, 0x8),
          text("sHtmlUri").at(2, 0x20),
          text("sLocation").at(2, 0x1),
          text("sOrganizer").at(2, 0x80),
          text("sOriginalEvent").at(2, 0x100),
          text("sOriginalSyncID").at(2, 0x200),
          text("sOwnerAccount").at(2, 0x10),
          text("sRDate").at(2, 0x800),
          text("sRRule").at(2, 0x40),
          text("sSyncAdapterData").at(2, 0x1000),
          text("sSyncData1").at(2, 0x2000),
          text("sSyncData10").at(2, 0x4000),
          text("sSyncData2").at(2, 0x8000),
          text("sSyncData3").at(2, 0x400),
          text("sSyncData4").at(2, 0x10000),
          text("sSyncData5").at(2, 0x20000),
          text("sSyncData6").at(2, 0x100000),
          text("sSyncData7").at(2, 0x200000),
          text("sSyncData8").at(2, 0x400000),
          text("sSyncData9").at(2, 0x800000),
          text("sSyncID").at(2, 0x1000000),
          text("sTimeZone").at(2, 0x40000),
          text("sTitle").at(2, 0x80000)}},
        {EXPECTED_CLASS(WSCollectionOfPSCalEvent), "CollectionOfPSCalEvent", WSShape::ListWrapper,
         {objects("items", "item", "PSCalEvent")}},
        {EXPECTED_CLASS(WSPSAttendee), "PSAttendee", WSShape::Record,
         {text("attendeeEmail"), text("attendeeName"), int32("attendeeStatus"), int32("attendeeType"),
          text("relationship")}},
        {EXPECTED_CLASS(WSCollectionOfPSAttendee), "CollectionOfPSAttendee", WSShape::ListWrapper,
         {objects("attendees", "attendee", "PSAttendee")}},
        {EXPECTED_CLASS(WSPSReminder), "PSReminder", WSShape::Record,
         {int32("method"), int32("minutes")}},
        {EXPECTED_CLASS(WSCollectionOfPSReminder), "CollectionOfPSReminder", WSShape::ListWrapper,
         {objects("reminders", "reminder", "PSReminder")}},
        {EXPECTED_CLASS(WSPSExtendedProperty), "PSExtendedProperty", WSShape::Record,
         {text("name"), text("value")}},
        {EXPECTED_CLASS(WSCollectionOfPSExtendedProperty), "CollectionOfPSExtendedProperty", WSShape::ListWrapper,
         {objects("extendedProperties", "extendedProperty", "PSExtendedProperty")}},
        {EXPECTED_CLASS(WSPSCalendar), "PSCalendar", WSShape::Record,
         {int64("_ID"), int32("bDeleted"), int32("bOrganizerCanRespond"), int32("bSelected"), int32("bSyncDirty"),
          int32("bSyncEvents"), int32("iAccessLevel"), int32("lColor"), text("sAccountName"),
          text("sAccountType"), text("sDisplayName"), text("sLocation"), text("sName"), text("sOwnerAccount"),
          text("sSyncData1"), text("sSyncData10"), text("sSyncData2"), text("sSyncData3"), text("sSyncData4"),
          text("sSyncData5"), text("sSyncData6"), text("sSyncData7"), text("sSyncData8"), text("sSyncData9"),
          text("sSyncSourceID"), text("sTimeZone")}},
        {EXPECTED_CLASS(WSCollectionOfPSCalendar), "CollectionOfPSCalendar", WSShape::ListWrapper,
         {objects("items", "item", "PSCalendar")}},
        {EXPECTED_CLASS(WSPSLongIDs), "PSLongIDs", WSShape::Record,
         {object("IDs", "ArrayOflong")}},
        {EXPECTED_CLASS(WSArrayOflong), "ArrayOflong", WSShape::ListWrapper,
         {int64s("longs", "long")}},
        {EXPECTED_CLASS(WSCalendarPreparationResult), "CalendarPreparationResult", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WScalendarSyncAccountType), "calendarSyncAccountType", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WScountOfRemovedContacts), "countOfRemovedContacts", WSShape::TextType,
         {content(WSKind::Text)}},
        {EXPECTED_CLASS(WScountOfRemovedEvents), "countOfRemovedEvents", WSShape::TextType,
         {content(WSKind::Int)}},
    },
    {
        {"WSPSCalEvent", "_ID", 1, 0x1},
        {"WSPSCalEvent", "bAllDay", 1, 0x4},
        {"WSPSCalEvent", "bDeleted", 1, 0x10},
        {"WSPSCalEvent", "bHasAlarm", 1, 0x200},
        {"WSPSCalEvent", "lCalendarID", 1, 0x40000},
        {"WSPSCalEvent", "lDTEnd", 1, 0x80000},
        {"WSPSCalEvent", "lDTStart", 1, 0x100000},
        {"WSPSCalEvent", "reminders", 1, 0x1000000},
        {"WSPSCalEvent", "sAccountName", 1, 0x2000000},
        {"WSPSCalEvent", "sAccountType", 1, 0x4000000},
        {"WSPSCalEvent", "sDescription", 1, 0x8000000},
        {"WSPSCalEvent", "sDuration", 1, 0x10000000},
        {"WSPSCalEvent", "sEXDate", 1, 0x20000000},
        {"WSPSCalEvent", "sLocation", 2, 0x1},
        {"WSPSCalEvent", "sOwnerAccount", 2, 0x10},
        {"WSPSCalEvent", "sRRule", 2, 0x40},
        {"WSPSCalEvent", "sSyncData3", 2, 0x400},
        {"WSPSCalEvent", "sTimeZone", 2, 0x40000},
        {"WSPSCalEvent", "sTitle", 2, 0x80000},
        {"WSCollectionOfPSCalEvent", "items", 1, 0x1},
        {"WSPSReminder", "method", 1, 0x1},
        {"WSPSReminder", "minutes", 1, 0x2},
        {"WSCollectionOfPSReminder", "reminders", 1, 0x1},
        {"WSPSLongIDs", "IDs", 1, 0x1},
        {"WSArrayOflong", "longs", 1, 0x1},
    }}};

} // namespace
