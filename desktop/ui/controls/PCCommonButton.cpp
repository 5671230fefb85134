#include "PCCommonButton.h"

#include <QPainter>

PCCommonButton::PCCommonButton(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCheckable(true);
}

void PCCommonButton::setTitle(const QString& title)
{
    setText(title);
    refreshAccessibleName();
    m_normalString = PCAttributedTitle{title, QColor(Qt::black), std::nullopt, Qt::AlignHCenter, false};
    m_disableString = PCAttributedTitle{title, QColor(Qt::white), std::nullopt, Qt::AlignHCenter, false};
    m_cell.setAttributedTitle(m_normalString);
    update();
}

void PCCommonButton::loadImage(int imageState)
{
    m_cell.setAlignment(Qt::AlignHCenter);
    if (imageState == PCImageStateDisabled)
        m_cell.setSlices(QStringLiteral("btn-del-left-disable"), QStringLiteral("btn-del-center-disable"),
                         QStringLiteral("btn-del-right-disable"));
    else
        m_cell.setSlices(QStringLiteral("btn-left-disable"), QStringLiteral("btn-center-disable"),
                         QStringLiteral("btn-right-disable"));
    repaint();
}

void PCCommonButton::buttonEvent(PCButtonEvent event)
{
    const auto state = PCButtonImageState::next(PCButtonImageState::CommonButton, event, isEnabled(), controlState());
    if (!state)
        return;
    if (event == PCButtonEvent::Enable || event == PCButtonEvent::Disable)
        m_cell.setAttributedTitle(isEnabled() ? m_normalString : m_disableString);
    loadImage(*state);
}

void PCCommonButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell.drawWithFrame(painter, rect(), font());
}
