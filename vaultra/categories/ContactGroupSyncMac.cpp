#include "ContactGroupSyncMac.h"

#include "WSPSContactGroup.h"

ContactGroupSyncMac::ContactGroupSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

ContactGroupSyncMac::~ContactGroupSyncMac() = default;

void ContactGroupSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
}

const WSClassInfo* ContactGroupSyncMac::itemClass() const
{
    return &WSPSContactGroup::staticClassInfo();
}

qint64 ContactGroupSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto group = wsDowncast<WSPSContactGroup>(item);
    return group ? group->lID() : 0;
}

int ContactGroupSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

// Case-sensitive: a title differing only in case is another group.
bool ContactGroupSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto backedUp = wsDowncast<WSPSContactGroup>(item);
    const auto onPhone = wsDowncast<WSPSContactGroup>(otherItem);
    return backedUp && onPhone && !backedUp->sTitle().isEmpty() && backedUp->sTitle() == onPhone->sTitle();
}

bool ContactGroupSyncMac::answers(Optional operation) const
{
    return operation == Optional::NeedCompare || BaseSyncMac::answers(operation);
}
