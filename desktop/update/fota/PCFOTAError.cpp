#include "PCFOTAError.h"

#include "OBLLocalization.h"

QString PCFOTAError::errorTransferFromCode(int code)
{
    switch (code) {
    case NotEnoughDiskSpace:
        return OBLLocalization::localizedString(QStringLiteral("FOTA_Error_NoSpace"), {},
                                                QStringLiteral("There is not enough disk space on the computer."));
    case LowBattery:
        return OBLLocalization::localizedString(QStringLiteral("FOTA_Error_LowBattery"), {},
                                                QStringLiteral("The phone's battery is too low."));
    default:
        return OBLLocalization::localizedString(QStringLiteral("FOTA_Error_Unknown"), {},
                                                QStringLiteral("An unknown error occurred (code %1).")
                                                    .arg(code));
    }
}
