#include "services/ContactsService.h"

#include "AsyncTransaction.h"
#include "ContactUtils.h"
#include "IEntityProcessor.h"
#include "RuvLog.h"
#include "ServiceUtils.h"
#include "WebServiceInputObjectStream.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/AccountInfo.h"
#include "data_binding/ContactGroup.h"
#include "data_binding/Entity.h"
#include "data_binding/MyIDLong.h"
#include "data_binding/RawContact.h"
#include "data_binding/RawContactMetaData.h"
#include "data_binding/Email.h"
#include "data_binding/Event.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Im.h"
#include "data_binding/Nickname.h"
#include "data_binding/Note.h"
#include "data_binding/Organization.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/Relation.h"
#include "data_binding/SimpleRootObject.h"
#include "data_binding/SipAddress.h"
#include "data_binding/StructuredName.h"
#include "data_binding/StructuredPostal.h"
#include "data_binding/Website.h"
#include "http/IHttpRequestChannel.h"
#include "http/IHttpResponseChannel.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/ContentProviderOperation.h>
#include <zuza/core/Context.h>
#include <zuza/system/SystemProperties.h>

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace com_pavex_ruv {

using data_binding::contacts::ContactGroup;
using data_binding::contacts::Entity;
using data_binding::contacts::RawContact;
using data_binding::contacts::RawContactMetaData;
using zuza::content::AddressBook;
using zuza::content::Data;
using zuza::content::Groups;
using zuza::content::RawContacts;

const zuza::net::Uri ContactsService::SETTINGS_CONTENT_URI = AddressBook::Uri::AUTHORITY_URI().buildUpon("settings");
const zuza::base::String ContactsService::sGetRawContactsSelection(RawContacts::ACCOUNT_NAME().string() + "=? AND " +
                                                                   RawContacts::ACCOUNT_TYPE().string() + "=?");
const zuza::base::String ContactsService::sGetLocalEntitiesSelection(RawContacts::ACCOUNT_NAME().string() +
                                                                     " IS NULL");
const zuza::net::Uri ContactsService::ZELTO_VORLTRACKING =
    zuza::net::Uri::parse("content://com.android.contacts/vorl_tracking");
const zuza::net::Uri ContactsService::GROUPS_CONTENT_URI = AddressBook::Uri::GROUP_CONTENT_URI();
const zuza::base::String ContactsService::sGroupIdsSelection(RawContacts::ACCOUNT_NAME().string() + "=? AND " +
                                                             RawContacts::ACCOUNT_TYPE().string() + "=?");
const zuza::base::String ContactsService::CALLER_IS_SYNCADAPTER("caller_is_syncadapter");

namespace {

struct ContactsCursorCloser {
    void operator()(zuza::storage::Cursor* cursor) const
    {
        cursor->close();
        delete cursor;
    }
};
using ContactsCursorPtr = std::unique_ptr<zuza::storage::Cursor, ContactsCursorCloser>;

std::string masked(const std::string& text)
{
    return ContactUtils::masked(text);
}

// The metadata columns in reading order; "always" ones belong to the basic
// form too, the sort keys are read only when the cursor has them.
enum class Getter { Long, Int, String };
enum class Form { Always, Full, FullIfPresent };
struct MetaDataColumn {
    zuza::base::String (*column)();
    Getter getter;
    Form form;
    void (RawContactMetaData::*setLong)(const long long&);
    void (RawContactMetaData::*setInt)(const int&);
    void (RawContactMetaData::*setString)(const std::string&);
};
const MetaDataColumn kMetaDataColumns[] = {
    {&RawContacts::_ID, Getter::Long, Form::Always, &RawContactMetaData::setID, nullptr, nullptr},
    {&RawContacts::CONTACT_ID, Getter::Long, Form::Always, &RawContactMetaData::setContactID, nullptr, nullptr},
    {&RawContacts::DELETED, Getter::Int, Form::Always, nullptr, &RawContactMetaData::setDeleted, nullptr},
    {&RawContacts::AGGREGATION_MODE, Getter::String, Form::Full, nullptr, nullptr, &RawContactMetaData::setAggregationMode},
    {&RawContacts::TIMES_CONTACTED, Getter::Int, Form::Full, nullptr, &RawContactMetaData::setTimesContacted, nullptr},
    {&RawContacts::LAST_TIME_CONTACTED, Getter::Long, Form::Full, &RawContactMetaData::setLastTimeContacted, nullptr, nullptr},
    {&RawContacts::STARRED, Getter::Int, Form::Full, nullptr, &RawContactMetaData::setStarred, nullptr},
    {&RawContacts::CUSTOM_RINGTONE, Getter::String, Form::Full, nullptr, nullptr, &RawContactMetaData::setCustomRingtone},
    {&RawContacts::SEND_TO_VOICEMAIL, Getter::Int, Form::Full, nullptr, &RawContactMetaData::setSendToVoiceMail, nullptr},
    {&RawContacts::SOURCE_ID, Getter::String, Form::Always, nullptr, nullptr, &RawContactMetaData::setSourceID},
    {&RawContacts::VERSION, Getter::Int, Form::Always, nullptr, &RawContactMetaData::setVersion, nullptr},
    {&RawContacts::DIRTY, Getter::Int, Form::Always, nullptr, &RawContactMetaData::setDirty, nullptr},
    {&RawContacts::SYNC1, Getter::String, Form::Always, nullptr, nullptr, &RawContactMetaData::setSync1},
    {&RawContacts::SYNC2, Getter::String, Form::Always, nullptr, nullptr, &RawContactMetaData::setSync2},
    {&RawContacts::SYNC3, Getter::String, Form::Always, nullptr, nullptr, &RawContactMetaData::setSync3},
    {&RawContacts::SYNC4, Getter::String, Form::Always, nullptr, nullptr, &RawContactMetaData::setSync4},
    {&RawContacts::ACCOUNT_NAME, Getter::String, Form::Full, nullptr, nullptr, &RawContactMetaData::setAccountName},
    {&RawContacts::ACCOUNT_TYPE, Getter::String, Form::Full, nullptr, nullptr, &RawContactMetaData::setAccountType},
    {&RawContacts::SORT_KEY_PRIMARY, Getter::String, Form::FullIfPresent, nullptr, nullptr, &RawContactMetaData::setPrimarySortKey},
    {&RawContacts::SORT_KEY_ALTERNATIVE, Getter::String, Form::FullIfPresent, nullptr, nullptr, &RawContactMetaData::setAlternativeSortKey},
};

} // namespace

namespace {

// The fixed limits, or those of the system property (tests shorten them).
AsyncTransactionLimits limitsFromProperties()
{
    AsyncTransactionLimits limits;
    const std::string text =
        zuza::system::SystemProperties::get(zuza::base::String(ContactsService::kAsyncIdleProperty)).string();
    char* end = nullptr;
    const long long millis = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
    if (millis > 0 && end && *end == '\0') {
        limits.idleMillis = millis;
        limits.waitSliceMillis = millis + 1;
    }
    return limits;
}

} // namespace

ContactsService::ContactsService(const boost::shared_ptr<zuza::core::Context>& context)
    : ContactsService(context, limitsFromProperties())
{
}

ContactsService::ContactsService(const boost::shared_ptr<zuza::core::Context>& context,
                                 const AsyncTransactionLimits& limits)
    : RuvServiceBase(context), contactUtils(std::make_unique<ContactUtils>(context)),
      asyncTransaction(std::make_unique<AsyncTransaction<RawContact>>(limits))
{
    // In the order of the service's method table.
    registerServiceFuncs<ContactsService>(this, {
        {"getAllAccounts", &ContactsService::getAllAccounts},
        {"addContactGroup", &ContactsService::addContactGroup},
        {"updateContactGroup", &ContactsService::updateContactGroup},
        {"addRawContact", &ContactsService::addRawContact},
        {"addRawContacts", &ContactsService::addRawContacts},
        {"addRawContactsAsync", &ContactsService::addRawContactsAsync},
        {"getAllContactGroupIDs", &ContactsService::getAllContactGroupIDs},
        {"getContactGroup", &ContactsService::getContactGroup},
        {"getMetaDataOfRawContacts", &ContactsService::getMetaDataOfRawContacts},
        {"getMetaDataOfRawContactsEx", &ContactsService::getMetaDataOfRawContactsEx},
        {"getRawContact", &ContactsService::getRawContact},
        {"getRawContacts", &ContactsService::getRawContacts},
        {"removeRawContact", &ContactsService::removeRawContact},
        {"removeRawContacts", &ContactsService::removeRawContacts},
        {"updateRawContact", &ContactsService::updateRawContact},
        {"updateRawContacts", &ContactsService::updateRawContacts},
        {"updateRawContactsAsync", &ContactsService::updateRawContactsAsync},
        {"updateRawContactsEx", &ContactsService::updateRawContactsEx},
        {"getLastUpdateTimeOfRawContacts", &ContactsService::getLastUpdateTimeOfRawContacts},
        {"getLastUpdateTimeOfRawContactsEx", &ContactsService::getLastUpdateTimeOfRawContactsEx},
        {"getUUIDOfCurrentAsyncTransaction", &ContactsService::getUUIDOfCurrentAsyncTransaction},
    });
    startService();
    addressBook = boost::make_shared<AddressBook>(context.get());
}

ContactsService::~ContactsService()
{
    // The worker writes through this object's members.
    waitForStopped();
    asyncTransaction.reset();
    contactUtils.reset();
    addressBook.reset();
}

zuza::base::String ContactsService::createWhereIn(const zuza::base::String& column, const std::vector<long long>& ids,
                                                  size_t first, size_t last)
{
    std::string text = column.string();
    for (size_t i = first; i < last && i < ids.size(); ++i)
        text += (i == first ? " IN (" : ",") + std::to_string(ids[i]);
    return zuza::base::String(text + ")");
}

zuza::base::StringArray ContactsService::rawContactsDataProjection()
{
    zuza::base::StringArray projection(21);
    projection.replaceAt(0, Data::MIMETYPE());
    projection.replaceAt(1, Data::_ID());
    projection.replaceAt(2, Data::RAW_CONTACT_ID());
    projection.replaceAt(3, Data::IS_PRIMARY());
    projection.replaceAt(4, Data::IS_SUPER_PRIMARY());
    projection.replaceAt(5, Data::DATA_VERSION());
    for (int i = 1; i <= 15; ++i)
        projection.replaceAt(5 + i, zuza::base::String("data" + std::to_string(i)));
    return projection;
}

bool ContactsService::getRawContactsImpl(std::vector<long long>& ids, bool /*includingMetadata*/,
                                         std::vector<boost::shared_ptr<RawContact>>& out)
{
    if (ids.empty())
        return false;
    RUV_LOG(3, "getRawContactsImpl: enter");
    // The raw contacts in the order they were first met; the map finds them.
    std::vector<boost::shared_ptr<RawContact>> found;
    std::unordered_map<long long, boost::shared_ptr<RawContact>> byId;
    auto contactOf = [&](long long id) -> boost::shared_ptr<RawContact>& {
        auto& slot = byId[id];
        if (!slot) {
            slot = boost::make_shared<RawContact>();
            found.push_back(slot);
        }
        return slot;
    };
    const zuza::net::Uri contactsUri = AddressBook::Uri::RAWCONTACTS_CONTENT_URI();
    const zuza::net::Uri dataUri = AddressBook::Uri::DATA_CONTENT_URI();
    const zuza::base::StringArray dataProjection = rawContactsDataProjection();
    // A repeated id in two lists would read its data rows twice.
    std::vector<long long> unique;
    unique.reserve(ids.size());
    {
        std::unordered_map<long long, bool> seen;
        for (const long long id : ids) {
            if (!seen[id]) {
                seen[id] = true;
                unique.push_back(id);
            }
        }
    }

    // A list of thousands of ids in one statement outgrows what the provider
    // parses at once: the ids go in lists of at most kMaxIdsPerQuery.
    for (size_t first = 0; first < unique.size(); first += kMaxIdsPerQuery) {
        const size_t last = std::min(unique.size(), first + kMaxIdsPerQuery);
        const zuza::base::String whereRawContacts = createWhereIn(RawContacts::_ID(), unique, first, last);
        const zuza::base::String whereData = createWhereIn(Data::RAW_CONTACT_ID(), unique, first, last);
        RUV_LOG(3, "getRawContactsImpl: strbufWhereRawContacts");

        ContactsCursorPtr cursor(addressBook->getN(contactsUri, nullptr, &whereRawContacts, nullptr, nullptr));
        RUV_LOG(3, "contactsUri:%s, Where=%s", contactsUri.toString().string().c_str(),
                whereRawContacts.string().c_str());
        if (cursor) {
            for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
                auto metadata = createRawContactMetaData(*cursor, false);
                RUV_LOG(3, "Item");
                long long id = 0;
                metadata->getID(id);
                contactOf(id)->setMetadata(metadata);
            }
            cursor.reset();
        }

        RUV_LOG(3, "getRawContactsImpl: rawContactsDataProjection ");
        RUV_LOG(3, "VVVVVVVVV");
        RUV_LOG(3, "getRawContactsImpl: cursor reset + ");
        cursor.reset(addressBook->getN(dataUri, &dataProjection, &whereData, nullptr, nullptr));
        RUV_LOG(3, "whereData=%s", whereData.string().c_str());
        RUV_LOG(3, "getRawContactsImpl: cursor reset - ");
        if (!cursor)
            continue;
        RUV_LOG(3, "getRawContactsImpl: cursor + ");
        const int rawContactIdIndex = cursor->getColumnIndex(Data::RAW_CONTACT_ID());
        const int mimetypeIndex = cursor->getColumnIndex(Data::MIMETYPE());
        const int idIndex = cursor->getColumnIndex(Data::_ID());
        const int primaryIndex = cursor->getColumnIndex(Data::IS_PRIMARY());
        const int superPrimaryIndex = cursor->getColumnIndex(Data::IS_SUPER_PRIMARY());
        const int versionIndex = cursor->getColumnIndex(Data::DATA_VERSION());
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            RUV_LOG(3, "xxxxxxxxxxx");
            const long long rawContactId =
                rawContactIdIndex >= 0 ? static_cast<long long>(cursor->getLong(rawContactIdIndex)) : 0;
            RUV_LOG(3, "rawContactId=%lld", rawContactId);
            const boost::shared_ptr<RawContact>& rawContact = contactOf(rawContactId);
            const std::string mimetype = mimetypeIndex >= 0 ? cursor->getString(mimetypeIndex).string() : "";
            RUV_LOG(3, "xxxsMimetype=%s", mimetype.c_str());
            const boost::shared_ptr<IEntityProcessor> processor = contactUtils->get(mimetype);
            if (!processor)
                continue;
            const boost::shared_ptr<Entity> entity = processor->createEntity(*cursor, rawContact);
            if (!entity)
                continue;
            if (idIndex >= 0)
                entity->setID(static_cast<long long>(cursor->getLong(idIndex)));
            entity->setRawContactId(rawContactId);
            if (primaryIndex >= 0)
                entity->setIsPrimary(static_cast<signed char>(cursor->getInt(primaryIndex)));
            if (superPrimaryIndex >= 0)
                entity->setIsSuperPrimary(static_cast<signed char>(cursor->getInt(superPrimaryIndex)));
            if (versionIndex >= 0)
                entity->setDataVersion(cursor->getInt(versionIndex));
        }
        cursor.reset();
        RUV_LOG(3, "getRawContactsImpl: cursor -");
    }
    out.insert(out.end(), found.begin(), found.end());
    RUV_LOG(3, "getRawContactsImpl: Leave");
    return !out.empty();
}

