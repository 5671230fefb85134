#include "PCMenuItemCell.h"

#include "PCMenuItem.h"

PCMenuItemCell::PCMenuItemCell(QObject* parent)
    : QObject(parent)
{
}

PCMenuItemCell::~PCMenuItemCell()
{
    // The view goes with its cell.
    delete m_menuView.data();
}

std::unique_ptr<PCMenuItemCell> PCMenuItemCell::copy() const
{
    auto cell = std::make_unique<PCMenuItemCell>();
    cell->setCellDelegate(m_cellDelegate);
    return cell;
}

PCMenuItemView* PCMenuItemCell::loadView(const std::shared_ptr<PCMenuItem>& item, QWidget* parent)
{
    m_item = item;
    auto* view = new PCMenuItemView(parent);
    if (item && item->highlightColor().isValid())
        view->setHoverColor(item->highlightColor());
    if (item && item->bgColor().isValid())
        view->setBgColor(item->bgColor());
    view->setMenuItem(item);
    view->setItemViewDelegate(this);
    m_menuView = view;
    return view;
}

bool PCMenuItemCell::performDragOperation(PCMenuItemView*, QDropEvent* drag)
{
    return m_cellDelegate && m_cellDelegate->performDragOperation(this, drag);
}
