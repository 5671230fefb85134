#include "MessageIO.h"

#include "DCDevice.h"
#include "PCLogControl.h"
#include "RUDURMessageService.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSCountOfDeletedMessages.h"
#include "WSCountOfUpdatedSMSMsgs.h"
#include "WSSMSMessage.h"

namespace phonio {

namespace {

std::shared_ptr<WSCollectionOfSMSMessage> oneMessage(const std::shared_ptr<WSSMSMessage>& message)
{
    auto body = std::make_shared<WSCollectionOfSMSMessage>();
    if (message) {
        body->setItems(QList<std::shared_ptr<WSSMSMessage>>{message});
        markPresent(*body, WSCollectionOfSMSMessage::kitems);
    }
    return body;
}

} // namespace

std::unique_ptr<MessageIO> MessageIO::initWithDevice(const std::shared_ptr<DCDevice>& device)
{
    std::unique_ptr<MessageIO> io(new MessageIO);
    io->resetDevice(device);
    return io;
}

std::any MessageIO::getList()
{
    const auto messages = guarded<std::shared_ptr<WSCollectionOfSMSMessage>>(
        [](DCDevice& device, OBLError* error) { return RUDURMessageServiceGetAllSMSMessages(device, defaultTimeout, error); });
    if (const auto error = storedError())
        PCLogControl::outputLog("Pimora log: get all messages APK fail: %s", qPrintable(error->localizedDescription()));
    if (!messages)
        return {};
    const std::scoped_lock lock(m_listLock);
    mSMSMessages = messages;
    return messages->items().value_or(MessageList());
}

std::any MessageIO::getRecord(qint64 id)
{
    std::shared_ptr<WSCollectionOfSMSMessage> messages;
    {
        const std::scoped_lock lock(m_listLock);
        messages = mSMSMessages;
    }
    if (!messages) {
        getList();
        const std::scoped_lock lock(m_listLock);
        messages = mSMSMessages;
    }
    if (!messages)
        return {};
    for (const auto& message : messages->items().value_or(MessageList())) {
        if (message && message->_ID() == id)
            return message;
    }
    return {};
}

std::any MessageIO::addRecord(const std::any& message)
{
    const auto body = oneMessage(objectOf<WSSMSMessage>(message));
    return anyOf(guarded<std::shared_ptr<WSCollectionOfLong>>([&](DCDevice& device, OBLError* error) {
        return RUDURMessageServiceAddSMSMessages(device, *body, defaultTimeout, error);
    }));
}

std::any MessageIO::editRecord(const std::any& message)
{
    const auto body = oneMessage(objectOf<WSSMSMessage>(message));
    return anyOf(guarded<std::shared_ptr<WSCountOfUpdatedSMSMsgs>>([&](DCDevice& device, OBLError* error) {
        return RUDURMessageServiceUpdateSMSMessages(device, *body, defaultTimeout, error);
    }));
}

std::any MessageIO::removeRecord(qint64 id)
{
    WSCollectionOfLong body;
    body.setItems(QList<qint64>{id});
    markPresent(body, WSCollectionOfLong::kitems);
    return anyOf(guarded<std::shared_ptr<WSCountOfDeletedMessages>>([&](DCDevice& device, OBLError* error) {
        return RUDURMessageServiceDeleteMessages(device, true, body, defaultTimeout, error);
    }));
}

} // namespace phonio
