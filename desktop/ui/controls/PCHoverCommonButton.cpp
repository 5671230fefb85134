#include "PCHoverCommonButton.h"

#include <QPainter>

PCHoverCommonButton::PCHoverCommonButton(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCheckable(true);
}

void PCHoverCommonButton::setTitle(const QString& title)
{
    setText(title);
    refreshAccessibleName();
    m_normalString = PCAttributedTitle{title, QColor(Qt::white), std::nullopt, Qt::AlignHCenter, false};
    m_hoverString = m_normalString;
    m_cell.setAttributedTitle(m_normalString);
    update();
}

void PCHoverCommonButton::setState(int state)
{
    setControlState(state);
    buttonEvent(PCButtonEvent::SetState);
}

void PCHoverCommonButton::loadImage(int imageState)
{
    m_cell.setAlignment(Qt::AlignHCenter);
    if (imageState == PCImageStateDisabled)
        m_cell.setSlices(QStringLiteral("btn-del-left-disable"), QStringLiteral("btn-del-center-disable"),
                         QStringLiteral("btn-del-right-disable"));
    else
        m_cell.setSlices(QStringLiteral("btn-left-normal"), QStringLiteral("btn-center-normal"),
                         QStringLiteral("btn-right-normal"));
    repaint();
}

void PCHoverCommonButton::refersh()
{
    buttonEvent(PCButtonEvent::SetState);
}

void PCHoverCommonButton::buttonEvent(PCButtonEvent event)
{
    const auto state =
        PCButtonImageState::next(PCButtonImageState::HoverCommonButton, event, isEnabled(), controlState());
    if (!state)
        return;
    if (event == PCButtonEvent::Enable || event == PCButtonEvent::Disable || event == PCButtonEvent::SetState)
        m_cell.setAttributedTitle(*state == PCImageStateHover ? m_hoverString : m_normalString);
    loadImage(*state);
}

void PCHoverCommonButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell.drawWithFrame(painter, rect(), font());
}
