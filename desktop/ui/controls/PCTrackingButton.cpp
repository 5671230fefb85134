#include "PCTrackingButton.h"

#include <QMouseEvent>

PCTrackingButton::PCTrackingButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // Moves without a button down are the hover events.
    setMouseTracking(true);
}

void PCTrackingButton::setControlState(int state)
{
    m_mixed = state != 0 && state != 1;
    if (!m_mixed)
        setChecked(state == 1);
}

void PCTrackingButton::buttonEvent(PCButtonEvent) {}

bool PCTrackingButton::acceptsPress(const QPointF&) const
{
    return true;
}

void PCTrackingButton::refreshAccessibleName()
{
    setAccessibleName(text().isEmpty() ? toolTip() : QString());
}

bool PCTrackingButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        refreshAccessibleName();
    // Qt hands a disabled widget no mouse events; some buttons show a refused press.
    if (event->type() == QEvent::MouseButtonPress && !isEnabled()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        buttonEvent(PCButtonEvent::Press);
    return QAbstractButton::event(event);
}

void PCTrackingButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        buttonEvent(isEnabled() ? PCButtonEvent::Enable : PCButtonEvent::Disable);
}

void PCTrackingButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    buttonEvent(PCButtonEvent::Enter);
}

void PCTrackingButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    buttonEvent(PCButtonEvent::Leave);
}

void PCTrackingButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    if (!acceptsPress(event->position())) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragged = false;
    QAbstractButton::mousePressEvent(event);
    buttonEvent(PCButtonEvent::Press);
}

void PCTrackingButton::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        if (m_pressed)
            m_dragged = true;
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
    buttonEvent(PCButtonEvent::Move);
}

void PCTrackingButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    const bool inside = hitButton(event->position().toPoint());
    const bool dragged = m_dragged;
    m_pressed = false;
    m_dragged = false;
    // Qt clicks when the release is inside, once, whether or not the pointer
    // left the button on the way.
    QAbstractButton::mouseReleaseEvent(event);
    if (dragged)
        buttonEvent(inside ? PCButtonEvent::DragEndInside : PCButtonEvent::DragEndOutside);
    else
        buttonEvent(inside ? PCButtonEvent::ReleaseInside : PCButtonEvent::ReleaseOutside);
}

void PCTrackingButton::nextCheckState()
{
    QAbstractButton::nextCheckState();
    m_mixed = false;
}
