#pragma once
// What the table tests share: a small model whose columns carry
// identifiers, a delegate that writes down what it hears, and mouse events
// sent straight to a view's viewport.
#include "PCHoverTableView.h"
#include "PCSheetTableViewDelegate.h"
#include "QVHoverOutlineViewDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStringList>
#include <QTest>

#include <memory>

namespace tablestest {

// Rows of "r<row>c<column>" under columns named by the identifiers.
inline std::unique_ptr<QStandardItemModel> tableModel(int rows, const QStringList& identifiers)
{
    auto model = std::make_unique<QStandardItemModel>(rows, identifiers.size());
    for (int column = 0; column < identifiers.size(); ++column) {
        model->setHeaderData(column, Qt::Horizontal, identifiers[column], PCHoverTableView::columnIdentifierRole);
        for (int row = 0; row < rows; ++row)
            model->setItem(row, column, new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
    }
    return model;
}

// Rows 20 pixels high, columns of the given widths, no header.
inline void layOut(QTableView& table, const QList<int>& widths, QSize size = {300, 200})
{
    table.horizontalHeader()->hide();
    table.horizontalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setDefaultSectionSize(20);
    for (int column = 0; column < widths.size(); ++column)
        table.setColumnWidth(column, widths[column]);
    table.setFrameShape(QFrame::NoFrame);
    table.resize(size);
}

// Away from every window, so that a table checking the mouse by itself
// (when it is shown, resized or scrolled) finds it outside.
inline void parkCursor()
{
    QCursor::setPos(4000, 4000);
}

inline void moveTo(QAbstractItemView& view, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QWidget* viewport = view.viewport();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

inline void leave(QAbstractItemView& view)
{
    QEvent leaving(QEvent::Leave);
    QApplication::sendEvent(view.viewport(), &leaving);
}

inline void key(QWidget& widget, Qt::Key which)
{
    QKeyEvent press(QEvent::KeyPress, which, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

// Writes down every call as a short line, in order.
class RecordingDelegate : public PCSheetTableViewDelegate, public QVHoverOutlineViewDelegate
{
public:
    QStringList heard;
    bool general = false;
    bool selectAllTaken = false;
    bool keyAnswer = false;
    bool mouseDownAnswer = false;
    QMenu* menu = nullptr;
    // What the selection held when the general click arrived.
    int selectedWhenGeneral = -1;

    QMenu* contextMenu(QAbstractItemView*, int row) override
    {
        heard << QStringLiteral("menu %1").arg(row);
        return menu;
    }
    bool keyDown(QAbstractItemView*, QKeyEvent* event) override
    {
        heard << QStringLiteral("key %1").arg(QKeySequence(event->key()).toString());
        return keyAnswer;
    }
    void tableViewMouseMove(QAbstractItemView*, int row, const QEvent*) override
    {
        heard << QStringLiteral("move %1").arg(row);
    }
    void tableViewMouseExit(QAbstractItemView*, int row, const QEvent*) override
    {
        heard << QStringLiteral("exit %1").arg(row);
    }
    void tableViewMouseDown(QAbstractItemView*, int row, int column) override
    {
        heard << QStringLiteral("indicator %1 %2").arg(row).arg(column);
    }
    bool answersGerenalMouseDown() const override { return general; }
    void tableViewGerenalMouseDown(QAbstractItemView* table, int row, int column, const QEvent*) override
    {
        selectedWhenGeneral = table->selectionModel()->selectedRows().size();
        heard << QStringLiteral("general %1 %2").arg(row).arg(column);
    }
    bool answersTableSelectAll() const override { return selectAllTaken; }
    void tableSelectAll(QObject*) override { heard << QStringLiteral("selectAll"); }
    bool tableViewMouseDown(QAbstractItemView*, int row, int column, const QEvent*) override
    {
        heard << QStringLiteral("down %1 %2").arg(row).arg(column);
        return mouseDownAnswer;
    }
};

} // namespace tablestest
