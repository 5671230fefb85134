#include "PCHyperlinkButtonCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

PCHyperlinkButtonCell::PCHyperlinkButtonCell()
{
    customizeButtonCell();
}

void PCHyperlinkButtonCell::customizeButtonCell()
{
    m_textColor = defaultTextColor();
    m_font = QFont();
    static constexpr int sizes[] = {13, 11, 9};
    m_font.setPixelSize(sizes[m_controlSize]);
}

void PCHyperlinkButtonCell::setControlSize(ControlSize size)
{
    m_controlSize = size;
    customizeButtonCell();
}

PCAttributedTitle PCHyperlinkButtonCell::linkAttributes() const
{
    return PCAttributedTitle{QString(), m_textColor, m_font, m_alignment, true};
}

QFont PCHyperlinkButtonCell::underlinedFont() const
{
    QFont font = m_font;
    font.setUnderline(true);
    return font;
}

QStringList PCHyperlinkButtonCell::visibleLines(const QString& title, const QRectF& frame) const
{
    const QFont font = underlinedFont();
    const QFontMetricsF metrics(font);
    QTextLayout layout(title, font);
    QTextOption option(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    qreal bottom = metrics.height();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(frame.width());
        // The last line with room takes the rest of the title, cut at its tail.
        if (bottom + metrics.height() > frame.height()) {
            lines << metrics.elidedText(title.mid(line.textStart()), Qt::ElideRight, frame.width());
            break;
        }
        lines << title.mid(line.textStart(), line.textLength()).trimmed();
        bottom += metrics.height();
    }
    layout.endLayout();
    return lines;
}

QRectF PCHyperlinkButtonCell::drawTitle(QPainter& painter, const QString& title, const QRectF& frame) const
{
    const QFont font = underlinedFont();
    const qreal lineHeight = QFontMetricsF(font).height();
    painter.save();
    painter.setFont(font);
    painter.setPen(m_textColor);
    qreal top = frame.top();
    for (const QString& line : visibleLines(title, frame)) {
        painter.drawText(QRectF(frame.left(), top, frame.width(), lineHeight), int(m_alignment) | Qt::TextSingleLine,
                         line);
        top += lineHeight;
    }
    painter.restore();
    return frame;
}
