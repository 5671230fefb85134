#pragma once
// The combo button of dialog windows: nothing is chosen at first (-1), and
// its menu is a PCModalPopupMenu, which opens inside the running dialog.
#include "PCComboButton.h"

class PCModalComboButton : public PCComboButton
{
    Q_OBJECT
public:
    explicit PCModalComboButton(QWidget* parent = nullptr);

protected:
    QMenu* makeComboMenu() override;
};
