#include "data_binding/CalEvent.h"

#include "data_binding/MetaXmlValueHolder.h"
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

// Registers one simple child bound to its getter and setter (Self: the record).
#define ORBILO_CAL_REGISTER(Type, Name, xmlName)                                                          \
    initialize(member(xmlName),                                                                            \
               std::make_unique<MetaXmlValueHolder<Type, Self>>(this, &Self::get##Name, &Self::set##Name));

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
    using Self = Attendee;
    setRootName("PSAttendee");
    setXmlValueHolder(_EmptyXmlValue);
    ORBILO_ATTENDEE_FIELDS(ORBILO_CAL_REGISTER)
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
    using Self = Reminder;
    setRootName("PSReminder");
    setXmlValueHolder(_EmptyXmlValue);
    ORBILO_REMINDER_FIELDS(ORBILO_CAL_REGISTER)
}

ExtendedProperty::ExtendedProperty(const AbsoluteXmlName& name)
    : WebServiceObjectBase(orDefault(name, "PSExtendedProperty"))
{
    using Self = ExtendedProperty;
    setRootName("PSExtendedProperty");
    setXmlValueHolder(_EmptyXmlValue);
    ORBILO_EXTENDED_PROPERTY_FIELDS(ORBILO_CAL_REGISTER)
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
    using Self = CalEvent;
    setRootName("PSCalEvent");
    setXmlValueHolder(_EmptyXmlValue);
    ORBILO_CAL_EVENT_FIELDS(ORBILO_CAL_REGISTER)
    initializeChildren(member("attendees"), member("attendee"), makeFactory<Attendee>());
    initializeChildren(member("reminders"), member("reminder"), makeFactory<Reminder>());
    initializeChildren(member("extendedProperties"), member("extendedProperty"), makeFactory<ExtendedProperty>());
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
    initializeChildren(member("IDs"), member("long"), makeFactory<SimpleRootObject<long long>>());
}

PSLongIDs::~PSLongIDs() = default;

void PSLongIDs::getIDs(std::vector<boost::shared_ptr<SimpleRootObject<long long>>>& out) const
{
    getList(*this, member("IDs"), out);
}

#undef ORBILO_CAL_REGISTER

} // namespace com_pavex_ruv::data_binding
