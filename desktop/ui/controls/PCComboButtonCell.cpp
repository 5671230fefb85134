#include "PCComboButtonCell.h"

#include "NSImage_Utility.h"
#include "OBLTextMeasure.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

PCComboButtonCell::PCComboButtonCell()
    : m_leftImage(imageNamed_2(QStringLiteral("bg_combo_left"))),
      m_middleImage(imageNamed_2(QStringLiteral("bg_combo_middle"))),
      m_rightImage(imageNamed_2(QStringLiteral("bg_combo_right"))),
      m_image(imageNamed_2(QStringLiteral("icon_combo_drop")))
{
}

QRectF PCComboButtonCell::titleRectForBounds(const QRectF& bounds, const QString& title, const QFont& font) const
{
    const qreal height = QFontMetricsF(font).boundingRect(title.isEmpty() ? QStringLiteral(" ") : title).height();
    return {bounds.x() + 9, bounds.y() + (bounds.height() - height) * 0.5, bounds.width() - 30, height};
}

QRectF PCComboButtonCell::imageRectForBounds(const QRectF& bounds) const
{
    // The arrow's place right of the title, 8 further left.
    const QSizeF size = m_image.size();
    return {bounds.right() - size.width() - 8, bounds.y() + (bounds.height() - size.height()) / 2, size.width(),
            size.height()};
}

void PCComboButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame, const QString& title,
                                      const QFont& font) const
{
    const qreal leftWidth = m_leftImage.isNull() ? 0 : m_leftImage.width();
    const qreal rightWidth = m_rightImage.isNull() ? 0 : m_rightImage.width();
    if (!m_leftImage.isNull())
        painter.drawImage(QRectF(frame.x(), frame.y(), leftWidth, frame.height()), m_leftImage);
    if (!m_middleImage.isNull())
        painter.drawImage(QRectF(frame.x() + leftWidth, frame.y(), frame.width() - leftWidth - rightWidth,
                                 frame.height()),
                          m_middleImage);
    if (!m_rightImage.isNull())
        painter.drawImage(QRectF(frame.right() - rightWidth, frame.y(), rightWidth, frame.height()), m_rightImage);
    if (!m_image.isNull())
        painter.drawImage(imageRectForBounds(frame), m_image);
    if (title.isEmpty())
        return;
    const QRectF titleRect = titleRectForBounds(frame, title, font);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(title, Qt::ElideRight, titleRect.width()));
}

QFont PCComboButtonCell::attributesFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

QRectF PCComboButtonCell::expansionFrameWithFrame(const QRectF& frame, const QString& stringValue)
{
    const QFont font = attributesFont();
    const qreal textWidth = OBLTextMeasure::width(stringValue, font);
    if (frame.width() >= textWidth)
        return {};
    const qreal textHeight = QFontMetricsF(font).height();
    return {frame.x() + frame.width() * 0.5 - textWidth * 0.5, frame.y() - textHeight, textWidth + 8, textHeight};
}
