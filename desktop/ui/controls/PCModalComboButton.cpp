#include "PCModalComboButton.h"

PCModalComboButton::PCModalComboButton(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) {
        if (m_action)
            m_action();
    });
}
