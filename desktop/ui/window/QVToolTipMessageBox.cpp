#include "QVToolTipMessageBox.h"

#include "QVMessageBox.h"

int QVToolTipMessageBox(const QString& title, int style, const QString& message, const QString& okButnTitle,
                        const QString&, bool, const QString& windowIdKey)
{
    // The box has no tool-tip form yet: it shows the cut message with its
    // button title, and the full text stays with the caller.
    return QVMessageBox::sharedQVMessageBox()->messageBoxOkButnTitle(title, style, message, okButnTitle, windowIdKey);
}
