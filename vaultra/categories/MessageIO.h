#pragma once
// The phone side of text messages: the phone's message service, every
// message listed at once.
#include "PhoneCallIO.h"

WS_DECLARE_CLASS(WSCollectionOfSMSMessage)
WS_DECLARE_CLASS(WSSMSMessage)

class MessageIO : public PhoneCallIO
{
public:
    MessageIO() = default;

    const std::shared_ptr<WSCollectionOfSMSMessage>& smsMessages() const { return m_smsMessages; }

    // getList answers the WSCollectionOfSMSMessage of the phone, which it
    // keeps; addRecord and addBatch answer the collection of new ids as
    // object, editRecord, editBatch and removeRecord the count reply.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

private:
    std::shared_ptr<WSCollectionOfSMSMessage> m_smsMessages;
};
