#include "ContactIO.h"

#include "WSPresence.h"

#include "DCDevice.h"
#include "DCError.h"
#include "RUDURContactsService.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSBlockedNumber.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSMyIDLong.h"
#include "WSPSBlockedNumber.h"
#include "WSPSContactGroup.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSlastVersionOfContactGroup.h"
#include "WSpreparationResult.h"
#include "WSremoveRawContactRetval.h"

#include <QStringList>

const QString ContactIO::accountNameOfSync = QStringLiteral("vorl");
const QString ContactIO::accountTypeOfSync = QStringLiteral("com.zelto.android.vorl");

namespace {

// Writes that may take long on a large address book.
constexpr quint32 contactWriteTimeout = 120;

template <class Collection, class Item>
std::shared_ptr<Collection> requestCollectionOf(const QList<std::shared_ptr<Item>>& items,
                                         void (Collection::*setList)(const typename WSObjList<Item>::Value&),
                                         int listField)
{
    auto collection = std::make_shared<Collection>();
    if (!items.isEmpty()) {
        (collection.get()->*setList)(items);
        WSPresence::flag(*collection, listField);
    }
    return collection;
}

std::shared_ptr<WSCollectionOfPSRawContact> rawContactsCollection(const QList<std::shared_ptr<WSPSRawContact>>& contacts)
{
    return requestCollectionOf<WSCollectionOfPSRawContact>(contacts, &WSCollectionOfPSRawContact::setPSRawContacts,
                                                    WSCollectionOfPSRawContact::kPSRawContacts);
}

QList<std::shared_ptr<WSPSRawContact>> rawContactsOf(const WSObjectList& items)
{
    QList<std::shared_ptr<WSPSRawContact>> contacts;
    contacts.reserve(items.size());
    for (const WSObjectPtr& item : items) {
        if (auto contact = wsDowncast<WSPSRawContact>(item))
            contacts.append(contact);
    }
    return contacts;
}

} // namespace

bool ContactIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    DeviceIO::resetDevice(device);
    setAccountName(accountNameOfSync);
    setAccountType(accountTypeOfSync);
    return true;
}

std::shared_ptr<WSpreparationResult> ContactIO::prepareForSyncing()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || !phone->available())
        return nullptr;
    return call<std::shared_ptr<WSpreparationResult>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServicePrepareForSyncing(d, accountName(), accountType(), false, 0, error);
    });
}

bool ContactIO::endSyncing()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || !phone->available())
        return false;
    return call<bool>([](DCDevice& d, OBLError* error) { return RUDURContactsServiceEndSyncing(d, 0, error); });
}

QByteArray ContactIO::idText(const QList<qint64>& ids)
{
    QByteArray text;
    for (const qint64 id : ids) {
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(id);
    }
    return text;
}

std::optional<QDateTime> ContactIO::endSyncing(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return std::nullopt;
    const QByteArray text = idText(ids);
    const bool sent = call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceInformSyncedContactIDs(d, text, 0, error);
    });
    return sent ? std::optional<QDateTime>(QDateTime::currentDateTime()) : std::nullopt;
}

bool ContactIO::informSyncedEventIDs(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return false;
    const QByteArray text = idText(ids);
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceInformSyncedContactIDs(d, text, 0, error);
    });
}

std::shared_ptr<WSPSRawContact> ContactIO::getRawContact(qint64 nID)
{
    return call<std::shared_ptr<WSPSRawContact>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceGetRawContact(d, nID, true, 0, error);
    });
}

std::shared_ptr<WSPSRawContact> ContactIO::addRawContact(const WSPSRawContact& contact)
{
    return call<std::shared_ptr<WSPSRawContact>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceAddRawContact(d, contact, 0, error);
    });
}

std::shared_ptr<WSremoveRawContactRetval> ContactIO::removeRawContact(qint64 nID)
{
    return call<std::shared_ptr<WSremoveRawContactRetval>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceRemoveRawContact(d, nID, 0, error);
    });
}

std::shared_ptr<WSCollectionOfPSRawContactMetaData>
ContactIO::editRawContact(const std::shared_ptr<WSPSRawContact>& contact)
{
    QList<std::shared_ptr<WSPSRawContact>> one;
    if (contact)
        one.append(contact);
    return editRawContacts(one);
}

