#pragma once
// The phone side of text messages: the phone's message service, every
// message listed at once.
#include "PhoneCallIO.h"

#include <functional>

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
    // The same listing handed on as it is read, in parts of about partSize
    // messages, each with the number of items of the whole listing: the
    // first messages reach the caller while the rest is still being read
    // (here and on a second thread; onPart is called here, in the listing's
    // order).
    // onPart answers false to stop. False when the phone could not be
    // listed, also after parts were handed on; a stop is no failure. The
    // whole collection is kept, as by getList, once every part is read.
    using MessagePart = std::function<bool(const QList<std::shared_ptr<WSSMSMessage>>& messages, qint64 total)>;
    static constexpr qsizetype partSize = 256;
    bool getListInParts(const MessagePart& onPart, qsizetype partSize = MessageIO::partSize);
    // The ids of the phone's messages alone, in the listing's order; empty
    // when the phone did not give them.
    std::optional<QList<qint64>> messageIDs();
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

private:
    std::shared_ptr<WSCollectionOfSMSMessage> m_smsMessages;
};
