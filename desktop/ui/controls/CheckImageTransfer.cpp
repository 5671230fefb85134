#include "CheckImageTransfer.h"

#include "NSImage_Utility.h"

QImage CheckImageTransfer::transformedValue(std::optional<int> value)
{
    if (!value)
        return {};
    switch (*value) {
    case 0:
        return imageNamed_2(QStringLiteral("icon_checkbox_unchecked"));
    case 1:
        return imageNamed_2(QStringLiteral("icon_checkbox_checked"));
    case 2:
        return imageNamed_2(QStringLiteral("icon_checkbox_uncheckeddisable"));
    default:
        return {};
    }
}