void ContactsService::getRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getRawContacts Enter");
    WebServiceInputObjectStream input(request);
    bool includingMetadata = false;
    input.getParameter("bIncludingMetadata", includingMetadata);
    std::vector<boost::shared_ptr<data_binding::MyIDLong>> items;
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "LongIDs", items) || items.empty()) {
        RUV_LOG(5, "Invalid body for get raw contacts");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "invalid raw contacts", false);
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    std::vector<long long> ids;
    ids.reserve(items.size());
    for (const auto& item : items) {
        long long id = 0;
        if (item && item->getLongValue(id))
            ids.push_back(id);
    }
    std::vector<boost::shared_ptr<RawContact>> rawContacts;
    getRawContactsImpl(ids, includingMetadata, rawContacts);

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "rawContacts");
    for (const auto& rawContact : rawContacts)
        out.SendObject(*rawContact);
    out.EndCollection();
    out.EndResponse();
    RUV_LOG(3, "getRawContacts Leave");
}

void ContactsService::getRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getRawContact Enter");
    WebServiceInputObjectStream input(request);
    long long contactId = 0;
    bool includingMetadata = false;
    input.getParameter("contactId", contactId);
    input.getParameter("bIncludingMetadata", includingMetadata);
    request.cleanUpRequestBody();
    std::vector<long long> ids{contactId};
    std::vector<boost::shared_ptr<RawContact>> rawContacts;
    getRawContactsImpl(ids, includingMetadata, rawContacts);
    RUV_LOG(3, "getRawContactsImpl Finished");
    if (rawContacts.empty()) {
        RUV_LOG(5, "get raw contacts failed");
        ServiceUtils::sendResponse(request, response, 500, "text/plain", "get raw contacts failed", false);
        return;
    }
    RUV_LOG(3, "Before send");
    WebServiceResultObjectStream::sendObject(request, response, *rawContacts.front());
    RUV_LOG(3, "after send");
    RUV_LOG(3, "getRawContact Leave");
}

