#pragma once
// A row of the repair window's device table; a copy is a record of its own.
#include "PCFOTADeviceRow.h"

class PCDeviceRepairInfo : public PCFOTADeviceRow
{
public:
    PCDeviceRepairInfo() = default;
    PCDeviceRepairInfo(const PCDeviceRepairInfo&) = default;
    PCDeviceRepairInfo& operator=(const PCDeviceRepairInfo&) = default;

    qint32 deviceRepairStatus() const { return deviceStatus(); }
    void setDeviceRepairStatus(qint32 status) { setDeviceStatus(status); }
};
