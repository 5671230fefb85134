#pragma once
// A grid cell's right click, as the gallery's cells take it: the clicked
// item becomes the selection unless it is already in it (so the menu acts
// on what was clicked), then the page's menu pops up where the click was.
#include <memory>

class DCCollectionView;
class PCPopupMenu;
class QEvent;
class QVariant;
class QWidget;

namespace QVCellContextMenu {

// Selects item alone when the grid holds it outside its selection; a null
// grid or an item it does not hold changes nothing.
void selectClicked(DCCollectionView* collection, const QVariant& item);
// Pops menu up at the event's position (over's centre for an event without
// one, the pointer without over); it deletes itself when closed. A null
// menu shows nothing.
void popUp(std::unique_ptr<PCPopupMenu> menu, QWidget* over, const QEvent* event);

} // namespace QVCellContextMenu
