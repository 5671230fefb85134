#include "MessageSyncApple.h"

#include "AppleRecords.h"
#include "WSPresence.h"
#include "iTunesDataReader.h"

#include "WSSMSMessage.h"

#include <QDateTime>

namespace {

// The phone's message types.
constexpr int inboxMessageType = 1;
constexpr int sentMessageType = 2;
constexpr int failedMessageType = 5;

} // namespace

MessageSyncApple::MessageSyncApple(std::shared_ptr<DeviceIO> io) : MessageSyncMac(std::move(io)) {}

MessageSyncApple::~MessageSyncApple() = default;

void MessageSyncApple::resetDevice()
{
    m_infoArray.reset();
}

std::optional<SyncList> MessageSyncApple::getList()
{
    m_infoArray.reset();
    if (m_iTunesDataReader)
        m_infoArray = m_iTunesDataReader->getMessages();
    return AppleRecords::positions(m_infoArray);
}

WSObjectPtr MessageSyncApple::get(qint64 nID)
{
    const auto record = AppleRecords::at(m_infoArray, nID);
    return record ? wsUpcast(buildMessage(*record)) : nullptr;
}

std::shared_ptr<WSSMSMessage> MessageSyncApple::buildMessage(const QVariantMap& record)
{
    auto message = std::make_shared<WSSMSMessage>();
    message->setAddress(record.value(QStringLiteral("ChatID")).toString());
    WSPresence::flag(*message, WSSMSMessage::kAddress);
    const bool read = record.value(QStringLiteral("IsRead")).toBool();
    message->setRead(read);
    WSPresence::flag(*message, WSSMSMessage::kRead);
    message->setSeen(read);
    WSPresence::flag(*message, WSSMSMessage::kSeen);
    const QDateTime date = record.value(QStringLiteral("Date")).toDateTime();
    message->setDate(date.isValid() ? date.toMSecsSinceEpoch() : 0);
    WSPresence::flag(*message, WSSMSMessage::kDate);

    int type = inboxMessageType;
    if (record.value(QStringLiteral("Error")).toLongLong() != 0)
        type = failedMessageType;
    else if (record.value(QStringLiteral("IsFromMe")).toBool())
        type = sentMessageType;
    message->setType(type);
    WSPresence::flag(*message, WSSMSMessage::kType);

    if (record.contains(QStringLiteral("chat_id"))) {
        message->setThread_id(record.value(QStringLiteral("chat_id")).toLongLong());
        WSPresence::flag(*message, WSSMSMessage::kThread_id);
    }
    if (record.contains(QStringLiteral("Subject"))) {
        message->setSubject(record.value(QStringLiteral("Subject")).toString());
        WSPresence::flag(*message, WSSMSMessage::kSubject);
    }
    if (record.contains(QStringLiteral("Text"))) {
        message->setBody(record.value(QStringLiteral("Text")).toString());
        WSPresence::flag(*message, WSSMSMessage::kBody);
    }
    return message;
}

int MessageSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int MessageSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int MessageSyncApple::del(qint64)
{
    return 0;
}
