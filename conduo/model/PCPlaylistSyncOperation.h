#pragma once
// The decision for one playlist of a synchronisation.
#include "DevicePlaylist.h"

#include "OBLError.h"

class PCPlaylistSyncOperation : public PCRecord
{
    // 0 nothing, 1 host copy to the device, 2 device copy to the host,
    // 3 delete on the host, 4 delete on the device.
    PC_FIELD(qint32, op, setOp)
    PC_FIELD(OBLError, error, setError)
    PC_FIELD(DevicePlaylistPtr, devicePlaylist, setDevicePlaylist)
    PC_FIELD(qint64, sizeDelta, setSizeDelta)
    // Set by a caller: the conflict winner of the next carrying-out pass.
    PC_FIELD(qint32, policy, setPolicy)
};

using PCPlaylistSyncOperationPtr = std::shared_ptr<PCPlaylistSyncOperation>;
