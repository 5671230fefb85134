#pragma once
// A device whose storages are host folders (FolderBackedDevice), scripted:
// every operation asks its script first, as ScriptedDevice's do, and what
// the script leaves acts on the folders (or, attached to an emulated phone,
// goes to it over its bridge). It lands fetches whole as the folders do
// (getFileLandsWhole): a script row's effect that writes the host path of a
// getFile must write it whole or not at all.
#include "DeviceScripted.h"
#include "FolderBackedDevice.h"

extern template class DeviceScripted<FolderBackedDevice>;

class FolderDevice : public DeviceScripted<FolderBackedDevice>
{
public:
    FolderDevice() = default;
    explicit FolderDevice(const QList<Storage>& storages) { setStorages(storages); }
};

using FolderDevicePtr = std::shared_ptr<FolderDevice>;
