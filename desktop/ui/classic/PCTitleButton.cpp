#include "PCTitleButton.h"

#include "OBLTextMeasure.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

Qt::Alignment textAlignment(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

PCTitleButton::PCTitleButton(QWidget* parent) : PCTrackingButton(parent)
{
    setCheckable(true);
    setMouseTracking(true);
    // A click's new state shows as setState would show it.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (m_isNormal)
            return;
        m_shown = checked ? m_checkedString : m_normalString;
        update();
    });
}

void PCTitleButton::setTitleColor(const QColor& normal, const QColor& highlight)
{
    m_normalColor = normal;
    m_highlightColor = highlight;
}

void PCTitleButton::setTitle(const QString& text, const QFont& font, int alignment)
{
    m_titleFont = font;
    m_titleAlignment = alignment;
    const Qt::Alignment align = textAlignment(alignment);
    m_checkedString = PCAttributedTitle{
        text, m_highlightColor.isValid() ? m_highlightColor : defaultHighlightColor(), font, align, false};
    m_normalString =
        PCAttributedTitle{text, m_normalColor.isValid() ? m_normalColor : defaultNormalColor(), font, align, false};
    m_hoverString = m_checkedString;
    setText(text);
    m_shown = m_normalString;
    update();
    if (m_isAutoResize)
        resize(int(OBLTextMeasure::width(text, font)) + 10, height());
}

void PCTitleButton::setState(int state)
{
    setControlState(state);
    if (m_isNormal)
        return;
    if (state == 0)
        m_shown = m_normalString;
    else if (state == 1)
        m_shown = m_checkedString;
    update();
}

QRectF PCTitleButton::titleRect() const
{
    const qreal textWidth = OBLTextMeasure::width(m_normalString.text, m_titleFont);
    const qreal frameWidth = width();
    const qreal frameHeight = height();
    switch (m_titleAlignment) {
    case 1:
        return QRectF(frameWidth - textWidth, 0, textWidth, frameHeight);
    case 2:
        return QRectF((frameWidth - textWidth) * 0.5, 0, textWidth, frameHeight);
    default:
        return QRectF(0, 0, textWidth + 10, frameHeight);
    }
}

bool PCTitleButton::acceptsPress(const QPointF& point) const
{
    return isInTitle(point);
}

void PCTitleButton::showRest()
{
    m_shown = (m_isNormal || controlState() == 0) ? m_normalString
              : controlState() == 1               ? m_checkedString
                                                  : m_shown;
    update();
}

void PCTitleButton::showPointer(const QPointF& point)
{
    if (isInTitle(point)) {
        m_shown = m_hoverString;
        update();
        return;
    }
    showRest();
}

void PCTitleButton::enterEvent(QEnterEvent* event)
{
    showPointer(event->position());
    PCTrackingButton::enterEvent(event);
}

void PCTitleButton::mouseMoveEvent(QMouseEvent* event)
{
    showPointer(event->position());
    PCTrackingButton::mouseMoveEvent(event);
}

void PCTitleButton::leaveEvent(QEvent* event)
{
    showRest();
    PCTrackingButton::leaveEvent(event);
}

void PCTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawAttributedTitle(painter, QRectF(rect()), m_shown, font());
}
