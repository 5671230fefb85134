#pragma once
// A message box whose message carries a tool tip (the full text of a message
// cut short), under the shared QVMessageBox. Callable from any thread; the
// caller waits for the answer.
#include <QString>

int QVToolTipMessageBox(const QString& title, int style, const QString& message, const QString& okButnTitle,
                        const QString& toolTip, bool showToolTip, const QString& windowIdKey);
