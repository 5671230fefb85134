#include "QVClearView.h"

#include <QPainter>

QVClearView::QVClearView(QWidget* parent) : QWidget(parent) {}

void QVClearView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Copying, not blending: the area becomes transparent, not unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
}
