#pragma once
// One calendar of the phone as the calendar listing sends it. Its flags are
// int8 children ("1"/"0"); "lColor" is an int32 despite its prefix.
#include "data_binding/CalEvent.h"

namespace com_pavex_ruv::data_binding::calendar {

#define ORBILO_CALENDAR_FIELDS(X)                                                                         \
    X(long long, ID, "_ID")                                                                                \
    X(int, AccessLevel, "iAccessLevel")                                                                    \
    X(signed char, Selected, "bSelected")                                                                  \
    X(std::string, TimeZone, "sTimeZone")                                                                  \
    X(std::string, SyncSourceID, "sSyncSourceID")                                                          \
    X(signed char, Deleted, "bDeleted")                                                                    \
    X(signed char, SyncDirty, "bSyncDirty")                                                                \
    X(std::string, AccountName, "sAccountName")                                                            \
    X(std::string, AccountType, "sAccountType")                                                            \
    X(std::string, SyncData1, "sSyncData1")                                                                \
    X(std::string, SyncData2, "sSyncData2")                                                                \
    X(std::string, SyncData3, "sSyncData3")                                                                \
    X(std::string, SyncData4, "sSyncData4")                                                                \
    X(std::string, SyncData5, "sSyncData5")                                                                \
    X(std::string, SyncData6, "sSyncData6")                                                                \
    X(std::string, SyncData7, "sSyncData7")                                                                \
    X(std::string, SyncData8, "sSyncData8")                                                                \
    X(std::string, SyncData9, "sSyncData9")                                                                \
    X(std::string, SyncData10, "sSyncData10")                                                              \
    X(std::string, CalendarName, "sName")                                                                  \
    X(std::string, DisplayName, "sDisplayName")                                                            \
    X(std::string, Location, "sLocation")                                                                  \
    X(std::string, OwnerAccount, "sOwnerAccount")                                                          \
    X(signed char, OrganizerCanRespond, "bOrganizerCanRespond")                                            \
    X(signed char, SyncEvents, "bSyncEvents")                                                              \
    X(int, Color, "lColor")

class Calendar : public WebServiceObjectBase {
public:
    Calendar();
    ~Calendar() override;

    ORBILO_CALENDAR_FIELDS(ORBILO_CAL_ACCESSORS)

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding::calendar