QList<std::shared_ptr<WSPSRawContactMetaData>> ContactIO::metaDataFromListText(const QString& text)
{
    QList<std::shared_ptr<WSPSRawContactMetaData>> list;
    const QStringList records = text.split(u'\n');
    for (const QString& record : records) {
        const QStringList fields = record.split(u',');
        if (fields.size() < 2)
            continue;
        bool isNumber = false;
        const qint64 id = fields.at(0).trimmed().toLongLong(&isNumber);
        if (!isNumber)
            continue;
        auto metadata = std::make_shared<WSPSRawContactMetaData>();
        metadata->setLID(id);
        WSPresence::flag(*metadata, WSPSRawContactMetaData::klID);
        metadata->setSSync4(fields.at(1));
        WSPresence::flag(*metadata, WSPSRawContactMetaData::ksSync4);
        metadata->setIDeleted(0);
        WSPresence::flag(*metadata, WSPSRawContactMetaData::kiDeleted);
        list.append(metadata);
    }
    return list;
}

std::optional<QList<std::shared_ptr<WSPSRawContactMetaData>>> ContactIO::getMetaDataList()
{
    OBLError failure;
    const QString text = call<QString>(
        [&](DCDevice& d, OBLError* error) {
            return RUDURContactsServiceGetLastUpdateTimeOfRawContacts(d, accountName(), accountType(), 0, error);
        },
        &failure);
    // An account without contacts answers an empty body, which the client
    // reports as an empty reply; any other failure is not an empty list.
    if (text.isNull() && !(failure.domain() == DCDomain && failure.code() == 25))
        return std::nullopt;
    return metaDataFromListText(text);
}

std::shared_ptr<WSCollectionOfPSRawContact> ContactIO::getRawContacts(const QList<std::shared_ptr<WSMyIDLong>>& ids)
{
    const auto body =
        requestCollectionOf<WSCollectionOfMyIDLong>(ids, &WSCollectionOfMyIDLong::setMyIDLongs, WSCollectionOfMyIDLong::kMyIDLongs);
    return call<std::shared_ptr<WSCollectionOfPSRawContact>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceGetRawContacts(d, true, *body, 0, error);
    });
}

std::shared_ptr<WSCollectionOfPSRawContact>
ContactIO::addRawContacts(const QList<std::shared_ptr<WSPSRawContact>>& contacts)
{
    const auto body = rawContactsCollection(contacts);
    return call<std::shared_ptr<WSCollectionOfPSRawContact>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceAddRawContacts(d, *body, contactWriteTimeout, error);
    });
}

std::shared_ptr<WSCollectionOfPSRawContactMetaData>
ContactIO::editRawContacts(const QList<std::shared_ptr<WSPSRawContact>>& contacts)
{
    const auto body = rawContactsCollection(contacts);
    return call<std::shared_ptr<WSCollectionOfPSRawContactMetaData>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceUpdateRawContactsEx(d, true, *body, contactWriteTimeout, error);
    });
}

bool ContactIO::addASyncBatch(const QList<std::shared_ptr<WSPSRawContact>>& contacts, const QString& uuid,
                              bool lastBatch)
{
    const auto body = rawContactsCollection(contacts);
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceAddRawContactsAsync(d, uuid, lastBatch, *body, contactWriteTimeout, error);
    });
}

bool ContactIO::editASynBatch(const QList<std::shared_ptr<WSPSRawContact>>& contacts, const QString& uuid,
                              bool lastBatch)
{
    const auto body = rawContactsCollection(contacts);
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceUpdateRawContactsAsync(d, true, uuid, lastBatch, *body, contactWriteTimeout, error);
    });
}

bool ContactIO::isASyncDoing()
{
    const QString text = call<QString>([](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceGetUUIDOfCurrentAsyncTransaction(d, contactWriteTimeout, error);
    });
    return !text.isEmpty();
}

bool ContactIO::setOperationSizeOfAsync(qint32 size)
{
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceSetOperationSizeOfAsyncTransaction(d, size, contactWriteTimeout, error);
    });
}

std::optional<QList<std::shared_ptr<WSPSRawContactMetaData>>> ContactIO::getTracingInfo()
{
    const auto reply = call<std::shared_ptr<WSCollectionOfPSRawContactMetaData>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceGetMetaDataOfRawContactsEx(d, accountName(), accountType(),
                                                              QStringLiteral("1970-01-01 00:00:00"), 0, error);
    });
    if (!reply)
        return std::nullopt;
    return reply->contactsMetaDatas().value_or(QList<std::shared_ptr<WSPSRawContactMetaData>>());
}

std::optional<QList<std::shared_ptr<WSPSContactGroup>>> ContactIO::getGroupList()
{
    const auto ids = call<std::shared_ptr<WSCollectionOfMyIDLong>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceGetAllContactGroupIDs(d, accountName(), accountType(), 0, error);
    });
    if (!ids)
        return std::nullopt;
    QList<std::shared_ptr<WSPSContactGroup>> groups;
    for (const auto& id : ids->MyIDLongs().value_or(QList<std::shared_ptr<WSMyIDLong>>())) {
        if (!id)
            continue;
        if (auto group = getGroup(id->longValue()))
            groups.append(group);
    }
    return groups;
}

