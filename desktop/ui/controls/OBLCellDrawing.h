#pragma once
// Drawing shared by the tables, their cells and the image-framed fields:
// three-part artwork, the row bands under a table's rows, and the height of
// a line of text.
#include "PCTextColours.h"

#include <QColor>
#include <QImage>
#include <QRectF>

class QFont;
class QPainter;

namespace OBLCellDrawing {

// The application's highlight colour: selected rows, chosen items, which
// show their words in white on it (the text blue, about 5.2:1).
inline QColor highlightColour() { return PCTextColours::blue(); }

// Bands of one row pitch each, from the band the clip's top falls in down
// past its bottom; a band whose middle lies in an odd pitch takes the second
// colour. The painter and the clip are in content coordinates (y down).
void drawRowBands(QPainter& painter, const QRectF& clip, qreal visibleLeft, qreal visibleWidth, qreal rowHeight,
                  qreal spacing, const QColor& first, const QColor& second);

// The height of one line of text in the font alone.
qreal textHeight(const QFont& font);

} // namespace OBLCellDrawing

class QTableView;
class QRect;

namespace OBLCellDrawing {

// Under a table's cells: the row bands (none when the first colour is
// invalid), then the highlight of the selected rows. With the clip at the
// table's left edge the highlight leaves out the given width on the left
// (the columns that show their own marks).
void drawTableBackground(QPainter& painter, const QTableView& table, const QRect& clip, const QColor& first,
                         const QColor& second, const QColor& highlight, qreal excludedWidth = 0);

} // namespace OBLCellDrawing
