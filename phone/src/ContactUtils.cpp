#include "ContactUtils.h"

#include "IEntityProcessor.h"
#include "RuvLog.h"
#include "data_binding/Email.h"
#include "data_binding/Event.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Im.h"
#include "data_binding/Nickname.h"
#include "data_binding/Note.h"
#include "data_binding/Organization.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/RawContact.h"
#include "data_binding/Relation.h"
#include "data_binding/SipAddress.h"
#include "data_binding/StructuredName.h"
#include "data_binding/StructuredPostal.h"
#include "data_binding/Website.h"

#include <zuza/base/ByteArray.h>
#include <zuza/base/StringArray.h>
#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentProviderOperation.h>
#include <zuza/content/ContentUris.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/storage/InputStream.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

namespace com_pavex_ruv {

using data_binding::AbsoluteXmlName;
using data_binding::ByteVector;
using data_binding::ByteVectorPtr;
using data_binding::WebServiceObjectList;
using data_binding::WebServiceObjectPtr;
using data_binding::WsValue;
using data_binding::contacts::Entity;
using data_binding::contacts::RawContact;

namespace {

using D = zuza::content::Data;

// A data row that would hold nothing: a part the desktop marks present
// only so that a full update clears it (an empty nickname, no photo: no
// text and no picture in any data column), or a membership of the group 0,
// which is no group. Such a row is not written.
bool holdsNothing(const zuza::content::ContentValues& values)
{
    using Values = zuza::content::ContentValues;
    const auto valueOf = [&](const std::string& column) -> const Values::Value* {
        for (const auto& entry : values.entries()) {
            if (entry.first == column)
                return &entry.second;
        }
        return nullptr;
    };
    const Values::Value* mimetype = valueOf(D::MIMETYPE().string());
    const auto* kind = mimetype ? std::get_if<std::string>(mimetype) : nullptr;
    if (kind && *kind == D::GroupMembership::CONTENT_ITEM_TYPE().string()) {
        const Values::Value* group = valueOf(D::GroupMembership::GROUP_ROW_ID().string());
        const auto* id = group ? std::get_if<int64_t>(group) : nullptr;
        return !id || *id <= 0;
    }
    for (const auto& [column, value] : values.entries()) {
        // data1 to data15 hold what a row says; the others how it is kept.
        if (column.rfind("data", 0) != 0 || column.size() < 5 || column[4] < '1' || column[4] > '9')
            continue;
        if (const auto* text = std::get_if<std::string>(&value); text && !text->empty())
            return false;
        if (const auto* blob = std::get_if<Values::Blob>(&value); blob && !blob->empty())
            return false;
    }
    // Numbers alone (a type, a protocol) say nothing without a text.
    return true;
}

enum class ValueType { Text, Int32, Int64 };
enum class Direction { Both, WriteOnly };

struct ColumnMapping {
    zuza::base::String (*column)();
    const char* child;
    ValueType type;
    Direction direction = Direction::Both;
};

// Where a kind's record goes in its raw contact: appended to a list, or set
// as a single child (the row read last wins).
struct Attachment {
    const char* child;
    bool single;
};

void attach(RawContact& rawContact, const Attachment& attachment, const boost::shared_ptr<Entity>& entity)
{
    const AbsoluteXmlName name(rawContact.getNameSpace(), attachment.child);
    if (attachment.single) {
        rawContact.setValue(name, WebServiceObjectPtr(entity));
        return;
    }
    WebServiceObjectList items;
    if (const auto stored = rawContact.getCollectionChildValue(name))
        items = *stored;
    items.push_back(entity);
    rawContact.setValue(name, items);
}

// A processor described by its columns; the kinds differ only in their
// tables.
template <class Kind>
class MappedProcessor : public IEntityProcessor {
public:
    MappedProcessor(zuza::base::String (*mimetype)(), Attachment attachment, std::vector<ColumnMapping> columns)
        : mimetype(mimetype), attachment(attachment), columns(std::move(columns))
    {
    }

    std::string getMimetype() override { return mimetype().string(); }

