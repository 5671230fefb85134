#include "PCHoverButton.h"

#include <QPainter>

PCHoverButton::PCHoverButton(QWidget* parent)
    : PCTrackingButton(parent)
{
}

void PCHoverButton::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PCHoverButton::setImageScaling(PCImageScaling scaling)
{
    m_imageScaling = scaling;
    update();
}

void PCHoverButton::buttonEvent(PCButtonEvent event)
{
    if (!isEnabled())
        return;
    switch (event) {
    case PCButtonEvent::ReleaseInside:
    case PCButtonEvent::ReleaseOutside:
        if (!m_downImage.isNull())
            setImage(m_normalImage);
        break;
    case PCButtonEvent::DragEndInside:
    case PCButtonEvent::DragEndOutside:
        setImage(m_normalImage);
        break;
    default:
        break;
    }
}

PCAttributedTitle PCHoverButton::shownTitle() const
{
    return PCAttributedTitle{text(), {}, std::nullopt, Qt::AlignHCenter, false};
}

void PCHoverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawButtonImage(painter, rect(), m_image, m_imageScaling);
    drawAttributedTitle(painter, rect(), shownTitle(), font());
}
