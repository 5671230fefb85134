#include "services/ContactsService.h"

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
#include "http/IHttpRequestChannel.h"
#include "http/responsehead.h"

#include <WebServiceNamespace.h>

#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>

#include <boost/make_shared.hpp>

#include <algorithm>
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

struct CursorCloser {
    void operator()(zuza::storage::Cursor* cursor) const
    {
        cursor->close();
        delete cursor;
    }
};
using CursorPtr = std::unique_ptr<zuza::storage::Cursor, CursorCloser>;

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

ContactsService::ContactsService(const boost::shared_ptr<zuza::core::Context>& context)
    : RuvServiceBase(context), contactUtils(std::make_unique<ContactUtils>(context))
{
    // In the order of the service's method table; the writes join later.
    registerServiceFuncs<ContactsService>(this, {
        {"getAllAccounts", &ContactsService::getAllAccounts},
        {"addContactGroup", &ContactsService::addContactGroup},
        {"updateContactGroup", &ContactsService::updateContactGroup},
        {"getAllContactGroupIDs", &ContactsService::getAllContactGroupIDs},
        {"getContactGroup", &ContactsService::getContactGroup},
        {"getMetaDataOfRawContacts", &ContactsService::getMetaDataOfRawContacts},
        {"getMetaDataOfRawContactsEx", &ContactsService::getMetaDataOfRawContactsEx},
        {"getRawContact", &ContactsService::getRawContact},
        {"getRawContacts", &ContactsService::getRawContacts},
        {"getLastUpdateTimeOfRawContacts", &ContactsService::getLastUpdateTimeOfRawContacts},
        {"getLastUpdateTimeOfRawContactsEx", &ContactsService::getLastUpdateTimeOfRawContactsEx},
    });
    startService();
    addressBook = boost::make_shared<AddressBook>(context.get());
    placeholderMetaData = boost::make_shared<RawContactMetaData>();
    placeholderMetaData->setID(-1);
}

ContactsService::~ContactsService()
{
    placeholderMetaData.reset();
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

        CursorPtr cursor(addressBook->getN(contactsUri, nullptr, &whereRawContacts, nullptr, nullptr));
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
    CursorPtr cursor(addressBook->getN(uri, nullptr, &selection, arguments.empty() ? nullptr : &selectionArgs, nullptr));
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
    CursorPtr cursor(addressBook->getN(SETTINGS_CONTENT_URI, &projection, nullptr, nullptr, nullptr));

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
    CursorPtr cursor(resolver ? resolver->queryN(ZELTO_VORLTRACKING, &projection, &selection, nullptr, nullptr)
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
    CursorPtr cursor(resolver ? resolver->queryN(uri, nullptr, nullptr, nullptr, nullptr) : nullptr);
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
    CursorPtr cursor(resolver ? resolver->queryN(GROUPS_CONTENT_URI, &projection, &sGroupIdsSelection, &arguments,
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

} // namespace com_pavex_ruv
