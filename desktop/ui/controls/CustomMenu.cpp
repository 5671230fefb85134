#include "CustomMenu.h"

#include "PCPopupMenuView.h"

#include <QKeySequence>
#include <QMenu>
#include <QWidgetAction>

#include <cmath>

namespace CustomMenu {

namespace {

QWidgetAction* addItem(QMenu* menu, const QString& title, const QString& keyEquivalent, bool isSelected,
                       PCPopupMenuView* view)
{
    auto* item = new QWidgetAction(menu);
    item->setText(title);
    if (!keyEquivalent.isEmpty())
        item->setShortcut(QKeySequence(keyEquivalent));
    view->setMenuItem(item);
    view->setSelected(isSelected);
    item->setDefaultWidget(view);
    menu->addAction(item);
    return item;
}

template<class F>
void forEachView(QMenu* menu, F f)
{
    if (!menu)
        return;
    const auto actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (PCPopupMenuView* view = menuItemView(actions[i]))
            f(view, i);
    }
}

} // namespace

QWidgetAction* addCustomItemWithTitle(QMenu* menu, const QString& title, const QString& keyEquivalent,
                                      bool isSelected)
{
    if (!menu)
        return nullptr;
    return addItem(menu, title, keyEquivalent, isSelected, new PCPopupMenuView(title));
}

QWidgetAction* addCustomItemWithTitle(QMenu* menu, const QString& title, const QFont& font,
                                      const QString& keyEquivalent, bool isSelected)
{
    if (!menu)
        return nullptr;
    return addItem(menu, title, keyEquivalent, isSelected, new PCPopupMenuView(title, font));
}

QWidgetAction* addCustomItemWithTitle(QMenu* menu, const QString& title, const QFont& font,
                                      const QString& keyEquivalent, bool isSelected, const QString& widthString)
{
    if (!menu)
        return nullptr;
    return addItem(menu, title, keyEquivalent, isSelected, new PCPopupMenuView(title, font, widthString));
}

bool layoutMenu(QMenu* menu)
{
    int widest = 0;
    forEachView(menu, [&widest](PCPopupMenuView* view, qsizetype) {
        widest = std::max(widest, int(std::trunc(view->menuViewSize().width())));
    });
    forEachView(menu, [widest](PCPopupMenuView* view, qsizetype) { view->setFrameWidth(widest); });
    if (menu)
        menu->setMinimumWidth(widest);
    return true;
}

void setMenuMinWidth(QMenu* menu, qreal width)
{
    forEachView(menu, [width](PCPopupMenuView* view, qsizetype) { view->setFrameWidth(int(width)); });
}

void setMenuTitleOffset(QMenu* menu, qreal offset)
{
    forEachView(menu, [offset](PCPopupMenuView* view, qsizetype) { view->setTitleOffset(offset); });
}

void selectMenuItem(QMenu* menu, qsizetype index)
{
    forEachView(menu, [index](PCPopupMenuView* view, qsizetype at) { view->setSelected(at == index); });
}

PCPopupMenuView* menuItemView(QAction* action)
{
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    return widgetAction ? qobject_cast<PCPopupMenuView*>(widgetAction->defaultWidget()) : nullptr;
}

} // namespace CustomMenu
