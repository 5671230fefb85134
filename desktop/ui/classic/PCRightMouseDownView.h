#pragma once
// A view whose right clicks belong to the list or contents view around it:
// the press goes to the nearest enclosing "PCMusicListView" or
// "PCContentView" (at most ten levels up), which shows the menu of the item
// the click is on. Without such a view the click goes nowhere.
#include <QWidget>

class QMouseEvent;

class PCRightMouseDownView : public QWidget
{
    Q_OBJECT
public:
    explicit PCRightMouseDownView(QWidget* parent = nullptr);

    // The rule every right-click-passing view of the tree follows: the press
    // is re-sent, in the receiver's coordinates, to the enclosing list or
    // contents view. Whether one was found.
    static bool passRightMouseDown(QWidget* source, const QMouseEvent* event);
    // The receiver the press would go to, or null.
    static QWidget* rightMouseDownReceiver(QWidget* source);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
