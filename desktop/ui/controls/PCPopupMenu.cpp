#include "PCPopupMenu.h"

#include <QPointer>

namespace {

QPointer<PCPopupMenu>& openPopupMenuSlot()
{
    static QPointer<PCPopupMenu> slot;
    return slot;
}

} // namespace

PCPopupMenu::PCPopupMenu(QWidget* parent)
    : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, [this] { openPopupMenuSlot() = this; });
    connect(this, &QMenu::aboutToHide, this, [this] {
        if (openPopupMenuSlot() == this)
            openPopupMenuSlot() = nullptr;
    });
}

PCPopupMenu::~PCPopupMenu() = default;

void PCPopupMenu::closePopupMenu()
{
    if (PCPopupMenu* menu = openPopupMenuSlot())
        menu->close();
}

PCPopupMenu* PCPopupMenu::openMenu()
{
    return openPopupMenuSlot();
}
