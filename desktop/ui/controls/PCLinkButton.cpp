#include "PCLinkButton.h"

#include "OBLTextMeasure.h"
#include "PCButtonGeometry.h"

#include <QFontMetricsF>
#include <QPainter>

PCLinkButton::PCLinkButton(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PCLinkButton::setTitle(const QString& title, const QFont& font, const QColor& titleColor)
{
    clearData();
    m_titleFont = font;
    m_titleColor = titleColor;
    setText(title);
    refreshAccessibleName();
    m_normalString = linkAttributes();
    m_normalString.text = title;
    update();
    changeFrame();
}

PCAttributedTitle PCLinkButton::linkAttributes() const
{
    return PCAttributedTitle{QString(), m_titleColor.isValid() ? m_titleColor : systemBlue(), m_titleFont,
                             PCButtonGeometry::qtAlignment(m_alignment), true};
}

void PCLinkButton::changeFrame()
{
    const qreal titleWidth = OBLTextMeasure::width(m_normalString.text, m_titleFont);
    setGeometry(PCButtonGeometry::linkFrame(QRectF(geometry()), titleWidth, m_alignment).toRect());
}

void PCLinkButton::clearData()
{
    m_titleColor = QColor();
    m_titleFont = font();
    m_normalString = PCAttributedTitle{};
}

QSize PCLinkButton::sizeHint() const
{
    return QSize(int(OBLTextMeasure::width(m_normalString.text, m_titleFont)) + 3,
                 int(QFontMetricsF(m_titleFont).height()) + 2);
}

void PCLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawAttributedTitle(painter, rect(), m_normalString, font());
}
