#include "PCControlName.h"

#include "OBLLocalization.h"

#include <QWidget>

namespace PCControlName {

void name(QWidget* control, const char* key)
{
    if (!control)
        return;
    const QString words = OBLLocalization::localizedString(QString::fromLatin1(key));
    control->setToolTip(words);
    control->setAccessibleName(words);
}

} // namespace PCControlName
