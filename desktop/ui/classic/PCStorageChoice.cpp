#include "PCStorageChoice.h"

#include "OBLLocalization.h"
#include "PCComboButton.h"
#include "PCDevice.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "UMSDevice.h"

namespace {

QString itemTitle(const QString& type)
{
    if (type == internalStorageKey)
        return OBLLocalization::localizedString(QStringLiteral("PHONE_STORAGE"));
    if (type == externalStorageKey)
        return OBLLocalization::localizedString(QStringLiteral("SDCARD"));
    return {};
}

} // namespace

qint64 PCStorageChoice::fill(PCComboButton& combo, const PCSyncDevice& phone, bool mountedOnly)
{
    clear(combo);
    const QString inUse = phone.deviceStorage();
    const PCDevicePtr device = phone.device();
    if (inUse.isEmpty() || !device)
        return -1;
    const QList<PCDeviceStorageInfoPtr> storages =
        device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>{});
    const auto* volumes = mountedOnly ? dynamic_cast<const UMSDevice*>(device.get()) : nullptr;
    // A phone that kept its volumes (its files go through the phone
    // service) mounts none, and every storage it lists stands.
    const bool mountsVolumes = volumes && (!volumes->getStoragePath(1).isEmpty() || !volumes->getStoragePath(2).isEmpty());
    qint64 selected = -1;
    for (const PCDeviceStorageInfoPtr& storage : storages) {
        if (!storage)
            continue;
        const QString type = storage->storageType();
        const QString title = itemTitle(type);
        if (title.isNull())
            continue;
        if (mountsVolumes && volumes->getStoragePath(type == internalStorageKey ? 1 : 2).isEmpty())
            continue;
        combo.addItemWithObjectValue(title);
        m_types.append(type);
        if (type == inUse)
            selected = m_types.size() - 1;
    }
    return selected;
}

void PCStorageChoice::clear(PCComboButton& combo)
{
    combo.setEnabled(false);
    combo.removeAllItems();
    m_types.clear();
}

QString PCStorageChoice::storageTypeOfItem(qint64 item) const
{
    return item >= 0 && item < m_types.size() ? m_types.at(item) : QString();
}

qint64 PCStorageChoice::itemOfStorageType(const QString& type) const
{
    return type.isEmpty() ? -1 : m_types.indexOf(type);
}

bool PCStorageChoice::applyStorage(PCSyncDevice& phone, const QString& chosen, const QString& before)
{
    if (chosen.isEmpty() || chosen == before)
        return false;
    phone.setDeviceStorage(chosen);
    const PCDevicePtr device = phone.device();
    if (device && device->defaultStorage())
        device->updateDeviceStorageSize();
    phone.updateStorageInfomation();
    return true;
}
