#include "PCTextField.h"

#include "PCElidedText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

PCTextField::PCTextField(QWidget* parent) : QLabel(parent) {}

bool PCTextField::isTextClipped() const
{
    // A text cut with "…" to fit is clipped all the same: its tip shows it whole.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() || PCElidedText::fullText(this) != text();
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

void PCTextField::setElidedText(const QString& text)
{
    PCElidedText::setText(this, text);
}
