#include "AppSettingNewSyncPhone.h"

#include "AppSettingNewIO.h"
#include "BARDataItem.h"

#include "PCLogControl.h"

AppSettingNewSyncPhone::AppSettingNewSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

AppSettingNewSyncPhone::~AppSettingNewSyncPhone() = default;

std::optional<SyncList> AppSettingNewSyncPhone::getList()
{
    return SyncList{{QStringLiteral("0"), qint64(0)}};
}

WSObjectPtr AppSettingNewSyncPhone::get(qint64 nID)
{
    const auto io = std::dynamic_pointer_cast<AppSettingNewIO>(deviceIO());
    return io ? io->getRecord(nID) : nullptr;
}

int AppSettingNewSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = std::dynamic_pointer_cast<AppSettingNewIO>(deviceIO());
    if (!io)
        return -1;
    if (wsDowncast<BARDataItem>(item)) {
        PCLogControl::outputLog("AppSettingNew: a single archive of all applications cannot be restored");
        return -1;
    }
    io->addRecord(item);
    return 0;
}

int AppSettingNewSyncPhone::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

int AppSettingNewSyncPhone::del(qint64 nID)
{
    if (const auto io = std::dynamic_pointer_cast<AppSettingNewIO>(deviceIO()))
        io->removeRecord(nID);
    return 0;
}
