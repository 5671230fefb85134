#pragma once
// The phone side of the call log: the phone's call-log service, every call
// listed at once.
#include "PhoneCallIO.h"

WS_DECLARE_CLASS(WSArrayOfCallLogRecord)

class CalllogIO : public PhoneCallIO
{
public:
    CalllogIO() = default;

    const std::shared_ptr<WSArrayOfCallLogRecord>& callLogs() const { return m_callLogs; }

    // getList answers the WSArrayOfCallLogRecord of the phone, which it
    // keeps; addRecord and addBatch answer the WSLongArray of new ids,
    // removeRecord the count reply. Calls are never edited.
    WSObjectPtr getRecord(qint64 itemId) override;
    DeviceIOResult addRecord(const WSObjectPtr& item) override;
    DeviceIOResult removeRecord(qint64 itemId) override;
    DeviceIOResult editRecord(const WSObjectPtr& item) override;
    WSObjectPtr getList() override;
    DeviceIOResult endSyncing(const QVariant& object) override;
    DeviceIOResult addBatch(const WSObjectList& items) override;
    DeviceIOResult editBatch(const WSObjectList& items) override;

    // Asks the phone to link its calls to its contacts; only while the
    // device is available.
    bool updateCallLogRawContactIds();

private:
    std::shared_ptr<WSArrayOfCallLogRecord> m_callLogs;
};
