#pragma once
// A row of the upgrade window's device table; a copy is a record of its own.
#include "PCFOTADeviceRow.h"

class PCDeviceUpgradeInfo : public PCFOTADeviceRow
{
public:
    PCDeviceUpgradeInfo() = default;
    PCDeviceUpgradeInfo(const PCDeviceUpgradeInfo&) = default;
    PCDeviceUpgradeInfo& operator=(const PCDeviceUpgradeInfo&) = default;

    qint32 deviceUpgradeStatus() const { return deviceStatus(); }
    void setDeviceUpgradeStatus(qint32 status) { setDeviceStatus(status); }
};
