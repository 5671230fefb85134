#pragma once
// Gives a QVTableView its row drag image; without one the table drags no image.
#include <QList>
#include <QPixmap>
#include <QPoint>

class QEvent;
class QVTableView;

class QVTableViewDragDropDelegate
{
public:
    virtual ~QVTableViewDragDropDelegate() = default;
    // The offset (the hot spot within the image) may be changed.
    virtual QPixmap dragImageForRowsWithIndexes(QVTableView* table, const QList<int>& rows,
                                                const QList<int>& tableColumns, const QEvent* event,
                                                QPoint& offset) = 0;
};
