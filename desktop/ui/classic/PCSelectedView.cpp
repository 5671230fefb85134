#include "PCSelectedView.h"

#include <QPainter>

PCSelectedView::PCSelectedView(QWidget* parent) : QWidget(parent) {}

const QColor& PCSelectedView::selectionColor()
{
    static const QColor colour = QColor::fromRgbF(40 / 255.0, 175 / 255.0, 225 / 255.0, 1.0);
    return colour;
}

void PCSelectedView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void PCSelectedView::setBackgroundColor(const QColor& colour)
{
    m_backgroundColor = colour;
    update();
}

std::unique_ptr<PCSelectedView> PCSelectedView::copy() const
{
    auto view = std::make_unique<PCSelectedView>();
    view->setGeometry(geometry());
    view->m_isSelected = m_isSelected;
    view->m_backgroundColor = m_backgroundColor;
    return view;
}

void PCSelectedView::paintEvent(QPaintEvent*)
{
    // Most tiles of a grid are neither selected nor coloured: no painter.
    if (!m_backgroundColor.isValid() && !m_isSelected)
        return;
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    // The bar leaves the item's lowest two points to the separator below it.
    if (m_isSelected)
        painter.fillRect(QRectF(0, 0, width(), height() - 2.0), selectionColor());
}
