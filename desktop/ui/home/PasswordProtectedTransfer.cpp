#include "PasswordProtectedTransfer.h"

#include "OBLLocalization.h"
#include "PCLogControl.h"

QString PasswordProtectedTransfer::transformedValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        PCLogControl::outputLog("value is null");
        return QStringLiteral("NO");
    }
    const char* key = value.toInt() == 1 ? "Yes" : "No";
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}
