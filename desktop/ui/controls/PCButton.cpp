#include "PCButton.h"

#include "OBLTextMeasure.h"

#include <QPainter>

PCButton::PCButton(QWidget* parent)
    : PCTrackingButton(parent)
{
}

void PCButton::loadImage(int imageState)
{
    switch (imageState) {
    case PCImageStatePressed:
    case PCImageStateHover:
    case PCImageStateDisabled:
        buttonCellBackground(imageState);
        break;
    default:
        buttonCellBackground(PCImageStateNormal);
    }
}

void PCButton::buttonCellBackground(int imageState)
{
    m_cell.setAlignment(Qt::AlignHCenter);
    switch (imageState) {
    case PCImageStatePressed:
        m_cell.setSlices(QStringLiteral("btn_push_left"), QStringLiteral("btn_push_middle"),
                         QStringLiteral("btn_push_right"));
        break;
    case PCImageStateHover:
        m_cell.setSlices(QStringLiteral("btn_hover_left"), QStringLiteral("btn_hover_middle"),
                         QStringLiteral("btn_hover_right"));
        break;
    case PCImageStateDisabled:
        m_cell.setSlices(QStringLiteral("btn_disable_left"), QStringLiteral("btn_disable_middle"),
                         QStringLiteral("btn_disable_right"));
        break;
    default:
        m_cell.setSlices(QStringLiteral("btn_normal_left"), QStringLiteral("btn_normal_middle"),
                         QStringLiteral("btn_normal_right"));
    }
    repaint();
}

QSize PCButton::sizeHint() const
{
    const int height = m_cell.middleImage().isNull() ? 24 : m_cell.middleImage().height();
    return QSize(int(OBLTextMeasure::width(text(), font())) + 30, height);
}

void PCButton::buttonEvent(PCButtonEvent event)
{
    if (const auto state = PCButtonImageState::next(PCButtonImageState::Button, event, isEnabled(), controlState()))
        loadImage(*state);
}

void PCButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PCButtonCell shown = m_cell;
    // A title set in plain words is drawn as it stands.
    if (shown.attributedTitle().isEmpty() && !text().isEmpty())
        shown.setAttributedTitle(PCAttributedTitle{text(), {}, std::nullopt, Qt::AlignHCenter, false});
    shown.drawWithFrame(painter, rect(), font());
}
