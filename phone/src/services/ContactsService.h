#pragma once
// The phone's address book for the desktop: account listing, raw contacts
// with their data rows (reads, writes and asynchronous write transactions),
// raw-contact metadata, change tracking and contact groups. Keeps nothing
// between requests but the open asynchronous transaction, and its other
// members do not change after construction, so request threads and the
// transaction's worker share them without a lock.
//
// Each raw contact is written with all its data rows in one transaction of
// the address book, so a failure never leaves half a contact behind.
#include "RuvServiceBase.h"

#include <zuza/base/String.h>
#include <zuza/base/StringArray.h>
#include <zuza/net/Uri.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zuza::content {
class AddressBook;
}
namespace zuza::storage {
class Cursor;
}
namespace zuza::core {
class ContentResolver;
}
namespace zuza::content {
class ContentProviderOperation;
class ContentValues;
}
namespace com_pavex_ruv::data_binding::contacts {
class ContactGroup;
class RawContact;
class RawContactMetaData;
}

namespace com_pavex_ruv {

class ContactUtils;
template <class Item>
class AsyncTransaction;
struct AsyncTransactionLimits;

class ContactsService : public RuvServiceBase {
public:
    using RawContactPtr = boost::shared_ptr<data_binding::contacts::RawContact>;
    using RawContactList = std::vector<RawContactPtr>;

    // The transaction's time limits come from the system property
    // kAsyncIdleProperty when it is set (milliseconds), else the fixed ones.
    explicit ContactsService(const boost::shared_ptr<zuza::core::Context>& context);
    ContactsService(const boost::shared_ptr<zuza::core::Context>& context, const AsyncTransactionLimits& limits);
    // Waits for a running transaction's worker, which works on this object.
    ~ContactsService() override;

    void startService() override {}
    void stopService() override {}
    // Waits until a running asynchronous transaction has ended.
    void waitForStopped() override;

    static constexpr const char* kAsyncIdleProperty = "pavex.ruv.contacts.async_idle_ms";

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

    // Writes. A false result of a write means that a raw contact could not
    // be written (its rows are then left as they were).
    bool addRawContactsImpl(RawContactList& contacts, RawContactList& out, http::IHttpResponseChannel* response);
    // False when no contact carried an id or a write failed (writeFailed
    // tells which).
    bool updateRawContactsImpl(RawContactList& contacts, bool fullUpdate, std::vector<std::string>& versions,
                               http::IHttpResponseChannel* response, bool* writeFailed = nullptr);
    // The write loop of the updates; the open " IN (" id selection into
    // `selection`. False when a write failed.
    bool updateRawContactsImpl(zuza::core::ContentResolver& resolver, RawContactList& contacts, bool fullUpdate,
                               std::map<long long, int>& positions, std::string& selection,
                               std::vector<std::string>& versions, http::IHttpResponseChannel* response);
    int removeRawContactImpl(std::vector<long long>& ids);
    // Appends the writes of the contact's data rows, kind by kind; for a new
    // contact `rawContactId` is the position of its raw-contact insert.
    int processContact(long long rawContactId, bool newContact, bool fullUpdate, zuza::net::Uri& dataUri,
                       const RawContactPtr& rawContact,
                       std::vector<std::unique_ptr<zuza::content::ContentProviderOperation>>& operations);
    static void checkRawContactMetadata(const boost::shared_ptr<data_binding::contacts::RawContactMetaData>& metadata,
                                        zuza::content::ContentValues& values);

    // The asynchronous transactions: the worker bodies.
    void processAddRawContactAsync(const std::string& uuid);
    void processUpdateRawContactAsync(const std::string& uuid, bool fullUpdate);

private:
    // The kinds of asynchronous transaction: later batches must be of the
    // opening batch's kind (a full update is a kind of its own).
    enum TransactionKind { kAddTransaction = 1, kUpdateTransaction = 2, kFullUpdateTransaction = 3 };

    void addRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void addRawContactsAsync(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateRawContactsAsync(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void updateRawContactsEx(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void removeRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void removeRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void getUUIDOfCurrentAsyncTransaction(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response);
    void queueBatch(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response, bool update);
    // Writes one raw contact with its rows in one transaction; its id (the
    // new one for an add). False when nothing was written.
    bool writeRawContact(zuza::core::ContentResolver& resolver, const RawContactPtr& rawContact, bool newContact,
                         bool fullUpdate, long long& rawContactId);
    // Which write a read-back serves: each traces its queries in its own
    // words (the update with version only reads its query's row count, the
    // update with metadata traces nothing here).
    enum class ReadBackTrace { Add, Update, None };
    // Reads the raw-contact rows of the ids back (all columns), in lists of
    // at most kMaxIdsPerQuery, calling `row` with each cursor row.
    template <class RowFunction>
    void readBackRawContacts(zuza::core::ContentResolver& resolver, const std::vector<long long>& ids,
                             const zuza::base::StringArray* projection, ReadBackTrace trace, RowFunction row);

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
    // The open asynchronous write transaction; its worker uses this object,
    // so it lives (and is joined) with it.
    std::unique_ptr<AsyncTransaction<data_binding::contacts::RawContact>> asyncTransaction;
};

} // namespace com_pavex_ruv