boost::shared_ptr<RawContactMetaData> ContactsService::createRawContactMetaData(zuza::storage::Cursor& cursor,
                                                                                bool basicOnly)
{
    auto metadata = boost::make_shared<RawContactMetaData>();
    updateMetaData(*metadata, cursor, basicOnly);
    return metadata;
}

void ContactsService::updateMetaData(RawContactMetaData& metadata, zuza::storage::Cursor& cursor, bool basicOnly)
{
    for (const MetaDataColumn& entry : kMetaDataColumns) {
        if (basicOnly && entry.form != Form::Always)
            continue;
        const int index = cursor.getColumnIndex(entry.column());
        // The cursor answers a column it lacks without failing; the sort keys
        // alone are optional in the provider's rows.
        if (index < 0 && entry.form == Form::FullIfPresent)
            continue;
        switch (entry.getter) {
        case Getter::Long:
            (metadata.*entry.setLong)(static_cast<long long>(cursor.getLong(index)));
            break;
        case Getter::Int:
            (metadata.*entry.setInt)(cursor.getInt(index));
            break;
        case Getter::String:
            (metadata.*entry.setString)(cursor.getString(index).string());
            break;
        }
    }
}

void ContactsService::getMetaDataOfRawContactsImpl(const std::string& accountName, const std::string& accountType,
                                                   const std::string& since,
                                                   std::vector<boost::shared_ptr<RawContactMetaData>>& out)
{
    RUV_LOG(5, "getMetaDataOfRawContactsImpl");
    zuza::base::String selection = accountName.empty() ? sGetLocalEntitiesSelection : sGetRawContactsSelection;
    std::vector<std::string> arguments;
    if (!accountName.empty())
        arguments = {accountName, accountType};
    if (!since.empty()) {
        selection = zuza::base::String(selection.string() + " AND " + RawContacts::SYNC4().string() + ">=?");
        arguments.push_back(since);
    }
    zuza::base::StringArray selectionArgs(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i)
        selectionArgs.replaceAt(i, zuza::base::String(arguments[i]));

    const zuza::net::Uri uri = AddressBook::Uri::RAWCONTACTS_CONTENT_URI();
    ContactsCursorPtr cursor(addressBook->getN(uri, nullptr, &selection, arguments.empty() ? nullptr : &selectionArgs, nullptr));
    if (!cursor)
        return;
    RUV_LOG(5, "contactsUri:%s, Select:%s, count:%d", uri.toString().string().c_str(), selection.string().c_str(),
            cursor->getCount());
    for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext())
        out.push_back(createRawContactMetaData(*cursor, false));
}

void ContactsService::sendMetaData(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                                   const std::string& accountName, const std::string& accountType)
{
    std::vector<boost::shared_ptr<RawContactMetaData>> list;
    getMetaDataOfRawContactsImpl(accountName, accountType, "", list);
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "RawContactsMetaData");
    for (const auto& metadata : list) {
        if (!metadata)
            continue;
        metadata->changeXmlName(data_binding::AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "contactsMetaData"));
        out.SendObject(*metadata);
    }
    out.EndCollection();
    out.EndResponse();
}

void ContactsService::getMetaDataOfRawContacts(http::IHttpRequestChannel& request,
                                               http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getMetaDataOfRawContacts Enter");
    WebServiceInputObjectStream input(request);
    std::string accountName;
    std::string accountType;
    input.getParameter("accountName", accountName);
    input.getParameter("accountType", accountType);
    RUV_LOG(3, "accountName %s", masked(accountName).c_str());
    RUV_LOG(3, "accountType %s", accountType.c_str());
    request.cleanUpRequestBody();
    sendMetaData(request, response, accountName, accountType);
    RUV_LOG(3, "getMetaDataOfRawContacts Leave");
}

// "lastUpdateSince" is read and logged but does not narrow the list: the
// desktop compares the whole list with what it holds.
void ContactsService::getMetaDataOfRawContactsEx(http::IHttpRequestChannel& request,
                                                 http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getMetaDataOfRawContactsEx Enter");
    WebServiceInputObjectStream input(request);
    std::string accountName;
    std::string accountType;
    std::string lastUpdateSince;
    input.getParameter("accountName", accountName);
    input.getParameter("accountType", accountType);
    input.getParameter("lastUpdateSince", lastUpdateSince);
    RUV_LOG(3, "accountName %s", masked(accountName).c_str());
    RUV_LOG(3, "accountType %s", accountType.c_str());
    RUV_LOG(3, "lastUpdateSince %s", lastUpdateSince.c_str());
    request.cleanUpRequestBody();
    sendMetaData(request, response, accountName, accountType);
    RUV_LOG(3, "getMetaDataOfRawContactsEx Leave");
}

