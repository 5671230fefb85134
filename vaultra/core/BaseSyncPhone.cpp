#include "BaseSyncPhone.h"

BaseSyncPhone::BaseSyncPhone(std::shared_ptr<DeviceIO> io) : m_deviceIO(std::move(io)) {}

BaseSyncPhone::~BaseSyncPhone() = default;

bool BaseSyncPhone::isDevReset() const
{
    return false;
}

QString BaseSyncPhone::getRestoreUUID() const
{
    return {};
}
