#include "UpgradeStatusTransfer.h"

#include "PCLogControl.h"

#include <optional>

namespace {

struct TableStatusText
{
    int status;
    const char* key;
    const char* defaultText;
};

constexpr TableStatusText tableSharedTexts[] = {
    {3, "FOTA_Downloading", ""},
    {4, "FOTA_Downloading", ""},
    {5, "Download_failed", "Download unsuccessful"},
    {20, "Upgrade_available", "Upgrade available"},
    {21, "Ready_to_upgrade", "Ready to upgrade"},
    {22, "Device_Upgrading", "Upgrading..."},
    {23, "Upgrade_completed", "Upgrade completed"},
    {24, "Upgrade_failed", "Upgrade unsuccessful"},
    {30, "Repair_available", "Repair available"},
    {31, "Ready_to_repair", "Ready to repair"},
    {32, "Device_Repairing", "Repairing..."},
    {33, "Repair_completed", "Repair completed"},
    {34, "Repair_failed", "Repair unsuccessful"},
};

std::optional<int> tableStatusOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        PCLogControl::outputLog("device state is null");
        return std::nullopt;
    }
    bool isNumber = false;
    const int status = value.toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return status;
}

QString tableUpToDateText()
{
    return PCFOTAError::localizedText(QStringLiteral("Up_to_date"), QStringLiteral("Up to date"));
}

} // namespace

UpgradeStatusTransfer::UpgradeStatusTransfer(PCFOTAError::Reachability reachable) : m_reachable(std::move(reachable))
{
}

bool UpgradeStatusTransfer::isReachable() const
{
    return m_reachable ? m_reachable() : PCFOTAError::isNetworkReachable();
}

QString UpgradeStatusTransfer::sharedText(int status)
{
    for (const TableStatusText& entry : tableSharedTexts) {
        if (entry.status == status)
            return PCFOTAError::localizedText(QString::fromLatin1(entry.key), QString::fromLatin1(entry.defaultText));
    }
    return {};
}

QVariant UpgradeStatusTransfer::transformedValue(const QVariant& value) const
{
    const std::optional<int> status = tableStatusOf(value);
    if (!status)
        return {};
    QString text;
    switch (*status) {
    case 0:
        // The upgrade table reads "nothing known" as up to date while the
        // network is there.
        text = isReachable() ? tableUpToDateText() : PCFOTAError::localizedText(QStringLiteral("Network_unavailable"));
        break;
    case 1:
    case 35:
        text = tableUpToDateText();
        break;
    default:
        text = sharedText(*status);
        break;
    }
    return text.isNull() ? QVariant() : QVariant(text);
}
