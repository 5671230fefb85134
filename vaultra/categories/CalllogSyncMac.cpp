#include "CalllogSyncMac.h"

#include "WSPresence.h"

#include "WSCallLogRecord.h"

namespace {

std::shared_ptr<WSCallLogRecord> callOf(const WSObjectPtr& item)
{
    return item && &item->classInfo() == &WSCallLogRecord::staticClassInfo() ? wsDowncast<WSCallLogRecord>(item)
                                                                             : nullptr;
}

} // namespace

CalllogSyncMac::CalllogSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

CalllogSyncMac::~CalllogSyncMac() = default;

void CalllogSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
}

const WSClassInfo* CalllogSyncMac::itemClass() const
{
    return &WSCallLogRecord::staticClassInfo();
}

qint64 CalllogSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto record = callOf(item);
    return record ? record->_ID() : 0;
}

int CalllogSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

bool CalllogSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto backedUp = callOf(item);
    const auto onPhone = callOf(otherItem);
    // An absent number equals nothing.
    return backedUp && onPhone && WSPresence::has(*backedUp, WSCallLogRecord::kNumber) &&
           WSPresence::has(*onPhone, WSCallLogRecord::kNumber) && backedUp->Number() == onPhone->Number() &&
           backedUp->Date() == onPhone->Date();
}

bool CalllogSyncMac::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}
