#include "FOTAWindowRules.h"

#include "FOTADeviceMgr.h"
#include "WQDeviceManager.h"

#include <QVariantMap>

#include <algorithm>

namespace {

FOTAWindowTraits makeUpgrade()
{
    FOTAWindowTraits traits;
    traits.workMode = 1;
    traits.flashingStatus = 22;
    traits.assistantTitle = QStringLiteral("Software Upgrade Assistant");
    traits.actionKey = QStringLiteral("Upgrade");
    traits.actionDefault = QStringLiteral("Upgrade");
    traits.descriptionKey = QStringLiteral("Select_device_upgrade");
    traits.descriptionDefault = QStringLiteral("Select a device to upgrade:");
    traits.linkLabelKey = QStringLiteral("Info_upgrade_refer");
    traits.linkLabelDefault = QStringLiteral("For information on the software upgrade refer to");
    traits.connectKey = QStringLiteral("Upgrade_connect_PC");
    traits.connectDefault = QStringLiteral(
        "To upgrade your device, connect it to this computer. If already connected, please disconnect and reconnect "
        "to start the upgrade process.");
    traits.notAvailableKey = QStringLiteral("Upgrade_phone_not_available");
    traits.notAvailableDefault =
        QStringLiteral("Note that during the upgrade process your phone will not be available for use.");
    traits.flashingProgressKey = QStringLiteral("Device_Upgrading");
    traits.flashingProgressDefault = QStringLiteral("Upgrading");
    traits.lowDiskSpaceBodyKey = QStringLiteral("Upgrate_Low_disk_space_body");
    traits.lowBatteryBodyKey = QStringLiteral("Upgrate_low_battery_power_body");
    traits.unplugBodyKey = QStringLiteral("Unplug_Device_upgrading_body");
    traits.helpPage = QStringLiteral("SUA_upgrade");
    traits.bootModeIsConnected = false;
    traits.spaceBoxSilencesFailure = true;
    traits.startsUpToDate = false;
    return traits;
}

FOTAWindowTraits makeRepair()
{
    FOTAWindowTraits traits = makeUpgrade();
    traits.workMode = 0;
    traits.flashingStatus = 32;
    traits.assistantTitle = QStringLiteral("Software Repair Assistant");
    traits.actionKey = QStringLiteral("Repair");
    traits.actionDefault = QStringLiteral("Repair");
    traits.descriptionKey = QStringLiteral("Select_device_repair");
    traits.descriptionDefault = QStringLiteral("Select a device to repair:");
    traits.linkLabelKey = QStringLiteral("Info_repair_refer");
    traits.linkLabelDefault = QStringLiteral("For information on the software repair refer to");
    traits.connectKey = QStringLiteral("Repair_connect_PC");
    traits.connectDefault = QStringLiteral(
        "To repair your device, connect it to this computer. If already connected, please disconnect and reconnect "
        "to start the repair process.");
    traits.notAvailableKey = QStringLiteral("Repair_phone_not_available");
    traits.notAvailableDefault =
        QStringLiteral("Note that during the repair process your phone will not be available for use.");
    traits.flashingProgressKey = QStringLiteral("Device_Repairing");
    traits.flashingProgressDefault = QStringLiteral("Repairing...");
    traits.lowDiskSpaceBodyKey = QStringLiteral("Repair_Low_disk_space_body");
    traits.lowBatteryBodyKey = QStringLiteral("Repair_low_battery_power_body");
    traits.unplugBodyKey = QStringLiteral("Unplug_Device_repairing_body");
    traits.helpPage = QStringLiteral("SUA_repair");
    traits.bootModeIsConnected = true;
    traits.spaceBoxSilencesFailure = false;
    traits.startsUpToDate = true;
    traits.repairStartChecks = true;
    traits.closeEndsMessageWindow = false;
    return traits;
}

} // namespace

const FOTAWindowTraits& FOTAWindowTraits::upgrade()
{
    static const FOTAWindowTraits traits = makeUpgrade();
    return traits;
}

const FOTAWindowTraits& FOTAWindowTraits::repair()
{
    static const FOTAWindowTraits traits = makeRepair();
    return traits;
}

namespace FOTAWindowRules {

std::vector<FOTADeviceRow> buildRows(const QVariantList& registryRows, const QString& keySerialNumber, int workMode)
{
    std::vector<FOTADeviceRow> rows;
    rows.reserve(size_t(registryRows.size()));
    bool keyPlaced = false;
    for (const QVariant& entry : registryRows) {
        const QVariantMap map = entry.toMap();
        FOTADeviceRow row;
        row.deviceName = map.value(QStringLiteral("DeviceName")).toString();
        // Rows of earlier runs may hold the phone service's placeholder.
        row.devicePhoneNumber = WQDeviceManager::phoneNumberOf(map.value(QStringLiteral("PhoneNumber")).toString());
        row.serialNumber = map.value(QStringLiteral("SerialNumber")).toString();
        row.deviceVersion = map.value(QStringLiteral("Version")).toString();
        row.availableVersion = map.value(QStringLiteral("AvailableVersion")).toString();
        if (row.availableVersion.isEmpty())
            row.availableVersion = row.deviceVersion;
        row.deviceStatus = FOTADeviceMgr::deviceStatusFix(map.value(QStringLiteral("Status")).toInt(), workMode);
        const bool isKey = !keySerialNumber.isEmpty() && row.serialNumber == keySerialNumber;
        if (row.deviceStatus == 0 && !isKey)
            row.deviceStatus = 35;
        if (isKey && !keyPlaced) {
            rows.insert(rows.begin(), std::move(row));
            keyPlaced = true;
        } else {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

QString keySerialNumber(const QString& flashSerialNumber, const QString& downloadingSerialNumber,
                        const QString& connectedSerialNumber)
{
    if (!flashSerialNumber.isEmpty())
        return flashSerialNumber;
    if (!downloadingSerialNumber.isEmpty())
        return downloadingSerialNumber;
    return connectedSerialNumber;
}

int clampProgress(qint64 percent)
{
    return int(std::clamp<qint64>(percent, 1, 100));
}

QString percentText(qint64 percent)
{
    return QStringLiteral("%1%").arg(clampProgress(percent));
}

QString sizeText(quint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 2);
    if (bytes < 1073741824)
        return QStringLiteral("%1 MB").arg(double(bytes) / 1048576.0, 0, 'f', 2);
    return QStringLiteral("%1 GB").arg(double(bytes) / 1073741824.0, 0, 'f', 2);
}

int noticeHeight(qreal textWidth)
{
    if (textWidth < 760)
        return 17;
    if (textWidth < 1520)
        return 32;
    return 47;
}

bool isBusyStatus(int status, int flashingStatus)
{
    return status == 3 || status == flashingStatus;
}

} // namespace FOTAWindowRules

