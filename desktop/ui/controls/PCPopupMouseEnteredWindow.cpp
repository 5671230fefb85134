#include "PCPopupMouseEnteredWindow.h"

PCPopupMouseEnteredWindow::PCPopupMouseEnteredWindow(QWidget* view, QPoint point, QWidget* window, int side,
                                                     qreal distance)
    : OBLAttachedWindow(view, point, window, side, distance)
{
}

void PCPopupMouseEnteredWindow::runModal(QWidget* parent)
{
    showAttached(parent, false);
    installMonitor();
}

bool PCPopupMouseEnteredWindow::monitorMousePress(bool inside)
{
    return m_giveupFocus ? false : OBLAttachedWindow::monitorMousePress(inside);
}

bool PCPopupMouseEnteredWindow::monitorKeyPress(int key)
{
    return m_giveupFocus ? false : OBLAttachedWindow::monitorKeyPress(key);
}
