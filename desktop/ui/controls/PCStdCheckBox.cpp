#include "PCStdCheckBox.h"

#include "NSImage_Utility.h"

PCStdCheckBox::PCStdCheckBox(QWidget* parent)
    : PCCheckBox(parent)
{
    setCheckedImage(imageNamed_2(QStringLiteral("icon_checkbox_checked")));
    setUncheckedImage(imageNamed_2(QStringLiteral("icon_checkbox_unchecked")));
    setCheckedHoverImage(imageNamed_2(QStringLiteral("icon_checkbox_checkedhover")));
    setUncheckedHoverImage(imageNamed_2(QStringLiteral("icon_checkbox_uncheckedhover")));
    setUncheckedDisableImage(imageNamed_2(QStringLiteral("icon_checkbox_uncheckeddisable")));
    setCheckedDisableImage(imageNamed_2(QStringLiteral("icon_checkbox_checkeddisable")));
    // The box shows from the start, not only after the first change.
    setState(state());
}
