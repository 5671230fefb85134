#include "QVScrollerBackgroundView.h"

#include <QWheelEvent>

QVScrollerBackgroundView::QVScrollerBackgroundView(QWidget* parent)
    : QScrollArea(parent)
{
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Window, QColor(242, 242, 242));
    viewport()->setPalette(colours);
    viewport()->setAutoFillBackground(true);
}

void QVScrollerBackgroundView::wheelEvent(QWheelEvent* event)
{
    if (m_disableScroll) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}
