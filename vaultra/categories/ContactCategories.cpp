#include "ContactCategories.h"

#include "BARCategoryTable.h"
#include "BARManager.h"
#include "BlockedNumberSyncMac.h"
#include "BlockedNumberSyncPhone.h"
#include "ContactGroupSyncMac.h"
#include "ContactGroupSyncPhone.h"
#include "ContactIO.h"
#include "ContactSyncMac.h"
#include "ContactSyncPhone.h"

namespace {

template <class Phone, class Mac>
BARCategoryTable::Pair contactPair()
{
    return {BARIOKind::Contact,
            [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncPhone> { return std::make_shared<Phone>(io); },
            [](const std::shared_ptr<DeviceIO>& io) -> std::shared_ptr<BaseSyncMac> { return std::make_shared<Mac>(io); }};
}

} // namespace

void ContactCategories::install(BARCategoryTable& table)
{
    table.makeIO[std::size_t(BARIOKind::Contact)] = [](const std::shared_ptr<DCDevice>& device) -> std::shared_ptr<DeviceIO> {
        return DeviceIO::initWithDevice<ContactIO>(device);
    };
    table.pairs[std::size_t(BARCategory::Contact)] = contactPair<ContactSyncPhone, ContactSyncMac>();
    table.pairs[std::size_t(BARCategory::ContactGroup)] = contactPair<ContactGroupSyncPhone, ContactGroupSyncMac>();
    table.pairs[std::size_t(BARCategory::BlockedNumber)] = contactPair<BlockedNumberSyncPhone, BlockedNumberSyncMac>();
    table.wire = [earlier = table.wire](BARManager& manager, bool isBackup) {
        if (earlier)
            earlier(manager, isBackup);
        if (const auto contacts = std::dynamic_pointer_cast<ContactSyncPhone>(manager.phoneStore(BARCategory::Contact)))
            contacts->setContactGroupSyncMac(isBackup ? nullptr : manager.macStore(BARCategory::ContactGroup));
    };
}
