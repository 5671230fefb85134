#include "PCMouseDownTextField.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {

// A short or empty name still gets a target a user can hit.
constexpr qreal kMinimumTextWidth = 20.0;

} // namespace

PCMouseDownTextField::PCMouseDownTextField(QWidget* parent) : PCRightMouseDownTextField(parent) {}

QRectF PCMouseDownTextField::textRect() const
{
    const qreal textWidth = std::max(kMinimumTextWidth, QFontMetricsF(font()).horizontalAdvance(text()));
    const qreal boundsWidth = width();
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    qreal x = 0;
    if (horizontal & Qt::AlignRight)
        x = boundsWidth - textWidth;
    else if (horizontal & Qt::AlignHCenter)
        x = (boundsWidth - textWidth) / 2;
    return {x, 0, textWidth, static_cast<qreal>(height())};
}

void PCMouseDownTextField::mousePressEvent(QMouseEvent* event)
{
    const bool editable =
        event->button() == Qt::LeftButton && m_mouseDelegate && m_mouseDelegate->answersIsEditable()
        && m_mouseDelegate->isEditable();
    if (!editable || !textRect().contains(event->position())) {
        PCRightMouseDownTextField::mousePressEvent(event);
        return;
    }
    if (m_mouseDelegate->answersMouseDown())
        m_mouseDelegate->mouseDown(this);
    event->accept();
}
