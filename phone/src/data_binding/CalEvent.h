#pragma once
// One calendar event as the calendars service exchanges it, with the items
// of its three lists (attendees, reminders, extended properties), and the id
// list of the event removal request. Every field is a child of the base's
// registry, declared once in the tables below (getter, setter and XML name).
#include "data_binding/WebServiceObjectBase.h"

#include <string>
#include <vector>

namespace com_pavex_ruv::data_binding {

template <class T>
class SimpleRootObject;

// Declares a getter (false and `out` untouched while unset) and a setter.
#define ORBILO_CAL_ACCESSORS(Type, Name, xmlName)                                                         \
    bool get##Name(Type& out) const { return getTyped(member(xmlName), out); }                             \
    void set##Name(const Type& value) { setValue(member(xmlName), WsValue(value)); }

// The simple children of an event, in registration (and XML) order.
#define ORBILO_CAL_EVENT_FIELDS(X)                                                                        \
    X(long long, ID, "_ID")                                                                                \
    X(std::string, AccountType, "sAccountType")                                                            \
    X(std::string, AccountName, "sAccountName")                                                            \
    X(std::string, SyncID, "sSyncID")                                                                      \
    X(long long, CalendarID, "lCalendarID")                                                                \
    X(std::string, HtmlUri, "sHtmlUri")                                                                    \
    X(std::string, Title, "sTitle")                                                                        \
    X(std::string, Description, "sDescription")                                                            \
    X(std::string, Location, "sLocation")                                                                  \
    X(long long, EventColor, "lEventColor")                                                                \
    X(int, Status, "iStatus")                                                                              \
    X(int, SelfAttendeeStatus, "iSelfAttendeeStatus")                                                      \
    X(std::string, SyncAdapterData, "sSyncAdapterData")                                                    \
    X(std::string, CommentsUri, "sCommentsUri")                                                            \
    X(long long, DTStart, "lDTStart")                                                                      \
    X(long long, DTEnd, "lDTEnd")                                                                          \
    X(bool, AllDay, "bAllDay")                                                                             \
    X(std::string, Duration, "sDuration")                                                                  \
    X(std::string, TimeZone, "sTimeZone")                                                                  \
    X(std::string, EndTimeZone, "sEndTimeZone")                                                            \
    X(int, AccessLevel, "iAccessLevel")                                                                    \
    X(int, Transparency, "iTransparency")                                                                  \
    X(bool, HasAlarm, "bHasAlarm")                                                                         \
    X(bool, HasExtendedProperties, "bHasExtendedProperties")                                               \
    X(std::string, RRule, "sRRule")                                                                        \
    X(std::string, RDate, "sRDate")                                                                        \
    X(std::string, EXRule, "sEXRule")                                                                      \
    X(std::string, EXDate, "sEXDate")                                                                      \
    X(std::string, OriginalEvent, "sOriginalEvent")                                                        \
    X(std::string, OriginalSyncID, "sOriginalSyncID")                                                      \
    X(long long, OriginalInstanceTime, "lOriginalInstanceTime")                                            \
    X(bool, OriginalAllDay, "bOriginalAllDay")                                                             \
    X(long long, LastDate, "lLastDate")                                                                    \
    X(bool, HasAttendeeData, "bHasAttendeeData")                                                           \
    X(bool, GuestsCanModify, "bGuestsCanModify")                                                           \
    X(bool, GuestsCanInviteOthers, "bGuestsCanInviteOthers")                                               \
    X(bool, GuestsCanSeeGuests, "bGuestsCanSeeGuests")                                                     \
    X(std::string, Organizer, "sOrganizer")                                                                \
    X(bool, CanInviteOthers, "bCanInviteOthers")                                                           \
    X(std::string, OwnerAccount, "sOwnerAccount")                                                          \
    X(bool, Deleted, "bDeleted")                                                                           \
    X(bool, Dirty, "bDirty")                                                                               \
    X(int, Availability, "iAvailability")                                                                  \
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
    X(std::string, LastUpdatetime, "lastUpdatetime")

#define ORBILO_ATTENDEE_FIELDS(X)                                                                         \
    X(std::string, AttendeeName, "attendeeName")                                                           \
    X(std::string, AttendeeEmail, "attendeeEmail")                                                         \
    X(std::string, Relationship, "relationship")                                                           \
    X(int, AttendeeType, "attendeeType")                                                                   \
    X(int, AttendeeStatus, "attendeeStatus")

#define ORBILO_REMINDER_FIELDS(X)                                                                         \
    X(int, Minutes, "minutes")                                                                             \
    X(int, Method, "method")

#define ORBILO_EXTENDED_PROPERTY_FIELDS(X)                                                                \
    X(std::string, PropertyName, "name")                                                                   \
    X(std::string, PropertyValue, "value")

namespace calendar {

class Attendee : public WebServiceObjectBase {
public:
    Attendee();
    explicit Attendee(const AbsoluteXmlName& name);
    ~Attendee() override;

    ORBILO_ATTENDEE_FIELDS(ORBILO_CAL_ACCESSORS)

private:
    void declare();
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

class Reminder : public WebServiceObjectBase {
public:
    Reminder();
    explicit Reminder(const AbsoluteXmlName& name);
    ~Reminder() override;

    ORBILO_REMINDER_FIELDS(ORBILO_CAL_ACCESSORS)

private:
    void declare();
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

class ExtendedProperty : public WebServiceObjectBase {
public:
    explicit ExtendedProperty(const AbsoluteXmlName& name);
    ~ExtendedProperty() override;

    ORBILO_EXTENDED_PROPERTY_FIELDS(ORBILO_CAL_ACCESSORS)

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

class CalEvent : public WebServiceObjectBase {
public:
    CalEvent();
    explicit CalEvent(const AbsoluteXmlName& name);
    ~CalEvent() override;

    ORBILO_CAL_EVENT_FIELDS(ORBILO_CAL_ACCESSORS)

    // Setting a list shares its items (and names each item as the list's
    // item: "attendee", "reminder"); a list never set reads as empty.
    void getAttendees(std::vector<boost::shared_ptr<Attendee>>& out) const;
    void setAttendees(const std::vector<boost::shared_ptr<Attendee>>& items);
    void getReminders(std::vector<boost::shared_ptr<Reminder>>& out) const;
    void setReminders(const std::vector<boost::shared_ptr<Reminder>>& items);

private:
    void declare();
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace calendar

// The body of the event removal request: "IDs" holding one "long" per id.
class PSLongIDs : public WebServiceObjectBase {
public:
    explicit PSLongIDs(const AbsoluteXmlName& name);
    ~PSLongIDs() override;

    void getIDs(std::vector<boost::shared_ptr<SimpleRootObject<long long>>>& out) const;

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }
};

} // namespace com_pavex_ruv::data_binding
