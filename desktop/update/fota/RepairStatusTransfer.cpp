#include "RepairStatusTransfer.h"

QVariant RepairStatusTransfer::transformedValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return UpgradeStatusTransfer::transformedValue(value);
    bool isNumber = false;
    const int status = value.toInt(&isNumber);
    if (!isNumber)
        return {};
    switch (status) {
    case 0:
        return isReachable() ? PCFOTAError::localizedText(QStringLiteral("No_ROM_available"))
                             : PCFOTAError::localizedText(QStringLiteral("Network_unavailable"));
    case 1:
        return PCFOTAError::localizedText(QStringLiteral("Repair_available"), QStringLiteral("Repair available"));
    case 35:
        return PCFOTAError::localizedText(QStringLiteral("No_ROM_available"));
    default:
        return UpgradeStatusTransfer::transformedValue(value);
    }
}
