#include "PCBackgroundTextField.h"

#include <QPainter>

PCBackgroundTextField::PCBackgroundTextField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
}

void PCBackgroundTextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        m_cell.drawWithFrame(painter, rect());
    }
    QLineEdit::paintEvent(event);
}
