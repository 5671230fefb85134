#pragma once
// The firmware-update side's view of the connected phone.
#include <QString>

#include <memory>

class FOTADeviceMgr
{
public:
    static std::shared_ptr<FOTADeviceMgr> sharedFOTADeviceMgr();

    // The UUID of the device manager's current phone; empty without one.
    QString getCurrentSerialNumber() const;
};