void ContactsService::getAllAccounts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "ContactsService::getAllAccounts Enter");
    request.cleanUpRequestBody();
    zuza::base::StringArray projection(2);
    projection.replaceAt(0, RawContacts::ACCOUNT_NAME());
    projection.replaceAt(1, RawContacts::ACCOUNT_TYPE());
    RUV_LOG(3, "ACCOUNT_NAME :%s", RawContacts::ACCOUNT_NAME().string().c_str());
    RUV_LOG(3, "ACCOUNT_TYPE :%s", RawContacts::ACCOUNT_TYPE().string().c_str());
    RUV_LOG(3, "SETTINGS_CONTENT_URI :%s", SETTINGS_CONTENT_URI.toString().string().c_str());
    ContactsCursorPtr cursor(addressBook->getN(SETTINGS_CONTENT_URI, &projection, nullptr, nullptr, nullptr));

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "AccountsInfo");
    if (cursor) {
        RUV_LOG(3, "getAllAccounts Count:%d", cursor->getCount());
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            data_binding::AccountInfo account;
            account.setAccountName(cursor->getString(0).string());
            account.setAccountType(cursor->getString(1).string());
            out.SendObject(account);
        }
    }
    out.EndCollection();
    out.EndResponse();
    RUV_LOG(3, "ContactsService::getAllAccounts Leave");
}

void ContactsService::getLastUpdateTimeOfRawContacts(http::IHttpRequestChannel& request,
                                                     http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getLastUpdateTimeOfRawContacts Enter");
    WebServiceInputObjectStream input(request);
    std::string accountName;
    std::string accountType;
    input.getParameter("accountName", accountName);
    input.getParameter("accountType", accountType);
    RUV_LOG(3, "accountName %s", masked(accountName).c_str());
    RUV_LOG(3, "accountType %s", accountType.c_str());
    request.cleanUpRequestBody();

    std::vector<boost::shared_ptr<RawContactMetaData>> list;
    getMetaDataOfRawContactsImpl(accountName, accountType, "", list);
    std::string text;
    for (const auto& metadata : list) {
        if (!metadata)
            continue;
        if (!text.empty())
            text += "\n";
        long long id = -1;
        std::string sync4;
        metadata->getID(id);
        metadata->getSync4(sync4);
        text += std::to_string(id) + "," + (sync4.empty() ? std::string(" ") : sync4);
    }
    ServiceUtils::sendResponse(request, response, 200, "text/plain", text, false);
    RUV_LOG(3, "getLastUpdateTimeOfRawContacts Leave");
}

void ContactsService::getLastUpdateTimeOfRawContactsEx(http::IHttpRequestChannel& request,
                                                       http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getLastUpdateTimeOfRawContactsEx enter");
    request.cleanUpRequestBody();
    RUV_LOG(3, "get vorlTracking records");
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    zuza::base::StringArray projection(4);
    projection.replaceAt(0, "_id");
    projection.replaceAt(1, "_add");
    projection.replaceAt(2, "_modify");
    projection.replaceAt(3, "_delete");
    const zuza::base::String selection(
        "(_delete != 0 AND _delete IS NOT NULL)  OR (_add != 0 AND _add IS NOT NULL)  OR (_modify != 0 AND _modify IS "
        "NOT NULL)");
    ContactsCursorPtr cursor(resolver ? resolver->queryN(ZELTO_VORLTRACKING, &projection, &selection, nullptr, nullptr)
                              : nullptr);
    std::string text;
    if (cursor) {
        RUV_LOG(3, "get ZELTO_VORLTRACKING Count:%d", cursor->getCount());
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            for (int column = 0; column < 4; ++column)
                text += std::to_string(cursor->getLong(column)) + (column < 3 ? "," : "\n");
        }
    }
    ServiceUtils::sendResponse(request, response, 200, "text/plain", text, false);
    RUV_LOG(3, "getLastUpdateTimeOfRawContactsEx Leave");
}

bool ContactsService::queryGroup(zuza::net::Uri& uri, ContactGroup& group)
{
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    ContactsCursorPtr cursor(resolver ? resolver->queryN(uri, nullptr, nullptr, nullptr, nullptr) : nullptr);
    if (!cursor || !cursor->moveToFirst())
        return false;
    // Ids are 64-bit, flags are kept in their low 32 bits.
    int index = cursor->getColumnIndex(Groups::_ID());
    if (index >= 0)
        group.setID(static_cast<long long>(cursor->getLong(index)));
    if ((index = cursor->getColumnIndex(Groups::TITLE())) >= 0)
        group.setTitle(cursor->getString(index).string());
    if ((index = cursor->getColumnIndex(Groups::NOTES())) >= 0)
        group.setNotes(cursor->getString(index).string());
    if ((index = cursor->getColumnIndex(Groups::VISIBLE())) >= 0)
        group.setGroupVisible(static_cast<int>(cursor->getLong(index)));
    if ((index = cursor->getColumnIndex(Groups::DELETED())) >= 0)
        group.setDeleted(static_cast<int>(cursor->getLong(index)));
    if ((index = cursor->getColumnIndex(Groups::ACCOUNT_NAME())) >= 0)
        group.setCGAccountName(cursor->getString(index).string());
    if ((index = cursor->getColumnIndex(Groups::ACCOUNT_TYPE())) >= 0)
        group.setCGAccountType(cursor->getString(index).string());
    if ((index = cursor->getColumnIndex(Groups::SYSTEM_ID())) >= 0)
        group.setSystemID(cursor->getString(index).string());
    return true;
}

bool ContactsService::checkGroupFields(const boost::shared_ptr<ContactGroup>& group,
                                       zuza::content::ContentValues& values, bool withAccounts)
{
    if (!group)
        return false;
    std::string text;
    int number = 0;
    if (group->getTitle(text))
        values.addValue(Groups::TITLE(), zuza::base::String(text));
    if (group->getNotes(text))
        values.addValue(Groups::NOTES(), zuza::base::String(text));
    if (group->getDeleted(number))
        values.addValue(Groups::DELETED(), number);
    if (withAccounts && group->getCGAccountName(text))
        values.addValue(RawContacts::ACCOUNT_NAME(), zuza::base::String(text));
    if (withAccounts && group->getCGAccountType(text))
        values.addValue(RawContacts::ACCOUNT_TYPE(), zuza::base::String(text));
    // Every group the desktop writes is made visible.
    values.addValue(Groups::VISIBLE(), true);
    return true;
}

zuza::net::Uri ContactsService::addContactGroupImpl(const boost::shared_ptr<ContactGroup>& group)
{
    const zuza::net::Uri uri = zuza::net::Uri::parse(
        zuza::base::String(GROUPS_CONTENT_URI.toString().string() + "?" + CALLER_IS_SYNCADAPTER.string() + "=true"));
    zuza::content::ContentValues values;
    checkGroupFields(group, values, true);
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    return resolver ? resolver->insert(uri, values) : zuza::net::Uri::EMPTY();
}

zuza::net::Uri ContactsService::updateContactGroupImpl(const boost::shared_ptr<ContactGroup>& group)
{
    zuza::content::ContentValues values;
    checkGroupFields(group, values, true);
    long long id = -1;
    group->getID(id);
    const zuza::base::String selection(Groups::_ID().string() + "=?");
    zuza::base::StringArray arguments(1);
    arguments.replaceAt(0, zuza::base::String(std::to_string(id)));
    addressBook->set(AddressBook::Uri::GROUP_CONTENT_URI(), values, &selection, &arguments);
    return zuza::content::ContentUris::withAppendedId(AddressBook::Uri::GROUP_CONTENT_URI(), id);
}

