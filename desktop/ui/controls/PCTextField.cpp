#include "PCTextField.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

PCTextField::PCTextField(QWidget* parent) : QLabel(parent) {}

bool PCTextField::isTextClipped() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

bool PCTextField::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (!m_toolTipString.isEmpty() && isTextClipped())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_toolTipString, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void PCTextField::mousePressEvent(QMouseEvent* event)
{
    if (!m_action) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    // A copy: the action may replace itself.
    const std::function<void()> action = m_action;
    action();
}
