#pragma once
// One raw contact as a whole: its metadata, its single-valued data rows (name,
// nickname, photo) and the lists of its other data rows.
#include "data_binding/WebServiceObjectBase.h"

#include <boost/pointer_cast.hpp>

#include <vector>

namespace com_pavex_ruv::data_binding::contacts {

class Email;
class Event;
class GroupMembership;
class Im;
class Nickname;
class Note;
class Organization;
class Phone;
class Photo;
class RawContactMetaData;
class Relation;
class SipAddress;
class StructuredName;
class StructuredPostal;
class Website;

class RawContact : public WebServiceObjectBase {
public:
    explicit RawContact(const AbsoluteXmlName& name = AbsoluteXmlName::Null);
    ~RawContact() override;

    boost::shared_ptr<RawContactMetaData> getMetadata() const;
    void setMetadata(const boost::shared_ptr<RawContactMetaData>& value);
    void getEmails(std::vector<boost::shared_ptr<Email>>& out) const;
    void setEmails(const std::vector<boost::shared_ptr<Email>>& items);
    void getGroupMemberships(std::vector<boost::shared_ptr<GroupMembership>>& out) const;
    void setGroupMemberships(const std::vector<boost::shared_ptr<GroupMembership>>& items);
    void getIms(std::vector<boost::shared_ptr<Im>>& out) const;
    void setIms(const std::vector<boost::shared_ptr<Im>>& items);
    boost::shared_ptr<Nickname> getNickname() const;
    void setNickname(const boost::shared_ptr<Nickname>& value);
    void getOrganizations(std::vector<boost::shared_ptr<Organization>>& out) const;
    void setOrganizations(const std::vector<boost::shared_ptr<Organization>>& items);
    void getPhones(std::vector<boost::shared_ptr<Phone>>& out) const;
    void setPhones(const std::vector<boost::shared_ptr<Phone>>& items);
    boost::shared_ptr<Photo> getPhoto() const;
    void setPhoto(const boost::shared_ptr<Photo>& value);
    void getNotes(std::vector<boost::shared_ptr<Note>>& out) const;
    void setNotes(const std::vector<boost::shared_ptr<Note>>& items);
    void getRelations(std::vector<boost::shared_ptr<Relation>>& out) const;
    void setRelations(const std::vector<boost::shared_ptr<Relation>>& items);
    boost::shared_ptr<StructuredName> getStructuredName() const;
    void setStructuredName(const boost::shared_ptr<StructuredName>& value);
    void getStructuredPostals(std::vector<boost::shared_ptr<StructuredPostal>>& out) const;
    void setStructuredPostals(const std::vector<boost::shared_ptr<StructuredPostal>>& items);
    void getWebsites(std::vector<boost::shared_ptr<Website>>& out) const;
    void setWebsites(const std::vector<boost::shared_ptr<Website>>& items);
    void getEvents(std::vector<boost::shared_ptr<Event>>& out) const;
    void setEvents(const std::vector<boost::shared_ptr<Event>>& items);
    void getSipAddresses(std::vector<boost::shared_ptr<SipAddress>>& out) const;
    void setSipAddresses(const std::vector<boost::shared_ptr<SipAddress>>& items);

private:
    AbsoluteXmlName member(const char* localName) const { return AbsoluteXmlName(getNameSpace(), localName); }

    // Instantiated in RawContact.cpp, where the kinds are complete.
    template <class K>
    boost::shared_ptr<K> getChild(const char* localName) const
    {
        return boost::dynamic_pointer_cast<K>(getComplexChildValue(member(localName)));
    }
    template <class K>
    void getList(const char* localName, std::vector<boost::shared_ptr<K>>& out) const
    {
        out.clear();
        if (const WebServiceObjectListPtr items = getCollectionChildValue(member(localName))) {
            out.reserve(items->size());
            for (const auto& item : *items)
                out.push_back(boost::dynamic_pointer_cast<K>(item));
        }
    }
    template <class K>
    void setList(const char* localName, const std::vector<boost::shared_ptr<K>>& items)
    {
        setValue(member(localName), WebServiceObjectList(items.begin(), items.end()));
    }
};

} // namespace com_pavex_ruv::data_binding::contacts
