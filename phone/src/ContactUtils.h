#pragma once
// The processor of every kind of contact data row, found by the row's
// mimetype, and the writes of those rows. Filled once when built and only
// read afterwards, so request threads and transaction workers share it
// without a lock.
//
// Two families of writes: direct ones through the address book, row by row,
// and operation-batch ones that append operations to a list that the caller
// applies at once (one transaction for a raw contact and all its rows).
#include <zuza/base/String.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zuza::core {
class Context;
}
namespace zuza::content {
class AddressBook;
class ContentProviderOperation;
class ContentValues;
}
namespace zuza::net {
class Uri;
}
namespace com_pavex_ruv::data_binding::contacts {
class Email;
class Entity;
class Event;
class GroupMembership;
class Im;
class Note;
class Organization;
class Phone;
class Relation;
class SipAddress;
class StructuredPostal;
class Website;
}

namespace com_pavex_ruv {

class IEntityProcessor;

class ContactUtils {
public:
    explicit ContactUtils(const boost::shared_ptr<zuza::core::Context>& context);
    virtual ~ContactUtils();

    void init(const boost::shared_ptr<zuza::core::Context>& context);
    // Empty for a mimetype of no known kind.
    boost::shared_ptr<IEntityProcessor> get(const std::string& mimetype) const;

    using AddressBookPtr = boost::shared_ptr<zuza::content::AddressBook>;
    using EntityPtr = boost::shared_ptr<data_binding::contacts::Entity>;
    using OperationList = std::vector<std::unique_ptr<zuza::content::ContentProviderOperation>>;
    template <class K>
    using List = std::vector<boost::shared_ptr<K>>;

    // The rows of one kind of one raw contact: with the full-update flag the
    // kind's rows go first and every entity is inserted anew. The number of
    // non-empty entities written.
    int processEmailEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                             bool fullUpdate, zuza::net::Uri& uri, List<data_binding::contacts::Email>& entities,
                             zuza::base::String mimetype);
    int processEventEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                             bool fullUpdate, zuza::net::Uri& uri, List<data_binding::contacts::Event>& entities,
                             zuza::base::String mimetype);
    int processGroupMembershipEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                       bool fullUpdate, zuza::net::Uri& uri,
                                       List<data_binding::contacts::GroupMembership>& entities,
                                       zuza::base::String mimetype);
    int processOrganizationEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                    bool fullUpdate, zuza::net::Uri& uri,
                                    List<data_binding::contacts::Organization>& entities, zuza::base::String mimetype);
    int processImEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact, bool fullUpdate,
                          zuza::net::Uri& uri, List<data_binding::contacts::Im>& entities, zuza::base::String mimetype);
    int processNoteEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                            bool fullUpdate, zuza::net::Uri& uri, List<data_binding::contacts::Note>& entities,
                            zuza::base::String mimetype);
    int processRelationEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                bool fullUpdate, zuza::net::Uri& uri, List<data_binding::contacts::Relation>& entities,
                                zuza::base::String mimetype);
    int processWebsiteEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                               bool fullUpdate, zuza::net::Uri& uri, List<data_binding::contacts::Website>& entities,
                               zuza::base::String mimetype);
    int processStructuredPostalEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                        bool fullUpdate, zuza::net::Uri& uri,
                                        List<data_binding::contacts::StructuredPostal>& entities,
                                        zuza::base::String mimetype);
    int processSipAddressEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                  bool fullUpdate, zuza::net::Uri& uri,
                                  List<data_binding::contacts::SipAddress>& entities, zuza::base::String mimetype);
    int processPhoneEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                             bool fullUpdate, zuza::net::Uri& uri, List<data_binding::contacts::Phone>& entities,
                             zuza::base::String mimetype);

    // One row: inserted for a new contact or an entity without "_ID", else
    // the row "_ID" names is updated. 1 when the entity and its processor
    // were there.
    int processEntityEx(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                        zuza::net::Uri& uri, const EntityPtr& entity,
                        const boost::shared_ptr<IEntityProcessor>& processor);
    int processEntityEx(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                        zuza::net::Uri& uri, const EntityPtr& entity, zuza::base::String mimetype);
    // The columns every data row has: the mimetype and the primary flags.
    static void processBasicContentValues(const EntityPtr& entity, zuza::content::ContentValues& values);
    // Removes the rows of one mimetype of one raw contact; the platform's count.
    int clearEntityEx(const AddressBookPtr& addressBook, zuza::net::Uri& uri, long long rawContactId,
                      zuza::base::String mimetype);

    // The operation-batch forms. For a new contact the first argument is
    // the position of the raw contact's insert in the list (its new id is
    // taken from there); otherwise the raw contact id. With replaceRows the
    // entity's "_ID" is ignored and the row inserted (its kind was cleared
    // before). The no-operation flag only counts.
    int processEntity(long long rawContactIdOrReference, bool newContact, zuza::net::Uri& uri,
                      const EntityPtr& entity, const boost::shared_ptr<IEntityProcessor>& processor, bool noOperation,
                      OperationList& operations, bool replaceRows = false);
    int processEntity(long long rawContactIdOrReference, bool newContact, zuza::net::Uri& uri,
                      const EntityPtr& entity, zuza::base::String mimetype, bool noOperation,
                      OperationList& operations, bool replaceRows = false);
    // Appends the removal of one mimetype's rows unless the contact is new.
    int clearEntity(zuza::net::Uri& uri, long long rawContactId, zuza::base::String mimetype, bool newContact,
                    OperationList& operations);

    // Raw contact id, then mimetype.
    static const zuza::base::String sDeleteSelection;

    // Personal data (names, numbers, account names) goes to the log only as
    // its first character and "***".
    static std::string masked(const std::string& text);

private:
    template <class K>
    int processEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact, bool fullUpdate,
                        zuza::net::Uri& uri, List<K>& entities, const zuza::base::String& mimetype);

    std::map<std::string, boost::shared_ptr<IEntityProcessor>> entityProcessorsMap;
};

} // namespace com_pavex_ruv
