#include "PCPlaylistTableView.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

const QString PCPlaylistTableView::movedRowsType = QStringLiteral("application/x-orbilo-moved-rows");

PCPlaylistTableView::PCPlaylistTableView(QWidget* parent) : PCHoverTableView(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

PCPlaylistTableView::~PCPlaylistTableView() = default;

QImage PCPlaylistTableView::dragImageForRowsWithIndexes(const QList<int>& rows, const QList<int>& tableColumns,
                                                        const QEvent* event, QPoint& offset)
{
    if (rows.size() < 2) {
        if (rows.isEmpty() || !model())
            return {};
        // The row as it is drawn.
        const QRect rect = visualRect(model()->index(rows.first(), 0)).united(
            visualRect(model()->index(rows.first(), model()->columnCount() - 1)));
        return viewport()->grab(rect).toImage();
    }
    // Without the page's picture a drag of several rows shows none.
    if (!m_playlistTableDelegate)
        return {};
    return m_playlistTableDelegate->playlistDragImageForRowsWithIndexes(rows, tableColumns, event, offset);
}

int PCPlaylistTableView::dropRowAt(QPoint viewportPoint) const
{
    const int row = rowAt(viewportPoint.y());
    if (row < 0)
        return model() ? model()->rowCount() : 0;
    const QRect rect = visualRect(model()->index(row, 0));
    return viewportPoint.y() > rect.center().y() ? row + 1 : row;
}

// The rows' model does not mark them draggable, so the item view's own
// handling would take a press on a chosen row and a move for a new
// selection: the table starts the drag of the chosen rows itself.
void PCPlaylistTableView::mousePressEvent(QMouseEvent* event)
{
    PCHoverTableView::mousePressEvent(event);
    m_dragStart.reset();
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        && index.isValid() && selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent())
        && columnIdentifier(index.column()) != QLatin1String("Indicator"))
        m_dragStart = at;
}

void PCPlaylistTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragStart && (event->buttons() & Qt::LeftButton)) {
        if ((event->position().toPoint() - *m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragStart.reset();
            startDrag(Qt::MoveAction);
        }
        return;
    }
    PCHoverTableView::mouseMoveEvent(event);
}

void PCPlaylistTableView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragStart.reset();
    PCHoverTableView::mouseReleaseEvent(event);
}

void PCPlaylistTableView::startDrag(Qt::DropActions)
{
    QList<int> rows;
    if (selectionModel()) {
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() || !m_dataSource) {
        finishClick();
        return;
    }
    auto data = std::make_unique<QMimeData>();
    if (!m_dataSource->tableViewWriteRowsWithIndexes(this, rows, *data)) {
        finishClick();
        return;
    }
    setIsDragging(true);
    QList<int> columns;
    for (int column = 0; model() && column < model()->columnCount(); ++column)
        columns.append(column);
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    QMouseEvent pressed(QEvent::MouseButtonPress, at, viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QPoint offset;
    const QImage image = dragImageForRowsWithIndexes(rows, columns, &pressed, offset);
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    if (!image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(offset);
    }
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    finishClick();
}

void PCPlaylistTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(movedRowsType) && event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void PCPlaylistTableView::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action = m_dataSource
                                      ? m_dataSource->tableViewValidateDrop(this, event, dropRowAt(event->position().toPoint()))
                                      : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void PCPlaylistTableView::dropEvent(QDropEvent* event)
{
    if (m_dataSource && m_dataSource->tableViewAcceptDrop(this, event, dropRowAt(event->position().toPoint()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}
