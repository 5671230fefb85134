#pragma once
// Custom items on any menu: each item is a widget action drawn by a
// PCPopupMenuView. Callers connect the returned action's triggered() (and
// set its data) themselves, then lay the menu out after the last item.
// Actions without a view (separators) are skipped by all of these.
#include <QString>

class PCPopupMenuView;
class QAction;
class QFont;
class QMenu;
class QWidgetAction;

namespace CustomMenu {

// Null when there is no menu.
QWidgetAction* addCustomItemWithTitle(QMenu* menu, const QString& title, const QString& keyEquivalent,
                                      bool isSelected);
QWidgetAction* addCustomItemWithTitle(QMenu* menu, const QString& title, const QFont& font,
                                      const QString& keyEquivalent, bool isSelected);
QWidgetAction* addCustomItemWithTitle(QMenu* menu, const QString& title, const QFont& font,
                                      const QString& keyEquivalent, bool isSelected, const QString& widthString);

// Gives every item view the widest item's width (whole pixels) and makes it
// the menu's minimum width.
bool layoutMenu(QMenu* menu);
// Every item view's width; the menu's own minimum width stays.
void setMenuMinWidth(QMenu* menu, qreal width);
void setMenuTitleOffset(QMenu* menu, qreal offset);
// Marks the item at index (separators count) as the chosen one and clears
// the others; an index outside the menu clears them all.
void selectMenuItem(QMenu* menu, qsizetype index);

// The view an action draws with, if it is a custom item.
PCPopupMenuView* menuItemView(QAction* action);

} // namespace CustomMenu
