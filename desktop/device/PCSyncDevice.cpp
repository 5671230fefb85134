#include "PCSyncDevice.h"

#include "PCDevice.h"

PCSyncDevice::PCSyncDevice(const PCDevicePtr& device) : PCSyncDevice()
{
    m_device = device;
    if (device)
        m_deviceUUID = device->deviceUUID();
}
