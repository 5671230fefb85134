#pragma once
// What a page hears from its hover and sheet tables. Every operation is
// optional; the two whose mere presence changes what the table does say so
// through their answers...() functions.
class QEvent;
class QKeyEvent;
class QMenu;
class QObject;
class QAbstractItemView;

class PCSheetTableViewDelegate
{
public:
    virtual ~PCSheetTableViewDelegate() = default;

    // The menu for a right click on the row (-1: none); null shows nothing.
    virtual QMenu* contextMenu(QAbstractItemView* table, int row)
    {
        (void)table;
        (void)row;
        return nullptr;
    }
    // A key pressed in the table; what the answer means depends on the table.
    virtual bool keyDown(QAbstractItemView* table, QKeyEvent* event)
    {
        (void)table;
        (void)event;
        return false;
    }
    // Hover tables: the mouse is over, or has left, an unselected row. The
    // event is null when the table checked the mouse by itself.
    virtual void tableViewMouseMove(QAbstractItemView* table, int row, const QEvent* event)
    {
        (void)table;
        (void)row;
        (void)event;
    }
    virtual void tableViewMouseExit(QAbstractItemView* table, int row, const QEvent* event)
    {
        (void)table;
        (void)row;
        (void)event;
    }
    // Hover tables: a click in the "Indicator" column (the selection stays).
    virtual void tableViewMouseDown(QAbstractItemView* table, int row, int column)
    {
        (void)table;
        (void)row;
        (void)column;
    }
    // Hover tables: any other click, once the table has handled it.
    virtual bool answersGerenalMouseDown() const { return false; }
    virtual void tableViewGerenalMouseDown(QAbstractItemView* table, int row, int column, const QEvent* event)
    {
        (void)table;
        (void)row;
        (void)column;
        (void)event;
    }
    // Hover tables: select-all from a menu item, instead of the table's own.
    virtual bool answersTableSelectAll() const { return false; }
    virtual void tableSelectAll(QObject* menuItem) { (void)menuItem; }
};
