#include "PCTextFieldCell.h"

#include "OBLCellDrawing.h"

QColor PCTextFieldCell::highlightColor()
{
    return OBLCellDrawing::highlightColour();
}

void PCTextFieldCell::horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const
{
    x = frame.x() + 4;
    width = frame.width() - 8;
}