std::shared_ptr<WSPSContactGroup> ContactIO::getGroup(qint64 nID)
{
    return call<std::shared_ptr<WSPSContactGroup>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceGetContactGroup(d, nID, 0, error);
    });
}

std::shared_ptr<WSPSContactGroup> ContactIO::addGroup(const WSPSContactGroup& group)
{
    return call<std::shared_ptr<WSPSContactGroup>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceAddContactGroup(d, group, 0, error);
    });
}

QString ContactIO::updateGroup(const WSPSContactGroup& group)
{
    return call<QString>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceUpdateContactGroup(d, group, 0, error);
    });
}

std::shared_ptr<WSlastVersionOfContactGroup> ContactIO::removeGroup(qint64 nID)
{
    return call<std::shared_ptr<WSlastVersionOfContactGroup>>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceRemoveContactGroup(d, nID, 0, error);
    });
}

std::optional<QList<std::shared_ptr<WSPSBlockedNumber>>> ContactIO::getBlockedNumberList()
{
    const auto reply = call<std::shared_ptr<WSCollectionOfPSBlockedNumber>>([](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceGetBlockedNumber(d, 0, error);
    });
    if (!reply)
        return std::nullopt;
    return reply->PSBlockedNumbers().value_or(QList<std::shared_ptr<WSPSBlockedNumber>>());
}

bool ContactIO::addBlockedNumber(const std::shared_ptr<WSPSBlockedNumber>& number)
{
    QList<std::shared_ptr<WSPSBlockedNumber>> one;
    if (number)
        one.append(number);
    const auto body = requestCollectionOf<WSCollectionOfPSBlockedNumber>(
        one, &WSCollectionOfPSBlockedNumber::setPSBlockedNumbers, WSCollectionOfPSBlockedNumber::kPSBlockedNumbers);
    return call<bool>([&](DCDevice& d, OBLError* error) {
        return RUDURContactsServiceAddBlockedNumber(d, *body, 0, error);
    });
}

WSObjectPtr ContactIO::getRecord(qint64 itemId)
{
    return wsUpcast(getRawContact(itemId));
}

namespace {

template <class Reply>
DeviceIOResult resultOf(const std::shared_ptr<Reply>& reply)
{
    return reply ? DeviceIOResult::success(wsUpcast(reply)) : DeviceIOResult::failure();
}

QList<qint64> idsOf(const QVariant& object)
{
    QList<qint64> ids;
    for (const QVariant& id : object.toList())
        ids.append(id.toLongLong());
    return ids;
}

} // namespace

DeviceIOResult ContactIO::addRecord(const WSObjectPtr& item)
{
    const auto contact = wsDowncast<WSPSRawContact>(item);
    return contact ? resultOf(addRawContact(*contact)) : DeviceIOResult::failure();
}

DeviceIOResult ContactIO::removeRecord(qint64 itemId)
{
    return resultOf(removeRawContact(itemId));
}

DeviceIOResult ContactIO::editRecord(const WSObjectPtr& item)
{
    return resultOf(editRawContact(wsDowncast<WSPSRawContact>(item)));
}

WSObjectPtr ContactIO::getList()
{
    const auto list = getMetaDataList();
    if (!list)
        return nullptr;
    auto collection = std::make_shared<WSCollectionOfPSRawContactMetaData>();
    collection->setContactsMetaDatas(*list);
    WSPresence::flag(*collection, WSCollectionOfPSRawContactMetaData::kcontactsMetaDatas);
    return wsUpcast(collection);
}

DeviceIOResult ContactIO::endSyncing(const QVariant& object)
{
    const std::optional<QDateTime> date = endSyncing(idsOf(object));
    return date ? DeviceIOResult::success(nullptr, *date) : DeviceIOResult::failure();
}

DeviceIOResult ContactIO::addBatch(const WSObjectList& items)
{
    return resultOf(addRawContacts(rawContactsOf(items)));
}

DeviceIOResult ContactIO::editBatch(const WSObjectList& items)
{
    return resultOf(editRawContacts(rawContactsOf(items)));
}

std::optional<WSObjectList> ContactIO::getBatch(const QVariant& request)
{
    QList<std::shared_ptr<WSMyIDLong>> ids;
    for (const qint64 id : idsOf(request)) {
        auto item = std::make_shared<WSMyIDLong>();
        item->setLongValue(id);
        WSPresence::flag(*item, WSMyIDLong::klongValue);
        ids.append(item);
    }
    const auto reply = getRawContacts(ids);
    if (!reply)
        return std::nullopt;
    WSObjectList items;
    for (const auto& contact : reply->PSRawContacts().value_or(QList<std::shared_ptr<WSPSRawContact>>()))
        items.append(wsUpcast(contact));
    return items;
}
