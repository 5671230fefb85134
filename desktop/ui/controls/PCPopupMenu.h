#pragma once
// The application's context and choice menus. The one open now is
// remembered (not kept alive) so that anyone can close it before a modal
// window starts: closePopupMenu() closes it, and does nothing when none is
// open or the open one has gone.
#include <QMenu>

class PCPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit PCPopupMenu(QWidget* parent = nullptr);
    ~PCPopupMenu() override;

    static void closePopupMenu();
    // The menu of this class that is open now; null when none is.
    static PCPopupMenu* openMenu();
};