void ContactsService::getAllContactGroupIDs(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getAllContactGroupIDs Enter");
    zuza::base::StringArray projection(1);
    projection.replaceAt(0, RawContacts::_ID());
    WebServiceInputObjectStream input(request);
    std::string accountName;
    std::string accountType;
    input.getParameter("accountName", accountName);
    input.getParameter("accountType", accountType);
    RUV_LOG(3, "accountName:%s", masked(accountName).c_str());
    RUV_LOG(3, "accountType:%s", accountType.c_str());
    request.cleanUpRequestBody();

    zuza::base::StringArray arguments(2);
    arguments.replaceAt(0, zuza::base::String(accountName));
    arguments.replaceAt(1, zuza::base::String(accountType));
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    ContactsCursorPtr cursor(resolver ? resolver->queryN(GROUPS_CONTENT_URI, &projection, &sGroupIdsSelection, &arguments,
                                                 nullptr)
                              : nullptr);
    RUV_LOG(3, "GROUPS_CONTENT_URI %s", GROUPS_CONTENT_URI.toString().string().c_str());

    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "LongIDs");
    if (cursor) {
        RUV_LOG(3, "getAllContactGroupIDs Count:%d", cursor->getCount());
        for (bool row = cursor->moveToFirst(); row; row = cursor->moveToNext()) {
            data_binding::MyIDLong id;
            id.setLongValue(static_cast<long long>(cursor->getLong(0)));
            out.SendObject(id);
        }
    }
    out.EndCollection();
    out.EndResponse();
    RUV_LOG(3, "getAllContactGroupIDs Leave");
}

void ContactsService::getContactGroup(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "getContactGroup Enter");
    WebServiceInputObjectStream input(request);
    long long groupId = 0;
    input.getParameter("groupId", groupId);
    request.cleanUpRequestBody();
    zuza::net::Uri uri = zuza::content::ContentUris::withAppendedId(GROUPS_CONTENT_URI, groupId);
    RUV_LOG(3, "groupIDUri:%s", uri.toString().string().c_str());
    ContactGroup group;
    queryGroup(uri, group);
    WebServiceResultObjectStream::sendObject(request, response, group);
    RUV_LOG(3, "getContactGroup Leave");
}

boost::shared_ptr<ContactGroup> ContactsService::readGroupBody(http::IHttpRequestChannel& request,
                                                               http::IHttpResponseChannel& response)
{
    WebServiceInputObjectStream input(request);
    std::vector<boost::shared_ptr<ContactGroup>> groups;
    if (!input.readObjects("", "", groups) || groups.size() != 1) {
        RUV_LOG(5, "Failed to parse parameter for querying contact group files");
        ServiceUtils::sendResponse(request, response, 400, "text/plain", "the query parameter is invalid", false);
        request.cleanUpRequestBody();
        return nullptr;
    }
    request.cleanUpRequestBody();
    return groups.front();
}

void ContactsService::addContactGroup(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "addContactGroup Enter");
    const auto group = readGroupBody(request, response);
    if (!group)
        return;
    zuza::net::Uri uri = addContactGroupImpl(group);
    RUV_LOG(3, "newGroupUri:%s", uri.toString().string().c_str());
    ContactGroup stored;
    queryGroup(uri, stored);
    WebServiceResultObjectStream::sendObject(request, response, stored);
    RUV_LOG(3, "addContactGroup Leave");
}

void ContactsService::updateContactGroup(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "updateContactGroup Enter");
    const auto group = readGroupBody(request, response);
    if (!group)
        return;
    zuza::net::Uri uri = updateContactGroupImpl(group);
    ContactGroup stored;
    queryGroup(uri, stored);
    std::string version;
    stored.getVersion(version);
    ServiceUtils::sendResponse(request, response, 200, "text/plain", version, false);
    RUV_LOG(3, "newGroupUri:%s, NewVersion:%s", uri.toString().string().c_str(), version.c_str());
    RUV_LOG(3, "updateContactGroup Leave");
}

// ---- writes --------------------------------------------------------------

namespace {

using zuza::content::ContentProviderOperation;
using OperationList = std::vector<std::unique_ptr<ContentProviderOperation>>;

using ServiceUtils::sendText;

// The raw contacts of a request's body; a body without any is answered
// here with the method's own text.
bool readRawContacts(WebServiceInputObjectStream& input, http::IHttpRequestChannel& request,
                     http::IHttpResponseChannel& response, const char* refusal,
                     ContactsService::RawContactList& contacts)
{
    if (input.readObjects(orbilo::WebServiceNamespaceURN, "rawContacts", contacts) && !contacts.empty())
        return true;
    RUV_LOG(5, "Invalid body for get raw contacts");
    sendText(request, response, 400, refusal);
    request.cleanUpRequestBody();
    return false;
}

void sendInterimHead(http::IHttpResponseChannel* response)
{
    if (response) {
        http::responsehead head(100);
        response->writeResponseHead(head);
    }
}

zuza::base::StringArray oneArgument(long long id)
{
    zuza::base::StringArray arguments(1);
    arguments.replaceAt(0, zuza::base::String(std::to_string(id)));
    return arguments;
}

// One list kind of a raw contact, read through its getter.
template <class K>
struct ListOf {
    using element_type = K;
    const boost::shared_ptr<RawContact>& contact;
    void (RawContact::*getter)(std::vector<boost::shared_ptr<K>>&) const;
    void get(std::vector<boost::shared_ptr<K>>& out) const { (contact.get()->*getter)(out); }
};

// Unique ids in first-seen order, for the read-back lists.
std::vector<long long> uniqueIds(const std::vector<long long>& ids)
{
    std::vector<long long> unique;
    std::unordered_map<long long, bool> seen;
    for (const long long id : ids) {
        if (!seen[id]) {
            seen[id] = true;
            unique.push_back(id);
        }
    }
    return unique;
}

} // namespace

void ContactsService::checkRawContactMetadata(const boost::shared_ptr<RawContactMetaData>& metadata,
                                              zuza::content::ContentValues& values)
{
    RUV_LOG(3, "checkRawContactMetadata:Enter");
    if (!metadata) {
        RUV_LOG(3, "metadata.get() == NULL");
        return;
    }
    using Text = bool (RawContactMetaData::*)(std::string&) const;
    using Int = bool (RawContactMetaData::*)(int&) const;
    struct Column {
        zuza::base::String (*column)();
        Text text = nullptr;
        Int number = nullptr;
    };
    // In this order; "lID", "lContactID" and the sort keys are never written.
    static const Column kColumns[] = {
        {&RawContacts::AGGREGATION_MODE, &RawContactMetaData::getAggregationMode, nullptr},
        {&RawContacts::DELETED, nullptr, &RawContactMetaData::getDeleted},
        {&RawContacts::TIMES_CONTACTED, nullptr, &RawContactMetaData::getTimesContacted},
        {&RawContacts::LAST_TIME_CONTACTED, nullptr, nullptr},
        {&RawContacts::STARRED, nullptr, &RawContactMetaData::getStarred},
        {&RawContacts::CUSTOM_RINGTONE, &RawContactMetaData::getCustomRingtone, nullptr},
        {&RawContacts::SEND_TO_VOICEMAIL, nullptr, &RawContactMetaData::getSendToVoiceMail},
        {&RawContacts::SOURCE_ID, &RawContactMetaData::getSourceID, nullptr},
        {&RawContacts::VERSION, nullptr, &RawContactMetaData::getVersion},
        {&RawContacts::DIRTY, nullptr, &RawContactMetaData::getDirty},
        {&RawContacts::SYNC1, &RawContactMetaData::getSync1, nullptr},
        {&RawContacts::SYNC2, &RawContactMetaData::getSync2, nullptr},
        {&RawContacts::SYNC3, &RawContactMetaData::getSync3, nullptr},
        {&RawContacts::SYNC4, &RawContactMetaData::getSync4, nullptr},
        {&RawContacts::ACCOUNT_NAME, &RawContactMetaData::getAccountName, nullptr},
        {&RawContacts::ACCOUNT_TYPE, &RawContactMetaData::getAccountType, nullptr},
    };
    for (const Column& entry : kColumns) {
        std::string text;
        int number = 0;
        long long wide = 0;
        if (entry.text && (metadata.get()->*entry.text)(text)) {
            values.addValue(entry.column(), zuza::base::String(text));
            if (entry.column == &RawContacts::ACCOUNT_NAME)
                RUV_LOG(3, "ACCOUNT_NAME:%s", masked(text).c_str());
            else if (entry.column == &RawContacts::ACCOUNT_TYPE)
                RUV_LOG(3, "ACCOUNT_TYPE:%s", text.c_str());
        } else if (entry.number && (metadata.get()->*entry.number)(number)) {
            values.addValue(entry.column(), number);
        } else if (entry.column == &RawContacts::LAST_TIME_CONTACTED && metadata->getLastTimeContacted(wide)) {
            values.addValue(entry.column(), wide);
        }
    }
}

