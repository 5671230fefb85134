#include "PCModalComboButton.h"

#include "PCModalComboButtonCell.h"
#include "PCModalPopupMenu.h"

PCModalComboButton::PCModalComboButton(QWidget* parent)
    : PCComboButton(-1, std::make_unique<PCModalComboButtonCell>(), parent)
{
}

QMenu* PCModalComboButton::makeComboMenu()
{
    return new PCModalPopupMenu(this);
}
