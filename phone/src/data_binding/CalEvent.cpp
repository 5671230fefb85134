#include "data_binding/CalEvent.h"

#include "data_binding/RecordMembers.h"
#include "data_binding/SimpleRootObject.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding {

namespace {

AbsoluteXmlName orDefault(const AbsoluteXmlName& name, const char* defaultName)
{
    return name.isEmpty() ? AbsoluteXmlName(orbilo::WebServiceNamespaceURN, defaultName) : name;
}

template <class K>
void getList(const WebServiceObjectBase& owner, const AbsoluteXmlName& listName, std::vector<boost::shared_ptr<K>>& out)
{
    out.clear();
    if (const WebServiceObjectListPtr items = owner.getCollectionChildValue(listName)) {
        out.reserve(items->size());
        for (const auto& item : *items)
            out.push_back(boost::dynamic_pointer_cast<K>(item));
    }
}

} // namespace

// One row of a record's member table: its accessors (ORBILO_CAL_ACCESSORS)
// only get and set the value of that name.
#define ORBILO_CAL_ROW(Type, Name, xmlName) RecordMember::field<Type>(xmlName),

namespace calendar {

Attendee::Attendee() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSAttendee"))
{
    declare();
}

Attendee::Attendee(const AbsoluteXmlName& name) : WebServiceObjectBase(orDefault(name, "PSAttendee"))
{
    declare();
}

Attendee::~Attendee() = default;

void Attendee::declare()
{
    setRootName("PSAttendee");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{ORBILO_ATTENDEE_FIELDS(ORBILO_CAL_ROW)};
    declareMembers(members);
}

Reminder::Reminder() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSReminder"))
{
    declare();
}

Reminder::Reminder(const AbsoluteXmlName& name) : WebServiceObjectBase(orDefault(name, "PSReminder"))
{
    declare();
}

Reminder::~Reminder() = default;

void Reminder::declare()
{
    setRootName("PSReminder");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{ORBILO_REMINDER_FIELDS(ORBILO_CAL_ROW)};
    declareMembers(members);
}

ExtendedProperty::ExtendedProperty(const AbsoluteXmlName& name)
    : WebServiceObjectBase(orDefault(name, "PSExtendedProperty"))
{
    setRootName("PSExtendedProperty");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{ORBILO_EXTENDED_PROPERTY_FIELDS(ORBILO_CAL_ROW)};
    declareMembers(members);
}

ExtendedProperty::~ExtendedProperty() = default;

CalEvent::CalEvent() : WebServiceObjectBase(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSCalEvent"))
{
    declare();
}

CalEvent::CalEvent(const AbsoluteXmlName& name) : WebServiceObjectBase(orDefault(name, "PSCalEvent"))
{
    declare();
}

CalEvent::~CalEvent() = default;

void CalEvent::declare()
{
    setRootName("PSCalEvent");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        ORBILO_CAL_EVENT_FIELDS(ORBILO_CAL_ROW)
        RecordMember::children("attendees", "attendee", makeFactory<Attendee>()),
        RecordMember::children("reminders", "reminder", makeFactory<Reminder>()),
        RecordMember::children("extendedProperties", "extendedProperty", makeFactory<ExtendedProperty>()),
    };
    declareMembers(members);
}

void CalEvent::getAttendees(std::vector<boost::shared_ptr<Attendee>>& out) const
{
    getList(*this, member("attendees"), out);
}

void CalEvent::setAttendees(const std::vector<boost::shared_ptr<Attendee>>& items)
{
    setValue(member("attendees"), WebServiceObjectList(items.begin(), items.end()));
}

void CalEvent::getReminders(std::vector<boost::shared_ptr<Reminder>>& out) const
{
    getList(*this, member("reminders"), out);
}

void CalEvent::setReminders(const std::vector<boost::shared_ptr<Reminder>>& items)
{
    setValue(member("reminders"), WebServiceObjectList(items.begin(), items.end()));
}

} // namespace calendar

PSLongIDs::PSLongIDs(const AbsoluteXmlName& name) : WebServiceObjectBase(orDefault(name, "PSLongIDs"))
{
    setRootName("PSLongIDs");
    setXmlValueHolder(_EmptyXmlValue);
    static const RecordMembers members{
        RecordMember::children("IDs", "long", makeFactory<SimpleRootObject<long long>>()),
    };
    declareMembers(members);
}

PSLongIDs::~PSLongIDs() = default;

void PSLongIDs::getIDs(std::vector<boost::shared_ptr<SimpleRootObject<long long>>>& out) const
{
    getList(*this, member("IDs"), out);
}

#undef ORBILO_CAL_ROW

} // namespace com_pavex_ruv::data_binding
