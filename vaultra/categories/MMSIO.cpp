#include "MMSIO.h"

#include "PCLogControl.h"
#include "WSListItems.h"
#include "WSPresence.h"

#include "RUDURFileService.h"
#include "RUDURMessageService.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedMMSMsgs.h"
#include "WSMMSMessage.h"
#include "WSUploadPartFileResult.h"

namespace {

std::shared_ptr<WSCollectionOfMMSMessage> mmsCollectionOf(const WSObjectList& items)
{
    QList<std::shared_ptr<WSMMSMessage>> messages;
    for (const WSObjectPtr& item : items) {
        if (item && &item->classInfo() == &WSMMSMessage::staticClassInfo())
            messages.append(wsDowncast<WSMMSMessage>(item));
    }
    auto collection = std::make_shared<WSCollectionOfMMSMessage>();
    collection->setItems(messages);
    WSPresence::flag(*collection, WSCollectionOfMMSMessage::kitems);
    return collection;
}

} // namespace

WSObjectPtr MMSIO::getList()
{
    m_mmsMessages = call<std::shared_ptr<WSCollectionOfLong>>(
        [](DCDevice& d, OBLError* error) { return RUDURMessageServiceGetAllMMSMessageIDs(d, 0, error); });
    return wsUpcast(m_mmsMessages);
}

WSObjectPtr MMSIO::getRecord(qint64 itemId)
{
    if (!m_mmsMessages)
        getList();
    if (!m_mmsMessages || !wsListItems(m_mmsMessages->items()).contains(itemId))
        return nullptr;
    return wsUpcast(call<std::shared_ptr<WSMMSMessage>>(
        [&](DCDevice& d, OBLError* error) { return RUDURMessageServiceGetMMSMessage(d, itemId, 0, error); }));
}

DeviceIOResult MMSIO::addBatch(const WSObjectList& items)
{
    const auto body = mmsCollectionOf(items);
    const auto added = call<std::shared_ptr<WSCollectionOfMMSMessage>>(
        [&](DCDevice& d, OBLError* error) { return RUDURMessageServiceAddMMSMessages(d, *body, 0, error); });
    return added ? DeviceIOResult::success(wsUpcast(added)) : DeviceIOResult::failure();
}

DeviceIOResult MMSIO::addRecord(const WSObjectPtr& item)
{
    return addBatch({item});
}

DeviceIOResult MMSIO::editBatch(const WSObjectList& items)
{
    const auto body = mmsCollectionOf(items);
    const auto count = call<std::shared_ptr<WSCountOfUpdatedMMSMsgs>>(
        [&](DCDevice& d, OBLError* error) { return RUDURMessageServiceUpdateMMSMessages(d, *body, 0, error); });
    return count ? DeviceIOResult::success(wsUpcast(count)) : DeviceIOResult::failure();
}

DeviceIOResult MMSIO::editRecord(const WSObjectPtr& item)
{
    return editBatch({item});
}

DeviceIOResult MMSIO::removeRecord(qint64 itemId)
{
    WSCollectionOfLong ids;
    ids.setItems(QList<qint64>{itemId});
    WSPresence::flag(ids, WSCollectionOfLong::kitems);
    const auto count = call<std::shared_ptr<WSCountOfDeletedMessages>>(
        [&](DCDevice& d, OBLError* error) { return RUDURMessageServiceDeleteMessages(d, false, ids, 0, error); });
    return count ? DeviceIOResult::success(wsUpcast(count)) : DeviceIOResult::failure();
}

DeviceIOResult MMSIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}

std::shared_ptr<WSUploadPartFileResult> MMSIO::uploadFileToAppParts(const QByteArray& data, qint64 parId)
{
    return call<std::shared_ptr<WSUploadPartFileResult>>([&](DCDevice& d, OBLError* error) {
        return RUDURMessageServiceUploadFileToAppParts(d, parId, data, 0, error);
    });
}

std::optional<QByteArray> MMSIO::downloadPart(const QString& devicePath)
{
    const QByteArray data = call<QByteArray>([&](DCDevice& d, OBLError* error) {
        return RUDURFileServiceRead(d, devicePath, 0, partSizeLimit + 1, 0, error);
    });
    if (data.isNull())
        return std::nullopt;
    if (data.size() > partSizeLimit) {
        PCLogControl::outputLog("MMSIO: a part over %lld bytes is left out", partSizeLimit);
        return std::nullopt;
    }
    return data;
}
