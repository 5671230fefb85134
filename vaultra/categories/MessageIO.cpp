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

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>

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

// A cut listing's parts read on this thread and on one more, each part by
// whichever thread is free first, and handed back in their order: reading
// the reply is most of what a backup does on its thread, and the parts are
// documents of their own. A stop (or the end) lets the other thread finish
// the part it is reading and joins it.
class MessagePartsReader
{
public:
    struct Part
    {
        std::optional<QList<std::shared_ptr<WSSMSMessage>>> messages;
        OBLError error;
        bool done = false;
    };

    MessagePartsReader(const MessageListParts& parts, qsizetype partSize)
        : m_parts(parts), m_step(std::max<qsizetype>(1, partSize)),
          m_read(std::size_t((parts.itemCount() + m_step - 1) / m_step))
    {
        if (m_read.size() > 1)
            m_helper = std::thread([this] {
                pthread_setname_np(pthread_self(), "listing parts");
                while (readNext()) {
                }
            });
    }
    ~MessagePartsReader()
    {
        m_stopped = true;
        if (m_helper.joinable())
            m_helper.join();
    }
    MessagePartsReader(const MessagePartsReader&) = delete;
    MessagePartsReader& operator=(const MessagePartsReader&) = delete;

    qsizetype count() const { return qsizetype(m_read.size()); }

    // Part `index`, read here while the other thread still reads it or
    // nobody has taken it yet.
    Part& take(qsizetype index)
    {
        Part& part = m_read[std::size_t(index)];
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                if (part.done)
                    return part;
            }
            if (!readNext())
                break;
        }
        std::unique_lock lock(m_mutex);
        m_readOne.wait(lock, [&] { return part.done; });
        return part;
    }

private:
    // Reads the next part nobody has taken; false when there is none.
    bool readNext()
    {
        if (m_stopped)
            return false;
        const qsizetype index = m_next.fetch_add(1);
        if (index >= count())
            return false;
        Part read;
        try {
            if (const auto collection = smsCollectionFromXML(m_parts.part(index * m_step, m_step), &read.error))
                read.messages = wsListItems(collection->items());
        } catch (...) {
            read.messages.reset();
        }
        read.done = true;
        {
            const std::lock_guard lock(m_mutex);
            m_read[std::size_t(index)] = std::move(read);
        }
        m_readOne.notify_all();
        return true;
    }

    const MessageListParts& m_parts;
    const qsizetype m_step;
    std::vector<Part> m_read;
    std::atomic<qsizetype> m_next = 0;
    std::atomic<bool> m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable m_readOne;
    std::thread m_helper;
};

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
    } else if (parts.itemCount() == 0) {
        if (!read(parts.part(0, 0)))
            return false;
        if (!onPart({}, 0))
            return true;
    } else {
        const qint64 total = parts.itemCount();
        MessagePartsReader reader(parts, partSize);
        for (qsizetype index = 0; index < reader.count(); ++index) {
            MessagePartsReader::Part& part = reader.take(index);
            // Kept as the phone's failure, as when read here.
            const bool partRead = capture([&](OBLError* error) {
                *error = part.error;
                return part.messages.has_value();
            });
            if (!partRead)
                return false;
            const QList<std::shared_ptr<WSSMSMessage>> messages = std::move(*part.messages);
            part.messages.reset();
            all += messages;
            if (!onPart(messages, total))
                return true;
        }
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

std::optional<QList<qint64>> MessageIO::messageIDs()
{
    const auto ids = call<std::shared_ptr<WSCollectionOfLong>>(
        [](DCDevice& d, OBLError* error) { return RUDURMessageServiceGetAllSMSMessageIDs(d, 0, error); });
    if (!ids)
        return std::nullopt;
    return wsListItems(ids->items());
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
