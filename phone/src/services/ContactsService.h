#pragma once
// The phone's address book for the desktop: account listing, raw contacts
// with their data rows, raw-contact metadata, change tracking and contact
// groups. Keeps nothing between requests, and its members do not change after
// construction, so request threads share them without a lock.
#include "RuvServiceBase.h"

#include <zuza/base/String.h>
#include <zuza/base/StringArray.h>
#include <zuza/net/Uri.h>

#include <boost/shared_ptr.hpp>

#include <memory>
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
class RawContact;
class RawContactMetaData;
}

namespace com_pavex_ruv {

class ContactUtils;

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

    // One raw contact per id found, with its metadata and data rows; true when
    // any was found. The ids go to the provider in lists of at most
    // kMaxIdsPerQuery.
    bool getRawContactsImpl(std::vector<long long>& ids, bool includingMetadata,
                            std::vector<boost::shared_ptr<data_binding::contacts::RawContact>>& out);
    static constexpr size_t kMaxIdsPerQuery = 500;
    // "<column> IN (<id>,<id>,...)" of the ids from first up to last.
    static zuza::base::String createWhereIn(const zuza::base::String& column, const std::vector<long long>& ids,
                                            size_t first, size_t last);
    // The columns the data rows are read with: the common ones, then
    // "data1" to "data15".
    static zuza::base::StringArray rawContactsDataProjection();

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
    void getRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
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
    std::unique_ptr<ContactUtils> contactUtils;
    // Written by the raw-contact writes; "lID" is -1.
    boost::shared_ptr<data_binding::contacts::RawContactMetaData> placeholderMetaData;
};

} // namespace com_pavex_ruv
