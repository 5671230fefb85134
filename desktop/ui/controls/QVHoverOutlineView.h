#pragma once
// The navigation column's outline: reports the unselected row under the
// mouse, clicks, context menus and keys to its delegate; the arrow keys do
// nothing; a click below the last row does nothing at all. Inside a
// waterfall view it hands the scroll wheel to the waterfall.
#include "OBLHoverRows.h"

#include <QTreeView>

class QVHoverOutlineViewDelegate;

class QVHoverOutlineView : public QTreeView
{
    Q_OBJECT
public:
    explicit QVHoverOutlineView(QWidget* parent = nullptr);

    QVHoverOutlineViewDelegate* hoverdelegate() const { return m_hoverdelegate; }
    void setHoverDelegate(QVHoverOutlineViewDelegate* delegate) { m_hoverdelegate = delegate; }

    int hoverRowIndex() const { return m_hover.hoverRowIndex(); }
    void setHoverRowIndex(int row) { m_hover.setHoverRowIndex(row); }

    static QColor highlightColor() { return QColor(242, 242, 242); }

    // The visible row at a viewport height (-1: none), the index of a row,
    // and the row of an index, counted over the expanded items.
    int rowAt(int y) const;
    QModelIndex indexOfRow(int row) const;
    int rowOf(const QModelIndex& index) const;

    void updateTrackingAreas();

protected:
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    // Under the rows: white bands and the selection colour.
    virtual void drawBackground(QPainter& painter, const QRect& clip);

private:
    void mouseMoved(const QEvent* event, QPoint at);
    void mouseExited(const QEvent* event);
    void apply(const OBLHoverRows::Step& step, const QEvent* event);
    bool rowSelected(int row) const;
    void redisplayRow(int row);

    QVHoverOutlineViewDelegate* m_hoverdelegate = nullptr;
    OBLHoverRows m_hover;
};
