#include "BaseSyncPhone.h"

#include "DeviceIO.h"

BaseSyncPhone::BaseSyncPhone(std::shared_ptr<DeviceIO> io) : m_deviceIO(std::move(io)) {}

BaseSyncPhone::~BaseSyncPhone() = default;

bool BaseSyncPhone::isDevReset() const
{
    return m_deviceIO && m_deviceIO->isDeviceReset();
}

QString BaseSyncPhone::getRestoreUUID() const
{
    return m_deviceIO ? m_deviceIO->getDeviceUUID() : QString();
}
