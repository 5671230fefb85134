#pragma once
// A right-aligned text cell drawn 17 points further left, filled with the
// highlight colour when its row is selected; it takes the mouse itself while
// not selected, and offers no expansion.
#include "OBLTextCell.h"

class RightAlignmentCell : public OBLTextCell
{
    Q_OBJECT
public:
    explicit RightAlignmentCell(QObject* parent = nullptr);

    QRectF expansionFrameWithFrame(const QRectF&, const QModelIndex&) const override { return {}; }
    OBLTextAttributes attributes(const QColor& colour) const override;
    int hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                        bool highlighted) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool fillsHighlight() const override { return true; }
    void horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const override;
};
