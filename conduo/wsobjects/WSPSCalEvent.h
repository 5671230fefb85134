#pragma once
// One calendar event with its attendees, reminders and extended properties.
// lDTStart and lDTEnd are milliseconds since 1970 UTC, sDuration an iCalendar
// duration ("P<n>S"); lastUpdatetime is only read. Callers set the bits of
// WSPSCALEVENT_BITS by value; the other fields take the free bits.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSAttendee)
WS_DECLARE_CLASS(WSCollectionOfPSExtendedProperty)
WS_DECLARE_CLASS(WSCollectionOfPSReminder)
WS_DECLARE_CLASS(WSPSCalEvent)

#define WSPSCALEVENT_FIELDS(F) \
    F(WSLongLong,                              _ID,                    set_ID,                    "_ID")                    \
    F(WSObj<WSCollectionOfPSAttendee>,         attendees,              setAttendees,              "attendees")              \
    F(WSBool,                                  bAllDay,                setBAllDay,                "bAllDay")                \
    F(WSBool,                                  bCanInviteOthers,       setBCanInviteOthers,       "bCanInviteOthers")       \
    F(WSBool,                                  bDeleted,               setBDeleted,               "bDeleted")               \
    F(WSBool,                                  bDirty,                 setBDirty,                 "bDirty")                 \
    F(WSBool,                                  bGuestsCanInviteOthers, setBGuestsCanInviteOthers, "bGuestsCanInviteOthers") \
    F(WSBool,                                  bGuestsCanModify,       setBGuestsCanModify,       "bGuestsCanModify")       \
    F(WSBool,                                  bGuestsCanSeeGuests,    setBGuestsCanSeeGuests,    "bGuestsCanSeeGuests")    \
    F(WSBool,                                  bHasAlarm,              setBHasAlarm,              "bHasAlarm")              \
    F(WSBool,                                  bHasAttendeeData,       setBHasAttendeeData,       "bHasAttendeeData")       \
    F(WSBool,                                  bHasExtendedProperties, setBHasExtendedProperties, "bHasExtendedProperties") \
    F(WSBool,                                  bOriginalAllDay,        setBOriginalAllDay,        "bOriginalAllDay")        \
    F(WSObj<WSCollectionOfPSExtendedProperty>, extendedProperties,     setExtendedProperties,     "extendedProperties")     \
    F(WSInt,                                   iAccessLevel,           setIAccessLevel,           "iAccessLevel")           \
    F(WSInt,                                   iAvailability,          setIAvailability,          "iAvailability")          \
    F(WSInt,                                   iSelfAttendeeStatus,    setISelfAttendeeStatus,    "iSelfAttendeeStatus")    \
    F(WSInt,                                   iStatus,                setIStatus,                "iStatus")                \
    F(WSInt,                                   iTransparency,          setITransparency,          "iTransparency")          \
    F(WSLongLong,                              lCalendarID,            setLCalendarID,            "lCalendarID")            \
    F(WSLongLong,                              lDTEnd,                 setLDTEnd,                 "lDTEnd")                 \
    F(WSLongLong,                              lDTStart,               setLDTStart,               "lDTStart")               \
    F(WSLongLong,                              lEventColor,            setLEventColor,            "lEventColor")            \
    F(WSLongLong,                              lLastDate,              setLLastDate,              "lLastDate")              \
    F(WSLongLong,                              lOriginalInstanceTime,  setLOriginalInstanceTime,  "lOriginalInstanceTime")  \
    F(WSText,                                  lastUpdatetime,         setLastUpdatetime,         "lastUpdatetime")         \
    F(WSObj<WSCollectionOfPSReminder>,         reminders,              setReminders,              "reminders")              \
    F(WSText,                                  sAccountName,           setSAccountName,           "sAccountName")           \
    F(WSText,                                  sAccountType,           setSAccountType,           "sAccountType")           \
    F(WSText,                                  sCommentsUri,           setSCommentsUri,           "sCommentsUri")           \
    F(WSText,                                  sDescription,           setSDescription,           "sDescription")           \
    F(WSText,                                  sDuration,              setSDuration,              "sDuration")              \
    F(WSText,                                  sEXDate,                setSEXDate,                "sEXDate")                \
    F(WSText,                                  sEXRule,                setSEXRule,                "sEXRule")                \
    F(WSText,                                  sEndTimeZone,           setSEndTimeZone,           "sEndTimeZone")           \
    F(WSText,                                  sHtmlUri,               setSHtmlUri,               "sHtmlUri")               \
    F(WSText,                                  sLocation,              setSLocation,              "sLocation")              \
    F(WSText,                                  sOrganizer,             setSOrganizer,             "sOrganizer")             \
    F(WSText,                                  sOriginalEvent,         setSOriginalEvent,         "sOriginalEvent")         \
    F(WSText,                                  sOriginalSyncID,        setSOriginalSyncID,        "sOriginalSyncID")        \
    F(WSText,                                  sOwnerAccount,          setSOwnerAccount,          "sOwnerAccount")          \
    F(WSText,                                  sRDate,                 setSRDate,                 "sRDate")                 \
    F(WSText,                                  sRRule,                 setSRRule,                 "sRRule")                 \
    F(WSText,                                  sSyncAdapterData,       setSSyncAdapterData,       "sSyncAdapterData")       \
    F(WSText,                                  sSyncData1,             setSSyncData1,             "sSyncData1")             \
    F(WSText,                                  sSyncData10,            setSSyncData10,            "sSyncData10")            \
    F(WSText,                                  sSyncData2,             setSSyncData2,             "sSyncData2")             \
    F(WSText,                                  sSyncData3,             setSSyncData3,             "sSyncData3")             \
    F(WSText,                                  sSyncData4,             setSSyncData4,             "sSyncData4")             \
    F(WSText,                                  sSyncData5,             setSSyncData5,             "sSyncData5")             \
    F(WSText,                                  sSyncData6,             setSSyncData6,             "sSyncData6")             \
    F(WSText,                                  sSyncData7,             setSSyncData7,             "sSyncData7")             \
    F(WSText,                                  sSyncData8,             setSSyncData8,             "sSyncData8")             \
    F(WSText,                                  sSyncData9,             setSSyncData9,             "sSyncData9")             \
    F(WSText,                                  sSyncID,                setSSyncID,                "sSyncID")                \
    F(WSText,                                  sTimeZone,              setSTimeZone,              "sTimeZone")              \
    F(WSText,                                  sTitle,                 setSTitle,                 "sTitle")

