#include "MessageIO.h"

#include "WSPresence.h"
#include "WSListItems.h"

#include "RUDURMessageService.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedSMSMsgs.h"
#include "WSSMSMessage.h"

namespace {

std::shared_ptr<WSCollectionOfSMSMessage> smsCollectionOf(const WSObjectList& items)
{
    QList<std::shared_ptr<WSSMSMessage>> messages;
    for (const WSObjectPtr& item : items) {
        if (item && &item->classInfo() == &WSSMSMessage::staticClassInfo())
            messages.append(wsDowncast<WSSMSMessage>(item));
    }
    auto collection = std::make_shared<WSCollectionOfSMSMessage>();
    collection->setItems(messages);
    WSPresence::flag(*collection, WSCollectionOfSMSMessage::kitems);
    return collection;
}

} // namespace

WSObjectPtr MessageIO::getList()
{
    m_smsMessages = call<std::shared_ptr<WSCollectionOfSMSMessage>>(
        [](DCDevice& d, OBLError* error) { return RUDURMessageServiceGetAllSMSMessages(d, 0, error); });
    return wsUpcast(m_smsMessages);
}

WSObjectPtr MessageIO::getRecord(qint64 itemId)
{
    if (!m_smsMessages)
        getList();
    if (!m_smsMessages)
        return nullptr;
    for (const auto& message : wsListItems(m_smsMessages->items())) {
        if (message && message->ID() == itemId)
            return wsUpcast(message);
    }
    return nullptr;
}

DeviceIOResult MessageIO::addBatch(const WSObjectList& items)
{
    const auto body = smsCollectionOf(items);
    const auto ids = call<std::shared_ptr<WSCollectionOfLong>>(
        [&](DCDevice& d, OBLError* error) { return RUDURMessageServiceAddSMSMessages(d, *body, 0, error); });
    return ids ? DeviceIOResult::success(wsUpcast(ids)) : DeviceIOResult::failure();
}

DeviceIOResult MessageIO::addRecord(const WSObjectPtr& item)
{
    return addBatch({item});
}

DeviceIOResult MessageIO::editBatch(const WSObjectList& items)
{
    const auto body = smsCollectionOf(items);
    const auto count = call<std::shared_ptr<WSCountOfUpdatedSMSMsgs>>(
        [&](DCDevice& d, OBLError* error) { return RUDURMessageServiceUpdateSMSMessages(d, *body, 0, error); });
    return count ? DeviceIOResult::success(wsUpcast(count)) : DeviceIOResult::failure();
}

DeviceIOResult MessageIO::editRecord(const WSObjectPtr& item)
{
    return editBatch({item});
}

DeviceIOResult MessageIO::removeRecord(qint64 itemId)
{
    WSCollectionOfLong ids;
    ids.setItems(QList<qint64>{itemId});
    WSPresence::flag(ids, WSCollectionOfLong::kitems);
    const auto count = call<std::shared_ptr<WSCountOfDeletedMessages>>(
        [&](DCDevice& d, OBLError* error) { return RUDURMessageServiceDeleteMessages(d, true, ids, 0, error); });
    return count ? DeviceIOResult::success(wsUpcast(count)) : DeviceIOResult::failure();
}

DeviceIOResult MessageIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}
