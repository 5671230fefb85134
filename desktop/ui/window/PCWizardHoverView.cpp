#include "PCWizardHoverView.h"

#include <QPainter>

void PCWizardHoverView::paintEvent(QPaintEvent* event)
{
    PCHoverView::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), isInside() ? QColor(240, 240, 240) : QColor(Qt::white));
}