#define WSPSCALEVENT_BITS(B) \
    B(_ID,           1, 0x1)        \
    B(bAllDay,       1, 0x4)        \
    B(bDeleted,      1, 0x10)       \
    B(bHasAlarm,     1, 0x200)      \
    B(lCalendarID,   1, 0x40000)    \
    B(lDTEnd,        1, 0x80000)    \
    B(lDTStart,      1, 0x100000)   \
    B(reminders,     1, 0x1000000)  \
    B(sAccountName,  1, 0x2000000)  \
    B(sAccountType,  1, 0x4000000)  \
    B(sDescription,  1, 0x8000000)  \
    B(sDuration,     1, 0x10000000) \
    B(sEXDate,       1, 0x20000000) \
    B(sLocation,     2, 0x1)        \
    B(sOwnerAccount, 2, 0x10)       \
    B(sRRule,        2, 0x40)       \
    B(sSyncData3,    2, 0x400)      \
    B(sTimeZone,     2, 0x40000)    \
    B(sTitle,        2, 0x80000)

class WSPSCalEvent : public WSObject
{
    WS_RECORD(WSPSCalEvent, WSPSCALEVENT_FIELDS)

public:
    WS_BITMAP(1)
    WS_BITMAP(2)

    // What callers call ID is the field _ID: there is no element "ID", and the phone
    // refuses a body holding an element its record lacks.
    qint64 ID() const { return _ID(); }
    void setID(qint64 value) { set_ID(value); }
};
