#include "PCModalPopupMenu.h"

#include <QPointer>

namespace {

QPointer<PCModalPopupMenu>& openModalPopupMenuSlot()
{
    static QPointer<PCModalPopupMenu> slot;
    return slot;
}

} // namespace

PCModalPopupMenu::PCModalPopupMenu(QWidget* parent)
    : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, [this] { openModalPopupMenuSlot() = this; });
    connect(this, &QMenu::aboutToHide, this, [this] {
        if (openModalPopupMenuSlot() == this)
            openModalPopupMenuSlot() = nullptr;
    });
}

PCModalPopupMenu::~PCModalPopupMenu() = default;

void PCModalPopupMenu::closePopupMenu()
{
    if (PCModalPopupMenu* menu = openModalPopupMenuSlot())
        menu->close();
}

PCModalPopupMenu* PCModalPopupMenu::openMenu()
{
    return openModalPopupMenuSlot();
}
