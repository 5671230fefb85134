#include "MessageSyncMac.h"

#include "WSPresence.h"

#include "WSSMSMessage.h"

namespace {

std::shared_ptr<WSSMSMessage> smsOf(const WSObjectPtr& item)
{
    return item && &item->classInfo() == &WSSMSMessage::staticClassInfo() ? wsDowncast<WSSMSMessage>(item) : nullptr;
}

} // namespace

MessageSyncMac::MessageSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

MessageSyncMac::~MessageSyncMac() = default;

void MessageSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
}

const WSClassInfo* MessageSyncMac::itemClass() const
{
    return &WSSMSMessage::staticClassInfo();
}

qint64 MessageSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto message = smsOf(item);
    return message ? message->ID() : 0;
}

int MessageSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

bool MessageSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto backedUp = smsOf(item);
    const auto onPhone = smsOf(otherItem);
    // An absent address equals nothing.
    return backedUp && onPhone && WSPresence::has(*backedUp, WSSMSMessage::kAddress) &&
           WSPresence::has(*onPhone, WSSMSMessage::kAddress) && backedUp->Address() == onPhone->Address() &&
           backedUp->Date() == onPhone->Date();
}

bool MessageSyncMac::answers(Optional operation) const
{
    // Every message of a backup comes through the base's add.
    return operation == Optional::NeedCompare || (operation == Optional::ExpectItems && isBackup())
           || BaseSyncMac::answers(operation);
}
