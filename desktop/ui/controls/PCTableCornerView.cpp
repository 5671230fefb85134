#include "PCTableCornerView.h"

#include <QPainter>

PCTableCornerView::PCTableCornerView(QWidget* parent) : QWidget(parent) {}

void PCTableCornerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, 1, h, lineColour());
    painter.fillRect(w - 1, 0, 1, h, lineColour());
    painter.fillRect(0, h - 1, w, 1, lineColour());
}
