#include "QVTableView.h"

#include "QVTableViewDragDropDelegate.h"

#include <QDrag>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyleOptionViewItem>

#include <algorithm>

QVTableView::QVTableView(QWidget* parent) : PCHoverTableView(parent) {}

QVTableView::~QVTableView()
{
    m_dragDropDelegate = nullptr;
}

void QVTableView::mousePressEvent(QMouseEvent* event)
{
    m_lastPress.reset(event->clone());
    PCHoverTableView::mousePressEvent(event);
}

std::unique_ptr<QDrag> QVTableView::rowDrag(const QEvent* event)
{
    if (!model() || !selectionModel())
        return nullptr;
    QModelIndexList indexes;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    }
    if (indexes.isEmpty())
        return nullptr;
    QMimeData* data = model()->mimeData(indexes);
    if (!data)
        return nullptr;
    auto drag = std::make_unique<QDrag>(this);
    drag->setMimeData(data);
    if (m_dragDropDelegate) {
        QList<int> rows;
        QList<int> columns;
        for (const QModelIndex& index : indexes) {
            if (!rows.contains(index.row()))
                rows.append(index.row());
            if (!columns.contains(index.column()))
                columns.append(index.column());
        }
        std::sort(rows.begin(), rows.end());
        std::sort(columns.begin(), columns.end());
        QPoint offset;
        const QPixmap image = m_dragDropDelegate->dragImageForRowsWithIndexes(this, rows, columns, event, offset);
        setIsDragging(true);
        drag->setPixmap(image);
        drag->setHotSpot(offset);
    }
    return drag;
}

void QVTableView::startDrag(Qt::DropActions supportedActions)
{
    if (std::unique_ptr<QDrag> drag = rowDrag(m_lastPress.get())) {
        drag->exec(supportedActions, defaultDropAction() != Qt::IgnoreAction ? defaultDropAction() : Qt::CopyAction);
    }
    finishClick();
}

void QVTableView::showImageOnly(QStyleOptionViewItem& cell, const QImage& image)
{
    cell.state &= ~QStyle::State_Selected;
    cell.text.clear();
    cell.features &= ~QStyleOptionViewItem::HasDisplay;
    cell.features.setFlag(QStyleOptionViewItem::HasDecoration, !image.isNull());
    cell.icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    cell.decorationSize = image.size();
    cell.decorationAlignment = Qt::AlignCenter;
}
