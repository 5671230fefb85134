#include "PCHyperlinkButton.h"

#include <QPainter>

PCHyperlinkButton::PCHyperlinkButton(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PCHyperlinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell.drawTitle(painter, text(), rect());
}
