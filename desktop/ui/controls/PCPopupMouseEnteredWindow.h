#pragma once
// A tip bubble beside a point of another window. runModal() shows it over
// the given parent, fading in, without ever taking the keyboard; a press
// outside it closes it and goes no further, Escape or Return closes it and
// still reaches the focus widget.
#include "OBLAttachedWindow.h"

class PCPopupMouseEnteredWindow : public OBLAttachedWindow
{
    Q_OBJECT
public:
    PCPopupMouseEnteredWindow(QWidget* view, QPoint point, QWidget* window, int side, qreal distance);

    // Main thread: shows the window and returns at once.
    void runModal(QWidget* parent);
    void stopModal() { close(); }

    // YES: presses and keys elsewhere go on to their windows and leave the
    // bubble up (a tip the user closes with its own button).
    bool giveupFocus() const { return m_giveupFocus; }
    void setGiveupFocus(bool giveupFocus) { m_giveupFocus = giveupFocus; }

protected:
    bool monitorMousePress(bool inside) override;
    bool monitorKeyPress(int key) override;

private:
    bool m_giveupFocus = false;
};
