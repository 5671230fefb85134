#pragma once
// The text cell of the hover tables: 4 points in from each side, and a
// selected row's cell filled with the highlight colour under its text.
#include "OBLTextCell.h"

class PCTextFieldCell : public OBLTextCell
{
    Q_OBJECT
public:
    explicit PCTextFieldCell(QObject* parent = nullptr) : OBLTextCell(parent) {}

    static QColor highlightColor();

protected:
    bool fillsHighlight() const override { return true; }
    void horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const override;
};
