#pragma once
// A pop-up beside a point of another window (menus of the tab bar and the
// media pages, tool tips). runModal() shows it and returns at once; a press
// outside closes it and goes no further, Escape or Return closes it and
// still reaches the focus widget. A delegate that takes over dismissal
// (answersPopWindowDismissedWhenError) is told of every press and key
// instead, and the pop-up then never closes itself.
//
// It closes itself, and is deleted then: keep it in a QPointer.
#include "OBLAttachedWindow.h"

class PCPopupWindow;

class PCPopupWindowDelegate
{
public:
    virtual ~PCPopupWindowDelegate() = default;
    virtual void popWindowDismissed(PCPopupWindow* window) { Q_UNUSED(window); }
    virtual bool answersPopWindowDismissedWhenError() const { return false; }
    virtual void popWindowDismissedWhenError(PCPopupWindow* window) { Q_UNUSED(window); }
};

class PCPopupWindow : public OBLAttachedWindow
{
    Q_OBJECT
public:
    PCPopupWindow(QWidget* view, QPoint point, QWidget* window, int side, qreal distance);

    // YES: shown without taking the keyboard (the focus window stays).
    bool giveupFocus() const { return m_giveupFocus; }
    void setGiveupFocus(bool giveupFocus) { m_giveupFocus = giveupFocus; }
    // Not owned; clear it before the delegate goes.
    PCPopupWindowDelegate* popupWindowDelegate() const { return m_delegate; }
    void setPopupWindowDelegate(PCPopupWindowDelegate* delegate) { m_delegate = delegate; }

    // The look of the tab bar's and the pages' menus: white, rounded, with
    // a shadow and an arrow.
    void setMenuLook();

    // Main thread: shows the window and returns at once.
    void runModal(QWidget* parentWindow);
    void stopModal() { close(); }

protected:
    bool monitorMousePress(bool inside) override;
    bool monitorKeyPress(int key) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_giveupFocus = false;
    bool m_dismissed = false;
    PCPopupWindowDelegate* m_delegate = nullptr;
};
