#include "PCButtonCell.h"

#include "NSImage_Utility.h"

#include <QFontMetricsF>
#include <QPainter>

void drawThreePartImage(QPainter& painter, const QRectF& frame, const QImage& left, const QImage& middle,
                        const QImage& right)
{
    const qreal leftWidth = left.isNull() ? 0 : qMin<qreal>(left.width(), frame.width());
    const qreal rightWidth = right.isNull() ? 0 : qMin<qreal>(right.width(), frame.width() - leftWidth);
    if (!left.isNull())
        painter.drawImage(QRectF(frame.left(), frame.top(), leftWidth, frame.height()), left);
    if (!middle.isNull() && frame.width() > leftWidth + rightWidth)
        painter.drawImage(QRectF(frame.left() + leftWidth, frame.top(), frame.width() - leftWidth - rightWidth,
                                 frame.height()),
                          middle);
    if (!right.isNull())
        painter.drawImage(QRectF(frame.right() - rightWidth, frame.top(), rightWidth, frame.height()), right);
}

void drawButtonImage(QPainter& painter, const QRectF& bounds, const QImage& image, PCImageScaling scaling)
{
    if (image.isNull())
        return;
    QSizeF size = image.size();
    if (scaling == PCImageScaleAxesIndependently) {
        size = bounds.size();
    } else if (scaling == PCImageScaleProportionallyDown
               && (size.width() > bounds.width() || size.height() > bounds.height())) {
        size = scaledSizeToFitSize(size, bounds.size());
    }
    QRectF target(QPointF(), size);
    target.moveCenter(bounds.center());
    painter.drawImage(target, image);
}

void drawAttributedTitle(QPainter& painter, const QRectF& rect, const PCAttributedTitle& title,
                         const QFont& controlFont)
{
    if (title.isEmpty())
        return;
    QFont font = title.font.value_or(controlFont);
    font.setUnderline(title.underline);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(title.text, Qt::ElideRight, rect.width());
    painter.save();
    painter.setFont(font);
    painter.setPen(title.colour.isValid() ? title.colour : QColor(Qt::black));
    painter.drawText(rect, int(title.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    painter.restore();
}

PCButtonCell::PCButtonCell()
    : PCButtonCell(QStringLiteral("btn_normal_left"), QStringLiteral("btn_normal_middle"),
                   QStringLiteral("btn_normal_right"), true)
{
}

PCButtonCell::PCButtonCell(const QString& left, const QString& middle, const QString& right, bool drawsImage)
    : m_drawsImage(drawsImage)
{
    setSlices(left, middle, right);
}

void PCButtonCell::setSlices(const QString& left, const QString& middle, const QString& right)
{
    m_leftImage = imageNamed_2(left);
    m_middleImage = imageNamed_2(middle);
    m_rightImage = imageNamed_2(right);
}

PCAttributedTitle PCButtonCell::attributes(const QString& text)
{
    return PCAttributedTitle{text, QColor(Qt::black), std::nullopt, Qt::AlignHCenter, false};
}

void PCButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame, const QFont& controlFont) const
{
    drawThreePartImage(painter, frame, m_leftImage, m_middleImage, m_rightImage);
    if (m_drawsImage)
        drawButtonImage(painter, frame, m_image, m_imageScaling);
    PCAttributedTitle title = m_title;
    title.alignment = m_alignment;
    drawAttributedTitle(painter, frame, title, controlFont);
}

PCCommonButtonCell::PCCommonButtonCell()
    : PCButtonCell(QStringLiteral("btn-left-disable"), QStringLiteral("btn-center-disable"),
                   QStringLiteral("btn-right-disable"), false)
{
}

PCHoverCommonButtonCell::PCHoverCommonButtonCell()
    : PCButtonCell(QStringLiteral("btn-left-normal"), QStringLiteral("btn-center-normal"),
                   QStringLiteral("btn-right-normal"), false)
{
}
