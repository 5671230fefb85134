#include "BlockedNumberSyncMac.h"

#include "WSPSBlockedNumber.h"

BlockedNumberSyncMac::BlockedNumberSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

BlockedNumberSyncMac::~BlockedNumberSyncMac() = default;

void BlockedNumberSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
}

const WSClassInfo* BlockedNumberSyncMac::itemClass() const
{
    return &WSPSBlockedNumber::staticClassInfo();
}

qint64 BlockedNumberSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto number = wsDowncast<WSPSBlockedNumber>(item);
    return number ? number->lID().trimmed().toLongLong() : 0;
}

int BlockedNumberSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

bool BlockedNumberSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto backedUp = wsDowncast<WSPSBlockedNumber>(item);
    const auto onPhone = wsDowncast<WSPSBlockedNumber>(otherItem);
    return backedUp && onPhone && !backedUp->sNumber().isEmpty() && backedUp->sNumber() == onPhone->sNumber();
}

bool BlockedNumberSyncMac::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}
