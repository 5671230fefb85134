#include "PCPopupWindow.h"

#include <QCloseEvent>

PCPopupWindow::PCPopupWindow(QWidget* view, QPoint point, QWidget* window, int side, qreal distance)
    : OBLAttachedWindow(view, point, window, side, distance)
{
}

void PCPopupWindow::setMenuLook()
{
    setBorderColor(Qt::white);
    setBackgroundColor(Qt::white);
    setViewMargin(4);
    setHasShadow(true);
    setBorderWidth(1);
    setCornerRadius(5);
    setHasArrow(true);
    setArrowBaseWidth(15);
    setArrowHeight(15);
    setAlphaValue(0.5);
}

void PCPopupWindow::runModal(QWidget* parentWindow)
{
    showAttached(parentWindow, !m_giveupFocus);
    installMonitor();
}

bool PCPopupWindow::monitorMousePress(bool inside)
{
    if (m_delegate && m_delegate->answersPopWindowDismissedWhenError()) {
        m_delegate->popWindowDismissedWhenError(this);
        return false;
    }
    return OBLAttachedWindow::monitorMousePress(inside);
}

bool PCPopupWindow::monitorKeyPress(int key)
{
    if (m_delegate && m_delegate->answersPopWindowDismissedWhenError()) {
        m_delegate->popWindowDismissedWhenError(this);
        return false;
    }
    return OBLAttachedWindow::monitorKeyPress(key);
}

void PCPopupWindow::closeEvent(QCloseEvent* event)
{
    OBLAttachedWindow::closeEvent(event);
    if (m_dismissed)
        return;
    m_dismissed = true;
    if (m_delegate)
        m_delegate->popWindowDismissed(this);
}
