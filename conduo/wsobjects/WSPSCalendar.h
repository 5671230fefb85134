#pragma once
// One calendar of the phone. Its flags travel as the numbers 1 and 0, and lColor is
// 32 bits despite its prefix.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSCalendar)

#define WSPSCALENDAR_FIELDS(F) \
    F(WSLongLong, _ID,                  set_ID,                  "_ID")                  \
    F(WSInt,      bDeleted,             setBDeleted,             "bDeleted")             \
    F(WSInt,      bOrganizerCanRespond, setBOrganizerCanRespond, "bOrganizerCanRespond") \
    F(WSInt,      bSelected,            setBSelected,            "bSelected")            \
    F(WSInt,      bSyncDirty,           setBSyncDirty,           "bSyncDirty")           \
    F(WSInt,      bSyncEvents,          setBSyncEvents,          "bSyncEvents")          \
    F(WSInt,      iAccessLevel,         setIAccessLevel,         "iAccessLevel")         \
    F(WSInt,      lColor,               setLColor,               "lColor")               \
    F(WSText,     sAccountName,         setSAccountName,         "sAccountName")         \
    F(WSText,     sAccountType,         setSAccountType,         "sAccountType")         \
    F(WSText,     sDisplayName,         setSDisplayName,         "sDisplayName")         \
    F(WSText,     sLocation,            setSLocation,            "sLocation")            \
    F(WSText,     sName,                setSName,                "sName")                \
    F(WSText,     sOwnerAccount,        setSOwnerAccount,        "sOwnerAccount")        \
    F(WSText,     sSyncData1,           setSSyncData1,           "sSyncData1")           \
    F(WSText,     sSyncData10,          setSSyncData10,          "sSyncData10")          \
    F(WSText,     sSyncData2,           setSSyncData2,           "sSyncData2")           \
    F(WSText,     sSyncData3,           setSSyncData3,           "sSyncData3")           \
    F(WSText,     sSyncData4,           setSSyncData4,           "sSyncData4")           \
    F(WSText,     sSyncData5,           setSSyncData5,           "sSyncData5")           \
    F(WSText,     sSyncData6,           setSSyncData6,           "sSyncData6")           \
    F(WSText,     sSyncData7,           setSSyncData7,           "sSyncData7")           \
    F(WSText,     sSyncData8,           setSSyncData8,           "sSyncData8")           \
    F(WSText,     sSyncData9,           setSSyncData9,           "sSyncData9")           \
    F(WSText,     sSyncSourceID,        setSSyncSourceID,        "sSyncSourceID")        \
    F(WSText,     sTimeZone,            setSTimeZone,            "sTimeZone")

class WSPSCalendar : public WSObject
{
    WS_RECORD(WSPSCalendar, WSPSCALENDAR_FIELDS)

public:
    WS_BITMAP(1)

    // What callers call ID is the field _ID: there is no element "ID", and the phone
    // refuses a body holding an element its record lacks.
    qint64 ID() const { return _ID(); }
    void setID(qint64 value) { set_ID(value); }
};
