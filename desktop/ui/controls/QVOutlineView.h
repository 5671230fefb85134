#pragma once
// The navigation tree's outline: light grey throughout, no grid, and no
// disclosure triangles of its own (the name cell draws and hits its arrow).
#include "QVHoverOutlineView.h"

class QVOutlineView : public QVHoverOutlineView
{
    Q_OBJECT
public:
    explicit QVOutlineView(QWidget* parent = nullptr);

    static QColor backgroundColour() { return QColor(242, 242, 242); }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void drawBackground(QPainter& painter, const QRect& clip) override;
};
