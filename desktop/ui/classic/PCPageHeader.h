#pragma once
// What the older window's tab pages (Home, More, Music, Gallery) build the
// same way: a white band of mode buttons over the page's body, the buttons
// sized to their titles, the pop-up menus hung below a header button, and
// the search handed to the page's active view. Main thread.
#include <QPointer>
#include <QString>

#include <initializer_list>
#include <memory>

class PCBackgroundView;
class PCMediaViewController;
class PCMenuViewController;
class PCPopupWindow;
class PCPopupWindowDelegate;
class PCTitleButton;
class QFont;
class QWidget;

namespace PCPageHeader {

QFont systemFont(qreal size, bool bold = false);

struct PageView {
    std::unique_ptr<QWidget> view;
    PCBackgroundView* header = nullptr;
    QWidget* body = nullptr;
};
// A page's view: the white header band, headerHeight high, over a body that
// takes the rest.
PageView makePageView(int headerHeight);

// A mode button titled in the bold 12-point system font and as wide as the
// title needs, at least 100 points.
void fitTitle(PCTitleButton* button, const QString& title);
// The buttons in a row, 20 points from the left and apart; the x after the
// last one and its gap.
int placeInRow(std::initializer_list<PCTitleButton*> buttons);

// Hangs the content below the anchor's middle in a pop-up of the page's
// window, in place of the one held (closed without telling its delegate),
// and runs it.
void popupMenu(QWidget* page, QWidget* anchor, QWidget* content, QPointer<PCPopupWindow>& held,
               PCPopupWindowDelegate* delegate);
// A pop-up went. When it is the held one (or none is held) the menu's view
// comes back to its controller before the window deletes it, and the
// answer is true: the page's menu is down.
bool menuDismissed(PCPopupWindow* window, const QPointer<PCPopupWindow>& held, PCMenuViewController* menu);

// The active view searches for the text, or ends its search on none.
void searchActive(PCMediaViewController* active, const QString& text);

} // namespace PCPageHeader