int ContactsService::processContact(long long rawContactId, bool newContact, bool fullUpdate,
                                    zuza::net::Uri& dataUri, const RawContactPtr& rawContact,
                                    OperationList& operations)
{
    using namespace data_binding::contacts;
    // A full update replaces every kind: its rows go first, and the entities
    // are inserted anew, whatever row ids they still carry.
    const bool replace = !newContact && fullUpdate;
    int sum = 0;
    auto list = [&](auto getter, const zuza::base::String& mimetype) {
        if (replace)
            contactUtils->clearEntity(dataUri, rawContactId, mimetype, newContact, operations);
        std::vector<boost::shared_ptr<typename decltype(getter)::element_type>> items;
        getter.get(items);
        for (const auto& item : items)
            sum += contactUtils->processEntity(rawContactId, newContact, dataUri, item, mimetype, false, operations,
                                               replace);
    };
    auto single = [&](const boost::shared_ptr<Entity>& item, const zuza::base::String& mimetype) {
        if (replace)
            contactUtils->clearEntity(dataUri, rawContactId, mimetype, newContact, operations);
        sum += contactUtils->processEntity(rawContactId, newContact, dataUri, item, mimetype, false, operations,
                                           replace);
    };
    // In this order.
    list(ListOf<Email>{rawContact, &RawContact::getEmails}, Data::Email::CONTENT_ITEM_TYPE());
    list(ListOf<GroupMembership>{rawContact, &RawContact::getGroupMemberships},
         Data::GroupMembership::CONTENT_ITEM_TYPE());
    list(ListOf<Im>{rawContact, &RawContact::getIms}, Data::Im::CONTENT_ITEM_TYPE());
    single(rawContact->getNickname(), Data::Nickname::CONTENT_ITEM_TYPE());
    list(ListOf<Note>{rawContact, &RawContact::getNotes}, Data::Note::CONTENT_ITEM_TYPE());
    list(ListOf<Organization>{rawContact, &RawContact::getOrganizations}, Data::Organization::CONTENT_ITEM_TYPE());
    list(ListOf<Phone>{rawContact, &RawContact::getPhones}, Data::Phone::CONTENT_ITEM_TYPE());
    list(ListOf<Relation>{rawContact, &RawContact::getRelations}, Data::Relation::CONTENT_ITEM_TYPE());
    single(rawContact->getStructuredName(), Data::StructuredName::CONTENT_ITEM_TYPE());
    list(ListOf<StructuredPostal>{rawContact, &RawContact::getStructuredPostals},
         Data::StructuredPostal::CONTENT_ITEM_TYPE());
    list(ListOf<Website>{rawContact, &RawContact::getWebsites}, Data::Website::CONTENT_ITEM_TYPE());
    list(ListOf<Event>{rawContact, &RawContact::getEvents}, Data::Event::CONTENT_ITEM_TYPE());
    list(ListOf<SipAddress>{rawContact, &RawContact::getSipAddresses}, Data::SipAddress::CONTENT_ITEM_TYPE());
    single(rawContact->getPhoto(), Data::Photo::CONTENT_ITEM_TYPE());
    return sum;
}

bool ContactsService::writeRawContact(zuza::core::ContentResolver& resolver, const RawContactPtr& rawContact,
                                      bool newContact, bool fullUpdate, long long& rawContactId)
{
    zuza::net::Uri contactsUri = AddressBook::Uri::RAWCONTACTS_CONTENT_URI();
    zuza::net::Uri dataUri = AddressBook::Uri::DATA_CONTENT_URI();
    zuza::content::ContentValues values;
    if (newContact)
        values.addValue(RawContacts::AGGREGATION_MODE(), 0);
    checkRawContactMetadata(rawContact->getMetadata(), values);
    OperationList operations;
    if (newContact) {
        std::unique_ptr<ContentProviderOperation::Builder> builder(ContentProviderOperation::newInsertN(contactsUri));
        builder->withValues(values);
        operations.emplace_back(builder->buildN());
        // The data rows take the new id from the insert at position 0.
        processContact(0, true, false, dataUri, rawContact, operations);
    } else {
        // With no metadata column the row is not touched.
        if (!values.isEmpty()) {
            std::unique_ptr<ContentProviderOperation::Builder> builder(
                ContentProviderOperation::newUpdateN(contactsUri));
            builder->withValues(values);
            builder->withSelection(zuza::base::String("_id=?"), oneArgument(rawContactId));
            operations.emplace_back(builder->buildN());
        }
        processContact(rawContactId, false, fullUpdate, dataUri, rawContact, operations);
        if (operations.empty())
            return true;
    }
    const std::vector<zuza::content::ContentProviderResult> results =
        resolver.applyBatch(AddressBook::Uri::AUTHORITY_URI().getAuthority(), operations);
    if (results.size() != operations.size())
        return false;
    if (newContact)
        rawContactId = static_cast<long long>(zuza::content::ContentUris::parseId(results.front().uri));
    // An update is written whatever its id: one without a row changes no raw
    // contact, and the read-back then finds none.
    return !newContact || rawContactId >= 0;
}

template <class RowFunction>
void ContactsService::readBackRawContacts(zuza::core::ContentResolver& resolver, const std::vector<long long>& ids,
                                          const zuza::base::StringArray* projection, ReadBackTrace trace,
                                          RowFunction row)
{
    const std::vector<long long> unique = uniqueIds(ids);
    const zuza::net::Uri contactsUri = AddressBook::Uri::RAWCONTACTS_CONTENT_URI();
    for (size_t first = 0; first < unique.size(); first += kMaxIdsPerQuery) {
        const size_t last = std::min(unique.size(), first + kMaxIdsPerQuery);
        const zuza::base::String where = createWhereIn(RawContacts::_ID(), unique, first, last);
        if (trace == ReadBackTrace::Add)
            RUV_LOG(3, "whereBuf :%s", where.string().c_str());
        ContactsCursorPtr cursor(resolver.queryN(contactsUri, projection, &where, nullptr, nullptr));
        if (!cursor)
            continue;
        if (trace == ReadBackTrace::Add)
            RUV_LOG(3, "queryN :%d", cursor->getCount());
        else if (trace == ReadBackTrace::Update)
            RUV_LOG(3, "queryN:%d", cursor->getCount());
        for (bool more = cursor->moveToFirst(); more; more = cursor->moveToNext())
            row(*cursor);
    }
}

