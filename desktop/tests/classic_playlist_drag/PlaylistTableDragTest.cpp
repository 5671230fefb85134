// The playlist table starts the drag of its chosen rows itself: its rows'
// model does not mark them draggable, so the item view's own handling took
// a press and a move for a new selection. A move past the drag distance
// from a chosen row hands the chosen rows to the data source; a short move
// or a press with Shift starts none; a press on a row not chosen chooses it
// and drags it alone.
#include "PCPlaylistTableView.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the rows a drag would carry and refuses them, so that no drag
// loop runs.
class RecordingSource : public PCPlaylistTableDataSource
{
public:
    bool tableViewWriteRowsWithIndexes(QAbstractItemView*, const QList<int>& rows, QMimeData&) override
    {
        written.append(rows);
        return false;
    }
    Qt::DropAction tableViewValidateDrop(QAbstractItemView*, const QDropEvent*, int) override { return Qt::IgnoreAction; }
    bool tableViewAcceptDrop(QAbstractItemView*, const QDropEvent*, int) override { return false; }

    QList<QList<int>> written;
};

void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, modifiers);
    QApplication::sendEvent(to, &event);
}

} // namespace

TEST(classicPlaylistTableDrag, aPressOnChosenRowsAndAMoveDragThem)
{
    const int distance = QApplication::startDragDistance();
    struct Case
    {
        const char* name;
        int pressedRow;
        Qt::KeyboardModifiers modifiers;
        int moved;
        QList<QList<int>> written;
    };
    const Case cases[] = {
        {"past the drag distance", 1, Qt::NoModifier, distance + 1, {{0, 1}}},
        {"short of it", 1, Qt::NoModifier, distance - 1, {}},
        {"with Shift", 1, Qt::ShiftModifier, distance + 1, {}},
        {"from a row not chosen", 2, Qt::NoModifier, distance + 1, {{2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(3, 2);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 2; ++column) {
                auto* item = new QStandardItem(QStringLiteral("song %1").arg(row));
                item->setDragEnabled(false);
                model.setItem(row, column, item);
            }
        PCPlaylistTableView table;
        RecordingSource source;
        table.setModel(&model);
        table.setSelectionMode(QAbstractItemView::ExtendedSelection);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setDataSource(&source);
        table.resize(400, 200);
        table.show();
        table.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

        QWidget* viewport = table.viewport();
        const QPoint pressed = table.visualRect(model.index(c.pressedRow, 0)).center();
        send(viewport, QEvent::MouseButtonPress, pressed, Qt::LeftButton, c.modifiers);
        send(viewport, QEvent::MouseMove, pressed + QPoint(0, c.moved), Qt::LeftButton, c.modifiers);
        send(viewport, QEvent::MouseButtonRelease, pressed + QPoint(0, c.moved), Qt::NoButton, c.modifiers);
        EXPECT_EQ(source.written, c.written);
    }
}
