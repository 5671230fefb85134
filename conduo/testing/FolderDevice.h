#pragma once
// A device whose storages are host folders (FolderBackedDevice), scripted:
// every operation asks its script first, as ScriptedDevice's do, and what
// the script leaves acts on the folders (or, attached to an emulated phone,
// goes to it over its bridge).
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
