#include "ScriptedDevice.h"

ScriptedDevice::ScriptedDevice()
{
    setAvailable(true);
}

void ScriptedDevice::setIdentity(const QString& uuid, const QString& model, const QString& name)
{
    setDeviceUUID(uuid);
    setDeviceModel(model);
    setDeviceName(name);
}

void ScriptedDevice::setStorages(const PCDeviceStorageInfoPtr& internal, const PCDeviceStorageInfoPtr& external,
                                 const PCDeviceStorageInfoPtr& defaultStorage,
                                 const QList<PCDeviceStorageInfoPtr>& list)
{
    setInternalStorage(internal);
    setExternalStorage(external);
    setDefaultStorage(defaultStorage);
    setStorageInfoList(list);
}

void ScriptedDevice::setUpdatesModifiedDate(bool value)
{
    script().clearRows(QStringLiteral("needUpdateModifiedDate"));
    DeviceScriptRow row;
    row.operation = QStringLiteral("needUpdateModifiedDate");
    row.answer = value;
    script().add(std::move(row));
}