    boost::shared_ptr<Entity> createEntity(zuza::storage::Cursor& cursor,
                                           const boost::shared_ptr<RawContact>& rawContact) override
    {
        auto entity = boost::make_shared<Kind>();
        for (const ColumnMapping& mapping : columns) {
            if (mapping.direction != Direction::Both)
                continue;
            const int index = cursor.getColumnIndex(mapping.column());
            if (index < 0)
                continue;
            const AbsoluteXmlName child(entity->getNameSpace(), mapping.child);
            switch (mapping.type) {
            case ValueType::Text:
                entity->setValue(child, WsValue(cursor.getString(index).string()));
                break;
            case ValueType::Int32:
                entity->setValue(child, WsValue(cursor.getInt(index)));
                break;
            case ValueType::Int64:
                entity->setValue(child, WsValue(static_cast<long long>(cursor.getLong(index))));
                break;
            }
        }
        attach(*rawContact, attachment, entity);
        return entity;
    }

    void processContentValues(const boost::shared_ptr<Entity>& entity, zuza::content::ContentValues& values) override
    {
        for (const ColumnMapping& mapping : columns) {
            const WsValue* value = entity->getValue(AbsoluteXmlName(entity->getNameSpace(), mapping.child));
            if (!value)
                continue;
            if (const auto* text = boost::get<std::string>(value); text && mapping.type == ValueType::Text)
                values.addValue(mapping.column(), zuza::base::String(*text));
            else if (const auto* number = boost::get<int>(value); number && mapping.type == ValueType::Int32)
                values.addValue(mapping.column(), *number);
            else if (const auto* wide = boost::get<long long>(value); wide && mapping.type == ValueType::Int64)
                values.addValue(mapping.column(), *wide);
        }
    }

private:
    zuza::base::String (*mimetype)();
    Attachment attachment;
    std::vector<ColumnMapping> columns;
};

class PhoneProcessor : public MappedProcessor<data_binding::contacts::Phone> {
public:
    PhoneProcessor()
        : MappedProcessor(&D::Phone::CONTENT_ITEM_TYPE, {"phones", false},
                          {{&D::Phone::NUMBER, "sNumber", ValueType::Text},
                           {&D::Phone::TYPE, "iType", ValueType::Int32},
                           {&D::Phone::LABEL, "sLabel", ValueType::Text}})
    {
    }

    boost::shared_ptr<Entity> createEntity(zuza::storage::Cursor& cursor,
                                           const boost::shared_ptr<RawContact>& rawContact) override
    {
        RUV_LOG(3, " PhoneProcessor::createEntit");
        if (cursor.getColumnIndex(D::Phone::NUMBER()) >= 0)
            RUV_LOG(3, " xxxxxxxxxxxxxxx");
        return MappedProcessor::createEntity(cursor, rawContact);
    }

    void processContentValues(const boost::shared_ptr<Entity>& entity, zuza::content::ContentValues& values) override
    {
        RUV_LOG(3, "PhoneProcessor::processContentValues");
        MappedProcessor::processContentValues(entity, values);
        std::string number;
        if (entity->getTyped(AbsoluteXmlName(entity->getNameSpace(), "sNumber"), number))
            RUV_LOG(3, "Phone Number:%s", ContactUtils::masked(number).c_str());
        RUV_LOG(3, "PhoneProcessor::processContentValues Leave");
    }
};

// The full-size display photo when the row names one, else the row's own
// bytes.
class PhotoProcessor : public IEntityProcessor {
public:
    explicit PhotoProcessor(const boost::shared_ptr<zuza::core::Context>& context) : context(context) {}

    std::string getMimetype() override { return D::Photo::CONTENT_ITEM_TYPE().string(); }