bool ContactsService::addRawContactsImpl(RawContactList& contacts, RawContactList& out,
                                         http::IHttpResponseChannel* response)
{
    if (contacts.empty())
        return false;
    // One connection to the address book for the whole request.
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver)
        return false;
    bool allWritten = true;
    std::vector<long long> ids;
    for (const RawContactPtr& contact : contacts) {
        if (!contact)
            continue;
        long long id = -1;
        if (!writeRawContact(*resolver, contact, true, false, id)) {
            RUV_LOG(5, "Failed to add the raw contact");
            allWritten = false;
            continue;
        }
        RUV_LOG(3, "******mpAddressBook->add %lld", id);
        ids.push_back(id);
        sendInterimHead(response);
    }
    readBackRawContacts(*resolver, ids, nullptr, ReadBackTrace::Add, [&out](zuza::storage::Cursor& cursor) {
        auto contact = boost::make_shared<RawContact>();
        contact->setMetadata(createRawContactMetaData(cursor, true));
        out.push_back(contact);
    });
    return allWritten;
}

bool ContactsService::updateRawContactsImpl(zuza::core::ContentResolver& resolver, RawContactList& contacts,
                                            bool fullUpdate, std::map<long long, int>& positions,
                                            std::string& selection, std::vector<std::string>& versions,
                                            http::IHttpResponseChannel* response)
{
    RUV_LOG(3, "updateRawContactsImpl 2,%d", static_cast<int>(contacts.size()));
    bool allWritten = true;
    std::string text;
    for (size_t i = 0; i < contacts.size(); ++i) {
        const RawContactPtr& contact = contacts[i];
        RUV_LOG(3, "getmetadata w vctRawContact[iIndex]:%p", static_cast<const void*>(contact.get()));
        const boost::shared_ptr<RawContactMetaData> metadata = contact ? contact->getMetadata() : nullptr;
        RUV_LOG(3, "getmetadata x pMeta=%p", static_cast<const void*>(metadata.get()));
        long long id = 0;
        if (!metadata || !metadata->getID(id)) {
            if (i < versions.size())
                versions[i].clear();
            RUV_LOG(3, "getlID failed %lld w ", 0LL);
            continue;
        }
        RUV_LOG(3, "getsAccountType x ");
        RUV_LOG(3, "update contact id=%lld", id);
        positions.emplace(id, static_cast<int>(i));
        text += (text.empty() ? RawContacts::_ID().string() + " IN (" : std::string(",")) + std::to_string(id);
        if (!writeRawContact(resolver, contact, false, fullUpdate, id)) {
            RUV_LOG(5, "Failed to update the raw contact %lld", id);
            allWritten = false;
            continue;
        }
        sendInterimHead(response);
    }
    selection = text;
    return allWritten;
}

bool ContactsService::updateRawContactsImpl(RawContactList& contacts, bool fullUpdate,
                                            std::vector<std::string>& versions, http::IHttpResponseChannel* response,
                                            bool* writeFailed)
{
    RUV_LOG(3, "updateRawContactsImpl");
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        if (writeFailed)
            *writeFailed = true;
        return false;
    }
    std::map<long long, int> positions;
    std::string selection;
    const bool allWritten =
        updateRawContactsImpl(*resolver, contacts, fullUpdate, positions, selection, versions, response);
    if (writeFailed)
        *writeFailed = !allWritten;
    RUV_LOG(3, "whereBuffer:%s", selection.c_str());
    if (selection.empty())
        return false;
    std::vector<long long> ids;
    for (const auto& entry : positions)
        ids.push_back(entry.first);
    zuza::base::StringArray projection(2);
    projection.replaceAt(0, RawContacts::_ID());
    projection.replaceAt(1, RawContacts::VERSION());
    readBackRawContacts(*resolver, ids, &projection, ReadBackTrace::Update, [&](zuza::storage::Cursor& cursor) {
        const long long id = static_cast<long long>(cursor.getLong(cursor.getColumnIndex(RawContacts::_ID())));
        const auto found = positions.find(id);
        if (found == positions.end() || found->second >= static_cast<int>(versions.size()))
            return;
        versions[found->second] = cursor.getString(cursor.getColumnIndex(RawContacts::VERSION())).string();
        RUV_LOG(5, "Version:%s", versions[found->second].c_str());
    });
    return allWritten;
}

int ContactsService::removeRawContactImpl(std::vector<long long>& ids)
{
    if (ids.empty())
        return 0;
    std::string selection = RawContacts::_ID().string() + " IN (";
    for (size_t i = 0; i < ids.size(); ++i)
        selection += (i ? "," : "") + std::to_string(ids[i]);
    const zuza::base::String where(selection + ")");
    return addressBook->remove(AddressBook::Uri::RAWCONTACTS_CONTENT_URI(), &where, nullptr);
}

void ContactsService::addRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "addRawContact Enter");
    WebServiceInputObjectStream input(request);
    RawContactList contacts;
    if (!input.readObjects("", "", contacts) || contacts.empty()) {
        RUV_LOG(5, "Invalid body for get raw contacts");
        sendText(request, response, 400, "invalid raw contact list");
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    RawContactList added;
    if (!addRawContactsImpl(contacts, added, nullptr))
        sendText(request, response, 500, "add raw contact failed");
    else if (added.empty())
        sendText(request, response, 400, "add raw contact failed");
    else
        WebServiceResultObjectStream::sendObject(request, response, *added.front());
    RUV_LOG(3, "addRawContact Leave");
}

void ContactsService::addRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "addRawContacts Enter");
    WebServiceInputObjectStream input(request);
    RawContactList contacts;
    if (!readRawContacts(input, request, response, "invalid raw contact list", contacts))
        return;
    request.cleanUpRequestBody();
    RawContactList added;
    if (!addRawContactsImpl(contacts, added, &response)) {
        sendText(request, response, 500, "add raw contacts failed");
        RUV_LOG(3, "addRawContacts Leave");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "rawContacts");
    for (const auto& contact : added)
        out.SendObject(*contact);
    out.EndCollection();
    out.EndResponse();
    RUV_LOG(3, "addRawContacts Leave");
}

void ContactsService::updateRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "updateRawContact Enter");
    WebServiceInputObjectStream input(request);
    bool fullUpdate = false;
    input.getParameter("fullUpdate", fullUpdate);
    RawContactList contacts;
    if (!input.readObjects("", "", contacts) || contacts.empty()) {
        RUV_LOG(5, "Invalid body for get raw contacts");
        sendText(request, response, 400, "invalid parse raw contact list");
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    std::vector<std::string> versions(contacts.size());
    bool failed = false;
    updateRawContactsImpl(contacts, fullUpdate, versions, &response, &failed);
    if (failed) {
        sendText(request, response, 500, "update raw contact failed");
    } else {
        data_binding::SimpleRootObject<std::string> version(data_binding::AbsoluteXmlName("", "lastVersionOfContact"));
        version.setValue(versions.front());
        WebServiceResultObjectStream::sendObject(request, response, version);
    }
    RUV_LOG(3, "updateRawContact Leave");
}

