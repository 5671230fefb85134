#pragma once
// The custom menus shown from inside a modal window. The open one is
// remembered apart from PCPopupMenu's, so that each class closes only its
// own. A menu runs inside a running dialog as it is, so the dialog's loop
// goes on around it.
#include <QMenu>

class PCModalPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit PCModalPopupMenu(QWidget* parent = nullptr);
    ~PCModalPopupMenu() override;

    static void closePopupMenu();
    // The menu of this class that is open now; null when none is.
    static PCModalPopupMenu* openMenu();
};
