#pragma once
// The phone side of multimedia messages: the phone's message service, the
// ids listed at once and each message fetched whole; part contents are
// downloaded from their phone paths and uploaded into the parts the phone
// makes for a restored message.
#include "PhoneCallIO.h"

#include <optional>

WS_DECLARE_CLASS(WSCollectionOfLong)
WS_DECLARE_CLASS(WSUploadPartFileResult)

class MMSIO : public PhoneCallIO
{
public:
    // The largest part file a backup reads.
    static constexpr qint64 partSizeLimit = 64LL * 1024 * 1024;

    MMSIO() = default;

    const std::shared_ptr<WSCollectionOfLong>& mmsMessages() const { return m_mmsMessages; }

    // getList answers the WSCollectionOfLong of ids, which it keeps;
    // getRecord the whole WSMMSMessage of a listed id; addRecord and
    // addBatch the WSCollectionOfMMSMessage the phone stored (new message
    // and part ids); editRecord, editBatch and removeRecord the count reply.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

    std::shared_ptr<WSUploadPartFileResult> uploadFileToAppParts(const QByteArray& data, qint64 parId);
    // The whole part file at a phone path; none on failure and for a file
    // over partSizeLimit, of which no more than the limit is read.
    std::optional<QByteArray> downloadPart(const QString& devicePath);

private:
    std::shared_ptr<WSCollectionOfLong> m_mmsMessages;
};
