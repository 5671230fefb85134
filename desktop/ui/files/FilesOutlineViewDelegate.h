#pragma once
// What the Files outline hands its owner: every key press (the owner
// answers whether it took it) and the context-menu click on a row (-1 below
// the rows), after the outline has fixed the selection.
class FilesOutlineView;
class QKeyEvent;
class QMenu;

class FilesOutlineViewDelegate
{
public:
    virtual ~FilesOutlineViewDelegate() = default;
    virtual bool keyDown(FilesOutlineView* outline, QKeyEvent* event) = 0;
    virtual QMenu* contextMenu(FilesOutlineView* outline, int row) = 0;
};