    boost::shared_ptr<Entity> createEntity(zuza::storage::Cursor& cursor,
                                           const boost::shared_ptr<RawContact>& rawContact) override
    {
        auto photo = boost::make_shared<data_binding::contacts::Photo>();
        bool found = false;
        const int fileIdIndex = cursor.getColumnIndex(D::Photo::PHOTO_FILE_ID());
        // A NULL file id names no display photo (it would read as 0, a real id).
        if (fileIdIndex >= 0 && !cursor.isNull(fileIdIndex) && cursor.getLong(fileIdIndex) >= 0) {
            const long long fileId = cursor.getLong(fileIdIndex);
            RUV_LOG(3, "***Photo File ID:(%lld)\r\n", fileId);
            zuza::content::AddressBook addressBook(context.get());
            std::unique_ptr<zuza::storage::InputStream> stream(addressBook.getDisplayPhotoN(fileId));
            if (!stream) {
                RUV_LOG(3, "***getDisplayPhotoN failed!\r\n");
            } else {
                RUV_LOG(3, "***getDisplayPhotoN success!\r\n");
                auto bytes = boost::make_shared<ByteVector>();
                zuza::base::ByteArray buffer(10240);
                for (int count = stream->read(buffer); count >= 1; count = stream->read(buffer))
                    bytes->insert(bytes->end(), buffer.array(), buffer.array() + count);
                RUV_LOG(3, "***PhotoProcessor.ByteArray(%zu)\r\n", bytes->size());
                stream->close();
                photo->setBytePhoto(bytes);
                RUV_LOG(3, "***PhotoProcessor.size(%zu)\r\n", bytes->size());
                rawContact->setPhoto(photo);
                found = true;
            }
        }
        if (!found) {
            const int blobIndex = cursor.getColumnIndex(D::Photo::PHOTO());
            if (blobIndex >= 0) {
                const zuza::base::ByteArray blob = cursor.getBlob(blobIndex);
                if (blob.size() > 0) {
                    RUV_LOG(3, "PhotoProcessor.ByteArray(%zu)", blob.size());
                    auto bytes = boost::make_shared<ByteVector>(blob.array(), blob.array() + blob.size());
                    photo->setBytePhoto(bytes);
                    RUV_LOG(3, "PhotoProcessor.size(%zu)", bytes->size());
                    rawContact->setPhoto(photo);
                }
            }
        }
        return photo;
    }

