#include "QVHoverOutlineView.h"

#include "OBLWaterfallForwarding.h"
#include "PCLogControl.h"
#include "QVHoverOutlineViewDelegate.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

QVHoverOutlineView::QVHoverOutlineView(QWidget* parent) : QTreeView(parent)
{
    setMouseTracking(true);
    setHeaderHidden(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::HighlightedText, palette().color(QPalette::Text));
    setPalette(colours);
}

int QVHoverOutlineView::rowAt(int y) const
{
    const QModelIndex index = indexAt(QPoint(0, y));
    return index.isValid() ? rowOf(index) : -1;
}

QModelIndex QVHoverOutlineView::indexOfRow(int row) const
{
    if (!model() || row < 0)
        return {};
    QModelIndex index = model()->index(0, 0, rootIndex());
    for (int at = 0; index.isValid() && at < row; ++at)
        index = indexBelow(index);
    return index;
}

int QVHoverOutlineView::rowOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    int row = 0;
    for (QModelIndex above = indexAbove(index.siblingAtColumn(0)); above.isValid(); above = indexAbove(above))
        ++row;
    return row;
}

bool QVHoverOutlineView::rowSelected(int row) const
{
    const QModelIndex index = indexOfRow(row);
    return index.isValid() && selectionModel() && selectionModel()->isSelected(index);
}

void QVHoverOutlineView::redisplayRow(int row)
{
    const QRect rect = visualRect(indexOfRow(row));
    viewport()->update(0, rect.y(), viewport()->width(), rect.height());
}

void QVHoverOutlineView::updateTrackingAreas()
{
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(at))
        mouseMoved(nullptr, at);
    else
        mouseExited(nullptr);
}

bool QVHoverOutlineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        mouseExited(event);
    else if (event->type() == QEvent::Enter)
        mouseMoved(nullptr, viewport()->mapFromGlobal(QCursor::pos()));
    return QTreeView::viewportEvent(event);
}

void QVHoverOutlineView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        mouseMoved(event, event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

void QVHoverOutlineView::mouseMoved(const QEvent* event, QPoint at)
{
    apply(m_hover.mouseMoved(rowAt(at.y()), [this](int row) { return rowSelected(row); }), event);
}

void QVHoverOutlineView::mouseExited(const QEvent* event)
{
    apply(m_hover.mouseExited([this](int row) { return rowSelected(row); }), event);
}

void QVHoverOutlineView::apply(const OBLHoverRows::Step& step, const QEvent* event)
{
    if (step.exited >= 0 && m_hoverdelegate)
        m_hoverdelegate->tableViewMouseExit(this, step.exited, event);
    if (step.moved >= 0 && m_hoverdelegate)
        m_hoverdelegate->tableViewMouseMove(this, step.moved, event);
    for (int row : step.redisplay)
        redisplayRow(row);
}

void QVHoverOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    if (row < 0) {
        event->accept();
        return;
    }
    const int column = header()->logicalIndexAt(at.x());
    if (m_hoverdelegate && m_hoverdelegate->tableViewMouseDown(this, row, column, event)) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void QVHoverOutlineView::wheelEvent(QWheelEvent* event)
{
    mouseExited(event);
    if (OBLWaterfallForwarding::forwardWheel(this, event))
        return;
    QTreeView::wheelEvent(event);
}

void QVHoverOutlineView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        PCLogControl::outputLog("don't support (left, up, right, down) keyboard");
        event->accept();
        return;
    default:
        break;
    }
    if (m_hoverdelegate && m_hoverdelegate->keyDown(this, event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void QVHoverOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = m_hoverdelegate ? m_hoverdelegate->contextMenu(this, rowAt(event->pos().y())) : nullptr;
    if (menu)
        menu->popup(event->globalPos());
    event->accept();
}

void QVHoverOutlineView::drawBackground(QPainter& painter, const QRect& clip)
{
    painter.fillRect(clip, Qt::white);
    if (!model() || !selectionModel())
        return;
    for (QModelIndex index = indexAt(QPoint(0, clip.top())); index.isValid(); index = indexBelow(index)) {
        const QRect rect = visualRect(index);
        if (rect.top() > clip.bottom())
            break;
        if (selectionModel()->isSelected(index))
            painter.fillRect(QRect(0, rect.y(), viewport()->width(), rect.height()).intersected(clip), highlightColor());
    }
}

void QVHoverOutlineView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        drawBackground(painter, event->rect());
    }
    QTreeView::paintEvent(event);
}

void QVHoverOutlineView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    updateTrackingAreas();
}
