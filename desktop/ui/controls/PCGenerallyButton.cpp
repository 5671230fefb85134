#include "PCGenerallyButton.h"

PCGenerallyButton::PCGenerallyButton(QWidget* parent) : QPushButton(parent) {}

void PCGenerallyButton::setTitle(const QString& title)
{
    setText(title);
    if (m_isAutoResize)
        resize(sizeHint());
}
