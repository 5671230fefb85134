#include "PCBackgroundView.h"

#include <QMouseEvent>
#include <QPainter>

PCBackgroundView::PCBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void PCBackgroundView::setBackgroundDelegate(std::shared_ptr<PCBackgroundViewDelegate> delegate)
{
    m_backgroundDelegate = std::move(delegate);
}

void PCBackgroundView::setBackgroundColor(const QColor& colour)
{
    m_backgroundColor = colour;
    update();
}

void PCBackgroundView::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible && m_backgroundDelegate)
        m_backgroundDelegate->customSetHidden();
}

void PCBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::white));
}

// Taken here, so that neither the widgets behind nor the window see them.
void PCBackgroundView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void PCBackgroundView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
