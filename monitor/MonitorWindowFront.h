#pragma once
// Brings the desktop application's windows to the front on the X display
// the monitor runs on (DISPLAY). A window manager that follows the EWMH is
// asked to activate the window, as a pager asks it (_NET_ACTIVE_WINDOW),
// so that its focus rules hold; without one the windows are raised and the
// last given the input focus directly. The windows are found by the
// _NET_WM_PID that Qt sets on every top-level window, at the top level or
// one level below (a window manager's frame). Under Wayland without X
// there is no way for one program to raise another's window: nothing
// happens and the reason is given.
#include <QList>
#include <QString>

class MonitorWindowFront
{
public:
    MonitorWindowFront() = delete;

    // The shown top-level windows of these processes, raised in their
    // stacking order (the topmost of them stays topmost) and the topmost
    // activated. False, with the reason, when none was found or there is no
    // X display.
    static bool bringToFront(const QList<qint64>& pids, QString* why);
};
