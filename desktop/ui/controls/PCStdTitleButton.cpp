#include "PCStdTitleButton.h"

#include <QPainter>

PCStdTitleButton::PCStdTitleButton(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCheckable(true);
    setTitle(QString());
}

void PCStdTitleButton::setTitle(const QString& title)
{
    setText(title);
    refreshAccessibleName();
    m_hoverString = PCAttributedTitle{title, hoverColor(), font(), m_alignment, false};
    m_normalString = PCAttributedTitle{title, m_normalColor, font(), m_alignment, false};
    // Painted with the next turn of the event loop: a phone's name changes
    // with every step of a sync, and a paint forced at once waits for the
    // X server each time.
    showTitle(m_isHover ? m_hoverString : m_normalString);
}

void PCStdTitleButton::showTitle(const PCAttributedTitle& title)
{
    m_shown = title;
    update();
}

void PCStdTitleButton::buttonEvent(PCButtonEvent event)
{
    switch (event) {
    case PCButtonEvent::Enter:
    case PCButtonEvent::Move:
        m_isHover = true;
        showTitle(m_hoverString);
        break;
    case PCButtonEvent::Leave:
        m_isHover = false;
        showTitle(m_normalString);
        break;
    default:
        break;
    }
}

void PCStdTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawAttributedTitle(painter, rect(), m_shown, font());
}
