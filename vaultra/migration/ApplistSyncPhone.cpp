#include "ApplistSyncPhone.h"

#include "AppSettingIO.h"
#include "MigrationItem.h"

ApplistSyncPhone::ApplistSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

ApplistSyncPhone::~ApplistSyncPhone() = default;

std::optional<SyncList> ApplistSyncPhone::getList()
{
    return std::nullopt;
}

WSObjectPtr ApplistSyncPhone::get(qint64)
{
    return nullptr;
}

int ApplistSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto list = MigrationItem::of(item);
    const auto io = std::dynamic_pointer_cast<AppSettingIO>(deviceIO());
    if (!list || list->value.isNull() || !io)
        return -1;
    return io->addBundleIds(list->value.toString(), m_isNeedCheck) ? 0 : -1;
}

int ApplistSyncPhone::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return -1;
}

int ApplistSyncPhone::del(qint64)
{
    return -1;
}

bool ApplistSyncPhone::same(const WSObjectPtr&, const WSObjectPtr&)
{
    return false;
}
