#include "QVCellContextMenu.h"

#include "DCCollectionView.h"
#include "PCPopupMenu.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QVariant>

namespace QVCellContextMenu {

void selectClicked(DCCollectionView* collection, const QVariant& item)
{
    if (!collection)
        return;
    const int index = int(collection->contentArray().indexOf(item));
    if (index >= 0 && !collection->selectionIndexes().contains(index))
        collection->selectItemsAtIndexes({index});
}

void popUp(std::unique_ptr<PCPopupMenu> menu, QWidget* over, const QEvent* event)
{
    if (!menu)
        return;
    PCPopupMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    QPoint at = over ? over->mapToGlobal(over->rect().center()) : QCursor::pos();
    if (const auto* context = dynamic_cast<const QContextMenuEvent*>(event))
        at = context->globalPos();
    else if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
        at = mouse->globalPosition().toPoint();
    shown->popup(at);
}

} // namespace QVCellContextMenu
