#include "data_binding/RawContact.h"

#include "data_binding/RecordMembers.h"

#include "data_binding/Email.h"
#include "data_binding/Event.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Im.h"
#include "data_binding/Nickname.h"
#include "data_binding/Note.h"
#include "data_binding/Organization.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/RawContactMetaData.h"
#include "data_binding/Relation.h"
#include "data_binding/SipAddress.h"
#include "data_binding/StructuredName.h"
#include "data_binding/StructuredPostal.h"
#include "data_binding/Website.h"

#include <WebServiceNamespace.h>

namespace com_pavex_ruv::data_binding::contacts {

RawContact::RawContact(const AbsoluteXmlName& name) : WebServiceObjectBase(name)
{
    if (name.isEmpty())
        changeXmlName(AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "PSRawContact"));
    setRootName("PSRawContact");
    setXmlValueHolder(_EmptyXmlValue);
    // Lists are registered without an item name: each item is written under
    // its own name and read by its kind's default name.
    static const RecordMembers members{
        RecordMember::complexChild("metadata", makeFactory<RawContactMetaData>()),
        RecordMember::children("emails", "", makeFactory<Email>()),
        RecordMember::children("groupMemberships", "", makeFactory<GroupMembership>()),
        RecordMember::children("ims", "", makeFactory<Im>()),
        RecordMember::complexChild("nickname", makeFactory<Nickname>()),
        RecordMember::children("organizations", "", makeFactory<Organization>()),
        RecordMember::children("phones", "", makeFactory<Phone>()),
        RecordMember::complexChild("photo", makeFactory<Photo>()),
        RecordMember::children("notes", "", makeFactory<Note>()),
        RecordMember::children("relations", "", makeFactory<Relation>()),
        RecordMember::complexChild("structuredName", makeFactory<StructuredName>()),
        RecordMember::children("structuredPostals", "", makeFactory<StructuredPostal>()),
        RecordMember::children("websites", "", makeFactory<Website>()),
        RecordMember::children("events", "", makeFactory<Event>()),
        RecordMember::children("sipAddresses", "", makeFactory<SipAddress>()),
    };
    declareMembers(members);
}

RawContact::~RawContact() = default;

boost::shared_ptr<RawContactMetaData> RawContact::getMetadata() const
{
    return getChild<RawContactMetaData>("metadata");
}

void RawContact::setMetadata(const boost::shared_ptr<RawContactMetaData>& value)
{
    setValue(member("metadata"), WebServiceObjectPtr(value));
}

void RawContact::getEmails(std::vector<boost::shared_ptr<Email>>& out) const
{
    getList("emails", out);
}

void RawContact::setEmails(const std::vector<boost::shared_ptr<Email>>& items)
{
    setList("emails", items);
}

void RawContact::getGroupMemberships(std::vector<boost::shared_ptr<GroupMembership>>& out) const
{
    getList("groupMemberships", out);
}

void RawContact::setGroupMemberships(const std::vector<boost::shared_ptr<GroupMembership>>& items)
{
    setList("groupMemberships", items);
}

void RawContact::getIms(std::vector<boost::shared_ptr<Im>>& out) const
{
    getList("ims", out);
}

void RawContact::setIms(const std::vector<boost::shared_ptr<Im>>& items)
{
    setList("ims", items);
}

boost::shared_ptr<Nickname> RawContact::getNickname() const
{
    return getChild<Nickname>("nickname");
}

void RawContact::setNickname(const boost::shared_ptr<Nickname>& value)
{
    setValue(member("nickname"), WebServiceObjectPtr(value));
}

void RawContact::getOrganizations(std::vector<boost::shared_ptr<Organization>>& out) const
{
    getList("organizations", out);
}

void RawContact::setOrganizations(const std::vector<boost::shared_ptr<Organization>>& items)
{
    setList("organizations", items);
}

void RawContact::getPhones(std::vector<boost::shared_ptr<Phone>>& out) const
{
    getList("phones", out);
}

void RawContact::setPhones(const std::vector<boost::shared_ptr<Phone>>& items)
{
    setList("phones", items);
}

boost::shared_ptr<Photo> RawContact::getPhoto() const
{
    return getChild<Photo>("photo");
}

void RawContact::setPhoto(const boost::shared_ptr<Photo>& value)
{
    setValue(member("photo"), WebServiceObjectPtr(value));
}

void RawContact::getNotes(std::vector<boost::shared_ptr<Note>>& out) const
{
    getList("notes", out);
}

void RawContact::setNotes(const std::vector<boost::shared_ptr<Note>>& items)
{
    setList("notes", items);
}

void RawContact::getRelations(std::vector<boost::shared_ptr<Relation>>& out) const
{
    getList("relations", out);
}

void RawContact::setRelations(const std::vector<boost::shared_ptr<Relation>>& items)
{
    setList("relations", items);
}

boost::shared_ptr<StructuredName> RawContact::getStructuredName() const
{
    return getChild<StructuredName>("structuredName");
}

void RawContact::setStructuredName(const boost::shared_ptr<StructuredName>& value)
{
    setValue(member("structuredName"), WebServiceObjectPtr(value));
}

void RawContact::getStructuredPostals(std::vector<boost::shared_ptr<StructuredPostal>>& out) const
{
    getList("structuredPostals", out);
}

void RawContact::setStructuredPostals(const std::vector<boost::shared_ptr<StructuredPostal>>& items)
{
    setList("structuredPostals", items);
}

void RawContact::getWebsites(std::vector<boost::shared_ptr<Website>>& out) const
{
    getList("websites", out);
}

void RawContact::setWebsites(const std::vector<boost::shared_ptr<Website>>& items)
{
    setList("websites", items);
}

void RawContact::getEvents(std::vector<boost::shared_ptr<Event>>& out) const
{
    getList("events", out);
}

void RawContact::setEvents(const std::vector<boost::shared_ptr<Event>>& items)
{
    setList("events", items);
}

void RawContact::getSipAddresses(std::vector<boost::shared_ptr<SipAddress>>& out) const
{
    getList("sipAddresses", out);
}

void RawContact::setSipAddresses(const std::vector<boost::shared_ptr<SipAddress>>& items)
{
    setList("sipAddresses", items);
}

} // namespace com_pavex_ruv::data_binding::contacts
