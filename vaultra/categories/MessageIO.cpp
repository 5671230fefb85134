#include "MessageIO.h"

#include "MessageListParts.h"
#include "WSListItems.h"
#include "WSPresence.h"

#include "DCResultForm.h"
#include "DCServiceRequest.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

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

// The request RUDURMessageServiceGetAllSMSMessages makes.
const QString kAllSMSMessagesPath = QStringLiteral("MessageService/getAllSMSMessages");

std::shared_ptr<WSCollectionOfSMSMessage> smsCollectionFromXML(const QByteArray& document, OBLError* error)
{
    const std::unique_ptr<WSXMLElement> root = WSXMLDocument::rootElementWithData(document, error);
    if (!root)
        return nullptr;
    return wsDowncast<WSCollectionOfSMSMessage>(
        WSObject::readFromXML(WSCollectionOfSMSMessage::staticClassInfo(), *root, error));
}

} // namespace

WSObjectPtr MessageIO::getList()
{
    m_smsMessages = call<std::shared_ptr<WSCollectionOfSMSMessage>>(
        [](DCDevice& d, OBLError* error) { return RUDURMessageServiceGetAllSMSMessages(d, 0, error); });
    return wsUpcast(m_smsMessages);
}

bool MessageIO::getListInParts(const MessagePart& onPart, qsizetype partSize)
{
    m_smsMessages.reset();
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return false;
    QByteArray reply;
    const bool fetched = capture([&](OBLError* error) {
        DCServiceRequest request;
        request.path = kAllSMSMessagesPath;
        request.replyLimit = DCDevice::objectReplyLimit;
        OBLError transportError;
        reply = DCDataResult(phone->perform(request, &transportError), transportError, error);
        return error->domain().isEmpty();
    });
    if (!fetched)
        return false;
    // The parts are read here and handed on outside the error capture: what
    // the caller does with them is not the phone's failure.
    auto read = [this](const QByteArray& document) -> std::optional<QList<std::shared_ptr<WSSMSMessage>>> {
        std::shared_ptr<WSCollectionOfSMSMessage> collection;
        const bool read = capture([&](OBLError* error) {
            collection = smsCollectionFromXML(document, error);
            return collection != nullptr;
        });
        if (!read)
            return std::nullopt;
        return wsListItems(collection->items());
    };
    QList<std::shared_ptr<WSSMSMessage>> all;
    const MessageListParts parts(reply);
    if (!parts.isCut()) {
        const auto whole = read(reply);
        if (!whole)
            return false;
        all = *whole;
        if (!onPart(all, all.size()))
            return true;
    } else {
        const qint64 total = parts.itemCount();
        const qsizetype step = std::max<qsizetype>(1, partSize);
        qsizetype first = 0;
        do {
            const auto messages = read(parts.part(first, step));
            if (!messages)
                return false;
            all += *messages;
            if (!onPart(*messages, total))
                return true;
            first += step;
        } while (first < total);
    }
    m_smsMessages = std::make_shared<WSCollectionOfSMSMessage>();
    m_smsMessages->setItems(all);
    WSPresence::flag(*m_smsMessages, WSCollectionOfSMSMessage::kitems);
    return true;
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
