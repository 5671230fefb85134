#pragma once
// Hover tables and outlines that sit inside a waterfall view's items leave
// the scroll wheel to the waterfall: the nearest of their first ten
// ancestors that is exactly a waterfall view (by class name, so that the
// controls need not know the gallery) scrolls instead.
class QWheelEvent;
class QWidget;

namespace OBLWaterfallForwarding {

QWidget* waterfallAncestor(const QWidget* view);
// True when a waterfall took the event.
bool forwardWheel(QWidget* view, QWheelEvent* event);

} // namespace OBLWaterfallForwarding