void ContactsService::updateRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "updateRawContacts Enter");
    WebServiceInputObjectStream input(request);
    bool fullUpdate = false;
    input.getParameter("fullUpdate", fullUpdate);
    RawContactList contacts;
    if (!readRawContacts(input, request, response, "invalid parse raw contact list", contacts))
        return;
    request.cleanUpRequestBody();
    std::vector<std::string> versions(contacts.size());
    bool failed = false;
    updateRawContactsImpl(contacts, fullUpdate, versions, &response, &failed);
    if (failed) {
        sendText(request, response, 500, "update raw contacts failed");
        RUV_LOG(3, "updateRawContacts Leave");
        return;
    }
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "UpdatedVersions");
    for (const std::string& text : versions) {
        data_binding::SimpleRootObject<std::string> version(data_binding::AbsoluteXmlName("", "lastVersionOfContact"));
        version.setValue(text);
        out.SendObject(version);
    }
    out.EndCollection();
    out.EndResponse();
    RUV_LOG(3, "updateRawContacts Leave");
}

void ContactsService::updateRawContactsEx(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "updateRawContactsEx Enter");
    WebServiceInputObjectStream input(request);
    bool fullUpdate = false;
    input.getParameter("fullUpdate", fullUpdate);
    RawContactList contacts;
    if (!readRawContacts(input, request, response, "invalid parse raw contact list", contacts))
        return;
    request.cleanUpRequestBody();
    std::vector<std::string> versions(contacts.size());
    std::map<long long, int> positions;
    // Placeholders of this request alone: each entry is renamed below, and
    // requests run side by side.
    std::vector<boost::shared_ptr<RawContactMetaData>> results(contacts.size());
    for (auto& entry : results) {
        entry = boost::make_shared<RawContactMetaData>();
        entry->setID(-1);
    }
    std::unique_ptr<zuza::core::ContentResolver> resolver(getContext()->getContentResolverN());
    if (!resolver) {
        sendText(request, response, 500, "update raw contact ex failed");
        return;
    }
    std::string selection;
    const bool allWritten =
        updateRawContactsImpl(*resolver, contacts, fullUpdate, positions, selection, versions, &response);
    if (selection.empty()) {
        sendText(request, response, 400, "update raw contact ex failed");
        return;
    }
    if (!allWritten) {
        sendText(request, response, 500, "update raw contact ex failed");
        return;
    }
    RUV_LOG(3, "queryN:%s ", (selection + ")").c_str());
    std::vector<long long> ids;
    for (const auto& entry : positions)
        ids.push_back(entry.first);
    readBackRawContacts(*resolver, ids, nullptr, ReadBackTrace::None, [&](zuza::storage::Cursor& cursor) {
        auto metadata = createRawContactMetaData(cursor, true);
        long long id = 0;
        metadata->getID(id);
        const auto found = positions.find(id);
        if (found != positions.end())
            results[found->second] = metadata;
    });
    WebServiceResultObjectStream out(request, response);
    http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "RawContactsMetaData");
    for (const auto& entry : results) {
        entry->changeXmlName(data_binding::AbsoluteXmlName(orbilo::WebServiceNamespaceURN, "contactsMetaData"));
        out.SendObject(*entry);
    }
    out.EndCollection();
    out.EndResponse();
    RUV_LOG(3, "updateRawContactsEx Leave");
}

void ContactsService::removeRawContact(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "removeRawContact Enter");
    WebServiceInputObjectStream input(request);
    long long id = 0;
    input.getParameter("rawContactId", id);
    request.cleanUpRequestBody();
    std::vector<long long> ids{id};
    const int count = removeRawContactImpl(ids);
    data_binding::SimpleRootObject<bool> removed(data_binding::AbsoluteXmlName("", "removeRawContactRetval"));
    removed.setValue(count == 1);
    WebServiceResultObjectStream::sendObject(request, response, removed);
    RUV_LOG(3, "removeRawContact Leave");
}

void ContactsService::removeRawContacts(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "removeRawContact Enter");
    WebServiceInputObjectStream input(request);
    std::vector<boost::shared_ptr<data_binding::SimpleRootObject<long long>>> items;
    if (!input.readObjects(orbilo::WebServiceNamespaceURN, "rawContactIds", items) || items.empty()) {
        RUV_LOG(5, "Invalid body for get raw contacts");
        sendText(request, response, 400, "invalid raw contacts");
        request.cleanUpRequestBody();
        return;
    }
    request.cleanUpRequestBody();
    std::vector<long long> ids;
    for (const auto& item : items) {
        long long id = 0;
        if (item && item->getValue(id))
            ids.push_back(id);
    }
    data_binding::SimpleRootObject<int> count(data_binding::AbsoluteXmlName("", "countOfDeletedRawContacts"));
    count.setValue(removeRawContactImpl(ids));
    WebServiceResultObjectStream::sendObject(request, response, count);
    RUV_LOG(3, "removeRawContact Leave");
}

// ---- asynchronous transactions --------------------------------------------

void ContactsService::addRawContactsAsync(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "addRawContactsAsync Enter");
    queueBatch(request, response, false);
}

void ContactsService::updateRawContactsAsync(http::IHttpRequestChannel& request,
                                             http::IHttpResponseChannel& response)
{
    RUV_LOG(3, "updateRawContactAsync Enter");
    queueBatch(request, response, true);
}

void ContactsService::queueBatch(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                                 bool update)
{
    WebServiceInputObjectStream input(request);
    RawContactList contacts;
    if (!readRawContacts(input, request, response, "invalid raw contact list", contacts))
        return;
    std::string uuid;
    bool fullUpdate = false;
    bool lastBatch = false;
    input.getParameter("transactionUUID", uuid);
    if (update)
        input.getParameter("fullUpdate", fullUpdate);
    input.getParameter("lastBatch", lastBatch);
    request.cleanUpRequestBody();
    if (uuid.empty()) {
        RUV_LOG(5, "fail to get raw contacts async, transactionUUID is empty");
        sendText(request, response, 500, "fail to get raw contacts async");
        return;
    }
    RUV_LOG(3, "transactionUUID:%s", uuid.c_str());
    RUV_LOG(3, "lastBatch:%s", lastBatch ? "true" : "false");
    const TransactionKind kind =
        !update ? kAddTransaction : (fullUpdate ? kFullUpdateTransaction : kUpdateTransaction);
    const boost::function<void()> task =
        update ? boost::function<void()>(
                     boost::bind(&ContactsService::processUpdateRawContactAsync, this, uuid, fullUpdate))
               : boost::function<void()>(boost::bind(&ContactsService::processAddRawContactAsync, this, uuid));
    sendAsyncBatchReply(request, response, asyncTransaction->processNewAsyncTask(contacts, uuid, kind, task, lastBatch), "raw contacts");
}

void ContactsService::processAddRawContactAsync(const std::string& uuid)
{
    asyncTransaction->runWorker(
        uuid,
        [this](RawContactList& batch) {
            RawContactList added;
            if (!addRawContactsImpl(batch, added, nullptr))
                RUV_LOG(5, "Failed to add the raw contacts of a batch");
        },
        "No more contacts => break");
}

void ContactsService::processUpdateRawContactAsync(const std::string& uuid, bool fullUpdate)
{
    asyncTransaction->runWorker(
        uuid,
        [this, fullUpdate](RawContactList& batch) {
            std::vector<std::string> versions(batch.size());
            bool failed = false;
            updateRawContactsImpl(batch, fullUpdate, versions, nullptr, &failed);
            if (failed)
                RUV_LOG(5, "Failed to update the raw contacts of a batch");
        },
        "No more contacts => break");
}

void ContactsService::getUUIDOfCurrentAsyncTransaction(http::IHttpRequestChannel& request,
                                                       http::IHttpResponseChannel& response)
{
    request.cleanUpRequestBody();
    sendText(request, response, 200, asyncTransaction->getCurrentUUID());
}

void ContactsService::waitForStopped()
{
    if (asyncTransaction)
        asyncTransaction->waitForStopped();
}

} // namespace com_pavex_ruv
