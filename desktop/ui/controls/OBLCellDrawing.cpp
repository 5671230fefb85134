#include "OBLCellDrawing.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <cmath>

namespace OBLCellDrawing {

void drawRowBands(QPainter& painter, const QRectF& clip, qreal visibleLeft, qreal visibleWidth, qreal rowHeight,
                  qreal spacing, const QColor& first, const QColor& second)
{
    // The pitch is taken in single precision, as the rows are laid out.
    const float pitch = float(rowHeight + spacing);
    if (pitch <= 0)
        return;
    qreal top = qreal(std::trunc(float(clip.top()) / pitch) * pitch);
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    for (; top < clip.bottom(); top += pitch) {
        const QRectF band = QRectF(visibleLeft, top, visibleWidth, pitch - spacing).intersected(clip);
        const bool odd = long(std::trunc((top + pitch / 2) / pitch)) % 2 != 0;
        painter.fillRect(band, odd ? second : first);
    }
    painter.restore();
}

qreal textHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

void drawTableBackground(QPainter& painter, const QTableView& table, const QRect& clip, const QColor& first,
                         const QColor& second, const QColor& highlight, qreal excludedWidth)
{
    // Bands and highlight are laid out in the table's own coordinates, as
    // if nothing were scrolled; the viewport shows a window of them.
    const QPointF offset(table.horizontalScrollBar()->value(), table.verticalScrollBar()->value());
    const QRectF content = QRectF(clip).translated(offset);
    const QRectF visible = QRectF(table.viewport()->rect()).translated(offset);
    painter.save();
    painter.translate(-offset);
    if (first.isValid())
        drawRowBands(painter, content, visible.left(), visible.width(), table.verticalHeader()->defaultSectionSize(),
                     0, first, second.isValid() ? second : first);
    QRectF highlightClip = content;
    if (excludedWidth > 0 && qFuzzyIsNull(content.left()))
        highlightClip.setLeft(highlightClip.left() + excludedWidth);
    const QItemSelectionModel* selection = table.selectionModel();
    const int rows = table.model() ? table.model()->rowCount(table.rootIndex()) : 0;
    if (selection && rows > 0) {
        int row = table.rowAt(clip.top());
        if (row < 0)
            row = 0;
        for (; row < rows; ++row) {
            const int y = table.rowViewportPosition(row);
            if (y > clip.bottom())
                break;
            if (table.isRowHidden(row) || !selection->rowIntersectsSelection(row, table.rootIndex()))
                continue;
            const QRectF rowRect(visible.left(), y + offset.y(), visible.width(), table.rowHeight(row));
            painter.fillRect(rowRect.intersected(highlightClip), highlight);
        }
    }
    painter.restore();
}

} // namespace OBLCellDrawing
