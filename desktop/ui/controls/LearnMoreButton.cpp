#include "LearnMoreButton.h"

#include "NSImage_Utility.h"
#include "OBLTextMeasure.h"

#include <QPainter>

LearnMoreButton::LearnMoreButton(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCheckable(true);
}

void LearnMoreButton::setTitle(const QString& title, const QFont& font, const QString& imageName)
{
    clearData();
    m_normalImage = imageNamed_2(imageName);
    m_normalString = PCAttributedTitle{title, titleColor(), font, Qt::AlignLeft, false};
    setText(title);
    refreshAccessibleName();
    update();
    changeFrame();
}

void LearnMoreButton::changeFrame()
{
    const qreal width = OBLTextMeasure::width(m_normalString.text, m_normalString.font.value_or(font()))
                        + m_normalImage.width() + 3;
    QRectF frame(geometry());
    frame.setWidth(width);
    setGeometry(frame.toRect());
}

void LearnMoreButton::clearData()
{
    m_normalImage = QImage();
    m_normalString = PCAttributedTitle{};
}

void LearnMoreButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const qreal imageWidth = m_normalImage.width();
    drawButtonImage(painter, QRectF(0, 0, imageWidth, bounds.height()), m_normalImage, PCImageScaleNone);
    drawAttributedTitle(painter, bounds.adjusted(imageWidth + 3, 0, 0, 0), m_normalString, font());
}
