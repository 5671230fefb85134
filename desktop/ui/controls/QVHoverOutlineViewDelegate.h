#pragma once
// What a page hears from its hover outline. Every operation is optional.
class QAbstractItemView;
class QEvent;
class QKeyEvent;
class QMenu;

class QVHoverOutlineViewDelegate
{
public:
    virtual ~QVHoverOutlineViewDelegate() = default;

    virtual QMenu* contextMenu(QAbstractItemView* outline, int row)
    {
        (void)outline;
        (void)row;
        return nullptr;
    }
    // False lets the outline handle the key itself.
    virtual bool keyDown(QAbstractItemView* outline, QKeyEvent* event)
    {
        (void)outline;
        (void)event;
        return false;
    }
    virtual void tableViewMouseMove(QAbstractItemView* outline, int row, const QEvent* event)
    {
        (void)outline;
        (void)row;
        (void)event;
    }
    virtual void tableViewMouseExit(QAbstractItemView* outline, int row, const QEvent* event)
    {
        (void)outline;
        (void)row;
        (void)event;
    }
    // True when the delegate handled the click (the outline then does nothing).
    virtual bool tableViewMouseDown(QAbstractItemView* outline, int row, int column, const QEvent* event)
    {
        (void)outline;
        (void)row;
        (void)column;
        (void)event;
        return false;
    }
};
