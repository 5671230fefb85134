#include "PCSyncDevice.h"

#include "PCDevice.h"

namespace {

QList<PCDeviceMediaDataPtr> makeDeviceMediaDataArray()
{
    QList<PCDeviceMediaDataPtr> rows;
    for (qint32 storageType = 1; storageType <= 6; ++storageType)
        rows.append(std::make_shared<PCDeviceMediaData>(storageType));
    return rows;
}

} // namespace

PCSyncDevice::PCSyncDevice()
    : m_deviceMediaDataArray(makeDeviceMediaDataArray()),
      m_deviceOperation(std::make_shared<PCDeviceOperation>(this))
{
}

PCSyncDevice::PCSyncDevice(const PCDevicePtr& device) : PCSyncDevice()
{
    m_device = device;
    if (device)
        m_deviceUUID = device->deviceUUID();
}
