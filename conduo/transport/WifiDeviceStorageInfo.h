#pragma once
// A storage of a phone reached over the network, made from the phone's
// volume listing.
#include "PCDeviceStorageInfo.h"

#include <memory>

class WSFileService_VolumeEx;

class WifiDeviceStorageInfo : public PCDeviceStorageInfo
{
public:
    // initWithVolume:type: the volume's mount point and size, and the key
    // ("internalStorage" or "externalStorage").
    WifiDeviceStorageInfo(const WSFileService_VolumeEx& volume, const QString& type);
    using PCDeviceStorageInfo::setFreeSize;
    using PCDeviceStorageInfo::setStorageSize;
};

using WifiDeviceStorageInfoPtr = std::shared_ptr<WifiDeviceStorageInfo>;
