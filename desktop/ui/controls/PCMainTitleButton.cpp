#include "PCMainTitleButton.h"

#include "NSImage_Utility.h"
#include "OBLTextMeasure.h"
#include "PCButtonGeometry.h"

#include <QPainter>

PCMainTitleButton::PCMainTitleButton(QWidget* parent)
    : PCTrackingButton(parent)
{
    setCheckable(true);
}

void PCMainTitleButton::setTitleColor(const QColor& normal, const QColor& highlight)
{
    m_normalColor = normal;
    m_highlightColor = highlight;
}

void PCMainTitleButton::setTitle(const QString& title, const QFont& font, int alignment)
{
    setText(title);
    refreshAccessibleName();
    m_titleFont = font;
    m_titleAlignment = alignment;
    const Qt::Alignment align = PCButtonGeometry::qtAlignment(alignment);
    m_checkedString = PCAttributedTitle{title, m_highlightColor.isValid() ? m_highlightColor : defaultHighlightColor(),
                                        font, align, false};
    m_normalString =
        PCAttributedTitle{title, m_normalColor.isValid() ? m_normalColor : QColor(Qt::white), font, align, false};
    m_disabelString = PCAttributedTitle{title, disabledColor(), font, align, false};
    m_hoverString = m_checkedString;
    m_cell.setAttributedTitle(isEnabled() ? m_normalString : m_disabelString);
    update();
    if (m_isAutoResize)
        resize(int(OBLTextMeasure::width(title, font)) + 10, height());
}

void PCMainTitleButton::setState(int state)
{
    setControlState(state);
    if (m_isNormal)
        return;
    if (state == 0)
        m_cell.setAttributedTitle(isEnabled() ? m_normalString : m_disabelString);
    else if (state == 1)
        m_cell.setAttributedTitle(m_checkedString);
    loadImage(state != 0);
}

void PCMainTitleButton::loadImage(bool selected)
{
    m_cell.setAlignment(Qt::AlignHCenter);
    const QImage line = selected ? imageNamed_2(QStringLiteral("mainButtonLine")) : QImage();
    m_cell.setLeftImage(line);
    m_cell.setMiddleImage(line);
    m_cell.setRightImage(line);
    repaint();
}

QRectF PCMainTitleButton::titleRect() const
{
    return PCButtonGeometry::mainTitleRect(OBLTextMeasure::width(m_normalString.text, m_titleFont), size(),
                                           m_titleAlignment);
}

bool PCMainTitleButton::isInTitle(const QPointF& point) const
{
    return titleRect().contains(point);
}

bool PCMainTitleButton::acceptsPress(const QPointF& point) const
{
    return isInTitle(point);
}

void PCMainTitleButton::buttonEvent(PCButtonEvent event)
{
    if (event != PCButtonEvent::Enable && event != PCButtonEvent::Disable)
        return;
    if (!isEnabled())
        m_cell.setAttributedTitle(m_disabelString);
    else
        m_cell.setAttributedTitle(controlState() == 1 ? m_checkedString : m_normalString);
    update();
}

void PCMainTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_cell.drawWithFrame(painter, rect(), font());
}