    void processContentValues(const boost::shared_ptr<Entity>& entity, zuza::content::ContentValues& values) override
    {
        RUV_LOG(3, "processContentValues");
        ByteVectorPtr bytes;
        const auto* photo = dynamic_cast<const data_binding::contacts::Photo*>(entity.get());
        if (photo && photo->getBytePhoto(bytes) && bytes && !bytes->empty()) {
            zuza::base::ByteArray array(bytes->size());
            RUV_LOG(3, "getbytePhoto size(%zu)", bytes->size());
            std::copy(bytes->begin(), bytes->end(), array.array());
            values.addValue(D::Photo::PHOTO(), array);
        } else {
            RUV_LOG(3, "getbytephoto returns null or empty.");
        }
    }

private:
    boost::shared_ptr<zuza::core::Context> context;
};

template <class Kind>
boost::shared_ptr<IEntityProcessor> mapped(zuza::base::String (*mimetype)(), Attachment attachment,
                                           std::vector<ColumnMapping> columns)
{
    return boost::make_shared<MappedProcessor<Kind>>(mimetype, attachment, std::move(columns));
}

} // namespace

ContactUtils::ContactUtils(const boost::shared_ptr<zuza::core::Context>& context)
{
    init(context);
}

ContactUtils::~ContactUtils() = default;

void ContactUtils::init(const boost::shared_ptr<zuza::core::Context>& context)
{
    using namespace data_binding::contacts;
    constexpr ValueType Text = ValueType::Text;
    constexpr ValueType Int32 = ValueType::Int32;
    constexpr ValueType Int64 = ValueType::Int64;
    // In this order; the first processor of a mimetype stays.
    const boost::shared_ptr<IEntityProcessor> processors[] = {
        mapped<Email>(&D::Email::CONTENT_ITEM_TYPE, {"emails", false},
                      {{&D::Email::ADDRESS, "sEmailAddr", Text},
                       {&D::Email::TYPE, "iEmailType", Int32},
                       {&D::Email::LABEL, "sLabel", Text}}),
        // Group row ids are 64-bit on both ways.
        mapped<GroupMembership>(&D::GroupMembership::CONTENT_ITEM_TYPE, {"groupMemberships", false},
                                {{&D::GroupMembership::GROUP_ROW_ID, "lGroupRowID", Int64},
                                 {&D::GroupMembership::GROUP_SOURCE_ID, "sGroupSourceID", Text, Direction::WriteOnly}}),
        mapped<Im>(&D::Im::CONTENT_ITEM_TYPE, {"ims", false},
                   {{&D::Im::DATA, "sData", Text},
                    {&D::Im::TYPE, "iType", Int32},
                    {&D::Im::LABEL, "sLabel", Text},
                    {&D::Im::PROTOCOL, "iProtocol", Int32},
                    {&D::Im::CUSTOM_PROTOCOL, "sCustomProtocol", Text}}),
        mapped<Nickname>(&D::Nickname::CONTENT_ITEM_TYPE, {"nickname", true},
                         {{&D::Nickname::NAME, "sName", Text},
                          {&D::Nickname::TYPE, "iType", Int32},
                          {&D::Nickname::LABEL, "sLabel", Text}}),
        mapped<Note>(&D::Note::CONTENT_ITEM_TYPE, {"notes", false}, {{&D::Note::NOTE, "sNote", Text}}),
        mapped<Organization>(&D::Organization::CONTENT_ITEM_TYPE, {"organizations", false},
                             {{&D::Organization::COMPANY, "sCompany", Text},
                              {&D::Organization::TYPE, "iType", Int32},
                              {&D::Organization::LABEL, "sLabel", Text},
                              {&D::Organization::TITLE, "sTitle", Text},
                              {&D::Organization::DEPARTMENT, "sDepartment", Text},
                              {&D::Organization::JOB_DESCRIPTION, "sJobDescription", Text},
                              {&D::Organization::SYMBOL, "sSymbol", Text},
                              {&D::Organization::PHONETIC_NAME, "sPhoneticName", Text},
                              {&D::Organization::OFFICE_LOCATION, "sOfficeLocation", Text}}),
        boost::make_shared<PhoneProcessor>(),
        boost::make_shared<PhotoProcessor>(context),
        mapped<Relation>(&D::Relation::CONTENT_ITEM_TYPE, {"relations", false},
                         {{&D::Relation::NAME, "sName", Text},
                          {&D::Relation::TYPE, "iType", Int32},
                          {&D::Relation::LABEL, "sLabel", Text}}),
        mapped<Website>(&D::Website::CONTENT_ITEM_TYPE, {"websites", false},
                        {{&D::Website::URL, "sUrl", Text},
                         {&D::Website::TYPE, "iType", Int32},
                         {&D::Website::LABEL, "sLabel", Text}}),
        mapped<Event>(&D::Event::CONTENT_ITEM_TYPE, {"events", false},
                      {{&D::Event::START_DATE, "sStartDate", Text},
                       {&D::Event::TYPE, "iType", Int32},
                       {&D::Event::LABEL, "sLabel", Text}}),
        mapped<StructuredName>(&D::StructuredName::CONTENT_ITEM_TYPE, {"structuredName", true},
                               {{&D::StructuredName::DISPLAY_NAME, "sDisplayName", Text},
                                {&D::StructuredName::GIVEN_NAME, "sGivenName", Text},
                                {&D::StructuredName::FAMILY_NAME, "sFamilyName", Text},
                                {&D::StructuredName::PREFIX, "sPrefix", Text},
                                {&D::StructuredName::MIDDLE_NAME, "sMiddleName", Text},
                                {&D::StructuredName::SUFFIX, "sSuffix", Text},
                                {&D::StructuredName::PHONETIC_GIVEN_NAME, "sPhoneticGivenName", Text},
                                {&D::StructuredName::PHONETIC_MIDDLE_NAME, "sPhoneticMiddleName", Text},
                                {&D::StructuredName::PHONETIC_FAMILY_NAME, "sPhoneticFamilyName", Text}}),
        mapped<StructuredPostal>(&D::StructuredPostal::CONTENT_ITEM_TYPE, {"structuredPostals", false},
                                 {{&D::StructuredPostal::FORMATTED_ADDRESS, "sFormattedAddress", Text},
                                  {&D::StructuredPostal::TYPE, "iType", Int32},
                                  {&D::StructuredPostal::LABEL, "sLabel", Text},
                                  {&D::StructuredPostal::STREET, "sStreet", Text},
                                  {&D::StructuredPostal::POBOX, "sPoBox", Text},
                                  {&D::StructuredPostal::NEIGHBORHOOD, "sNeighborhood", Text},
                                  {&D::StructuredPostal::CITY, "sCity", Text},
                                  {&D::StructuredPostal::REGION, "sRegion", Text},
                                  {&D::StructuredPostal::POSTCODE, "sPostCode", Text},
                                  {&D::StructuredPostal::COUNTRY, "sCountry", Text}}),
        mapped<SipAddress>(&D::SipAddress::CONTENT_ITEM_TYPE, {"sipAddresses", false},
                           {{&D::SipAddress::SIP_ADDRESS, "sIpAddress", Text},
                            {&D::SipAddress::TYPE, "iType", Int32},
                            {&D::SipAddress::LABEL, "sLabel", Text}}),
    };
    for (const auto& processor : processors)
        entityProcessorsMap.emplace(processor->getMimetype(), processor);
}

boost::shared_ptr<IEntityProcessor> ContactUtils::get(const std::string& mimetype) const
{
    const auto found = entityProcessorsMap.find(mimetype);
    return found == entityProcessorsMap.end() ? nullptr : found->second;
}

const zuza::base::String ContactUtils::sDeleteSelection(D::RAW_CONTACT_ID().string() + "=? AND " +
                                                       D::MIMETYPE().string() + "=?");

namespace {

zuza::base::StringArray arguments(std::initializer_list<std::string> texts)
{
    zuza::base::StringArray array(texts.size());
    size_t i = 0;
    for (const std::string& text : texts)
        array.replaceAt(i++, zuza::base::String(text));
    return array;
}

long long rowIdOf(const Entity& entity)
{
    long long id = -1;
    return entity.getID(id) ? id : -1;
}

} // namespace

template <class K>
int ContactUtils::processEntities(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                  bool fullUpdate, zuza::net::Uri& uri, List<K>& entities,
                                  const zuza::base::String& mimetype)
{
    const boost::shared_ptr<IEntityProcessor> processor = get(mimetype.string());
    RUV_LOG(3, "IMPLEMENT_PROCESS_ENTRY %d", processor ? static_cast<int>(processor.use_count()) : 0);
    if (!processor || !addressBook)
        return 0;
    if (fullUpdate) {
        const zuza::base::String selection(D::MIMETYPE().string() + "=? AND " + D::RAW_CONTACT_ID().string() + "=?");
        const zuza::base::StringArray selectionArgs = arguments({mimetype.string(), std::to_string(rawContactId)});
        addressBook->remove(uri, &selection, &selectionArgs);
        RUV_LOG(3, "-----selString %s", selection.string().c_str());
        RUV_LOG(3, "-----sMimetype %s", mimetype.string().c_str());
        RUV_LOG(3, "-----selString %lld", rawContactId);
    }
    int count = 0;
    // After the removal no row of the kind is left: every entity is
    // inserted, whatever stale "_ID" it still carries.
    for (const auto& entity : entities)
        count += processEntityEx(addressBook, rawContactId, newContact || fullUpdate, uri, entity, processor);
    RUV_LOG(3, "IMPLEMENT_PROCESS_ENTRY Leave");
    return count;
}

#define ORBILO_PROCESS_ENTITIES(Name, Kind)                                                                      \
    int ContactUtils::Name(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,            \
                           bool fullUpdate, zuza::net::Uri& uri, List<data_binding::contacts::Kind>& entities,   \
                           zuza::base::String mimetype)                                                          \
    {                                                                                                            \
        return processEntities(addressBook, rawContactId, newContact, fullUpdate, uri, entities, mimetype);     \
    }
ORBILO_PROCESS_ENTITIES(processEmailEntities, Email)
ORBILO_PROCESS_ENTITIES(processEventEntities, Event)
ORBILO_PROCESS_ENTITIES(processGroupMembershipEntities, GroupMembership)
ORBILO_PROCESS_ENTITIES(processOrganizationEntities, Organization)
ORBILO_PROCESS_ENTITIES(processImEntities, Im)
ORBILO_PROCESS_ENTITIES(processNoteEntities, Note)
ORBILO_PROCESS_ENTITIES(processRelationEntities, Relation)
ORBILO_PROCESS_ENTITIES(processWebsiteEntities, Website)
ORBILO_PROCESS_ENTITIES(processStructuredPostalEntities, StructuredPostal)
ORBILO_PROCESS_ENTITIES(processSipAddressEntities, SipAddress)
ORBILO_PROCESS_ENTITIES(processPhoneEntities, Phone)
#undef ORBILO_PROCESS_ENTITIES

int ContactUtils::processEntityEx(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                  zuza::net::Uri& uri, const EntityPtr& entity,
                                  const boost::shared_ptr<IEntityProcessor>& processor)
{
    if (!entity || !processor || !addressBook)
        return 0;
    RUV_LOG(3, "processEntity Enter, process use_count:%d, lRawContactId: %lld",
            static_cast<int>(processor.use_count()), rawContactId);
    zuza::content::ContentValues values;
    processor->processContentValues(entity, values);
    entity->setMimetype(processor->getMimetype());
    values.addValue(D::RAW_CONTACT_ID(), rawContactId);
    values.addValue(D::MIMETYPE(), zuza::base::String(processor->getMimetype()));
    processBasicContentValues(entity, values);
    const long long rowId = rowIdOf(*entity);
    RUV_LOG(3, "processEntity 2, process use_count:%d", static_cast<int>(processor.use_count()));
    if ((newContact || rowId == -1) && holdsNothing(values))
        return 0;
    if (newContact || rowId == -1) {
        if (zuza::content::ContentUris::parseId(addressBook->add(uri, values)) < 0)
            RUV_LOG(5, "Failed to add the data");
    } else {
        const zuza::base::String selection("_id=?");
        const zuza::base::StringArray selectionArgs = arguments({std::to_string(rowId)});
        addressBook->set(uri, values, &selection, &selectionArgs);
    }
    return 1;
}

int ContactUtils::processEntityEx(const AddressBookPtr& addressBook, long long rawContactId, bool newContact,
                                  zuza::net::Uri& uri, const EntityPtr& entity, zuza::base::String mimetype)
{
    RUV_LOG(3, "processEntity:sMimetype %s", mimetype.string().c_str());
    if (!entity) {
        RUV_LOG(4, "entity is NULL, raw-contact-id: %lld", rawContactId);
        return 0;
    }
    const boost::shared_ptr<IEntityProcessor> processor = get(mimetype.string());
    if (!processor) {
        RUV_LOG(4, "Failed to get the mime-type, raw-contact-id: %lld; mimetype: %s", rawContactId,
                mimetype.string().c_str());
        return 0;
    }
    return processEntityEx(addressBook, rawContactId, newContact, uri, entity, processor);
}

void ContactUtils::processBasicContentValues(const EntityPtr& entity, zuza::content::ContentValues& values)
{
    std::string mimetype;
    entity->getMimetype(mimetype);
    values.addValue(D::MIMETYPE(), zuza::base::String(mimetype));
    // The desktop's choice of the default number or address is kept.
    signed char flag = 0;
    if (entity->getIsPrimary(flag))
        values.addValue(D::IS_PRIMARY(), static_cast<int>(flag));
    if (entity->getIsSuperPrimary(flag))
        values.addValue(D::IS_SUPER_PRIMARY(), static_cast<int>(flag));
}

int ContactUtils::clearEntityEx(const AddressBookPtr& addressBook, zuza::net::Uri& uri, long long rawContactId,
                                zuza::base::String mimetype)
{
    if (!addressBook)
        return 0;
    const zuza::base::StringArray selectionArgs = arguments({std::to_string(rawContactId), mimetype.string()});
    return addressBook->remove(uri, &sDeleteSelection, &selectionArgs);
}

int ContactUtils::processEntity(long long rawContactIdOrReference, bool newContact, zuza::net::Uri& uri,
                                const EntityPtr& entity, const boost::shared_ptr<IEntityProcessor>& processor,
                                bool noOperation, OperationList& operations, bool replaceRows)
{
    using zuza::content::ContentProviderOperation;
    if (!entity || !processor)
        return 0;
    RUV_LOG(3, "processEntity Enter, process use_count:%d", static_cast<int>(processor.use_count()));
    zuza::content::ContentValues values;
    processor->processContentValues(entity, values);
    entity->setMimetype(processor->getMimetype());
    processBasicContentValues(entity, values);
    const long long rowId = replaceRows ? -1 : rowIdOf(*entity);
    RUV_LOG(3, "processEntity 2, process use_count:%d", static_cast<int>(processor.use_count()));
    if (noOperation)
        return 1;
    if ((newContact || rowId == -1) && holdsNothing(values))
        return 0;
    std::unique_ptr<ContentProviderOperation::Builder> builder;
    if (newContact) {
        builder.reset(ContentProviderOperation::newInsertN(uri));
        builder->withValueBackReference(D::RAW_CONTACT_ID(), static_cast<size_t>(rawContactIdOrReference));
        builder->withValues(values);
    } else if (rowId == -1) {
        // The raw contact id whole: ids pass 32 bits on a long-lived phone.
        zuza::content::ContentValues owner;
        owner.addValue(D::RAW_CONTACT_ID(), rawContactIdOrReference);
        builder.reset(ContentProviderOperation::newInsertN(uri));
        builder->withValues(owner);
        builder->withValues(values);
    } else {
        builder.reset(ContentProviderOperation::newUpdateN(uri));
        builder->withValues(values);
        builder->withSelection(zuza::base::String("_id=?"), arguments({std::to_string(rowId)}));
    }
    operations.emplace_back(builder->buildN());
    RUV_LOG(3, "processEntity Leave, ops.size() %d", static_cast<int>(operations.size()));
    return 1;
}

int ContactUtils::processEntity(long long rawContactIdOrReference, bool newContact, zuza::net::Uri& uri,
                                const EntityPtr& entity, zuza::base::String mimetype, bool noOperation,
                                OperationList& operations, bool replaceRows)
{
    RUV_LOG(3, "processEntity:sMimetype %s", mimetype.string().c_str());
    if (!entity)
        return 0;
    const boost::shared_ptr<IEntityProcessor> processor = get(mimetype.string());
    if (!processor)
        return 0;
    return processEntity(rawContactIdOrReference, newContact, uri, entity, processor, noOperation, operations,
                         replaceRows);
}

int ContactUtils::clearEntity(zuza::net::Uri& uri, long long rawContactId, zuza::base::String mimetype,
                              bool newContact, OperationList& operations)
{
    using zuza::content::ContentProviderOperation;
    if (!newContact) {
        std::unique_ptr<ContentProviderOperation::Builder> builder(ContentProviderOperation::newDeleteN(uri));
        builder->withSelection(sDeleteSelection, arguments({std::to_string(rawContactId), mimetype.string()}));
        operations.emplace_back(builder->buildN());
    }
    return 1;
}

std::string ContactUtils::masked(const std::string& text)
{
    if (text.empty())
        return text;
    // The whole first character, however many bytes it takes in UTF-8.
    size_t end = 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return text.substr(0, end) + "***";
}

} // namespace com_pavex_ruv
