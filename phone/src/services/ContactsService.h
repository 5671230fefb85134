#pragma once
// The phone's address book for the desktop: account listing, raw-contact
// metadata, change tracking and contact groups. Keeps nothing between
// requests, and its members do not change after construction, so request
// threads share them without a lock.
#include "RuvServiceBase.h"

#include <zuza/base/String.h>
#include <zuza/net/Uri.h>

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace zuza::content {
class AddressBook;
}
namespace zuza::storage {
class Cursor;
}
namespace zuza::content {
class ContentValues;
}
namespace com_pavex_ruv::data_binding::contacts {
class ContactGroup;
class RawContactMetaData;
}

namespace com_pavex_ruv {

class ContactsService : public RuvServiceBase {
public:
    explicit ContactsService(const boost::shared_ptr<zuza::core::Context>& context);
    ~ContactsService() override;

    void startService() override {}
    void stopService() override {}

    static const zuza::net::Uri SETTINGS_CONTENT_URI;
    static const zuza::base::String sGetRawContactsSelection;
    static const zuza::base::String sGetLocalEntitiesSelection;
    static const zuza::net::Uri ZELTO_VORLTRACKING;
    static const zuza::net::Uri GROUPS_CONTENT_URI;
    static const zuza::base::String sGroupIdsSelection;
    static const zuza::base::String CALLER_IS_SYNCADAPTER;

    // A new metadata object from the cursor's current raw-contact row; the
    // basic form reads only the columns every form has.
    static boost::shared_ptr<data_binding::contacts::RawContactMetaData> createRawContactMetaData(
        zuza::storage::Cursor& cursor, bool basicOnly);
    static void updateMetaData(data_binding::contacts::RawContactMetaData& metadata, zuza::storage::Cursor& cursor,
                               bool basicOnly);

    // The raw contacts of one account, or those without an account when the
    // name is empty.
    void getMetaDataOfRawContactsImpl(const std::string& accountName, const std::string& accountType,
                                      const std::string& since,
                                      std::vector<boost::shared_ptr<data_binding::contacts::RawContactMetaData>>& out);

    // Contact groups: a group row into a group, a group into column values.
    bool queryGroup(zuza::net::Uri& uri, data_binding::contacts::ContactGroup& group);
    static bool checkGroupFields(const boost::shared_ptr<data_binding::contacts::ContactGroup>& group,
                                 zuza::content::ContentValues& values, bool withAccounts);
    zuza::net::Uri addContactGroupImpl(const boost::shared_ptr<data_binding::contacts::ContactGroup>& group);
    zuza::net::Uri updateContactGroupImpl(const boost::shared_ptr<data_binding::contacts::ContactGroup>& group);

private:
    void getAllContactGroupIDs(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getContactGroup(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addContactGroup(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateContactGroup(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    boost::shared_ptr<data_binding::contacts::ContactGroup> readGroupBody(http::IHttpRequestChannel& request,
                                                                         http::IHttpResponseChannel& response);
    void getAllAccounts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getMetaDataOfRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getMetaDataOfRawContactsEx(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getLastUpdateTimeOfRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getLastUpdateTimeOfRawContactsEx(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);

    void sendMetaData(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                      const std::string& accountName, const std::string& accountType);

    boost::shared_ptr<zuza::content::AddressBook> addressBook;
};

} // namespace com_pavex_ruv
