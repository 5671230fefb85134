#pragma once
// What the application's delegate needs of its main window, whichever tree
// made it: the live window (QVOBLMainWindow) or the older one
// (PCMainWindow, "orbilo --classic"). Launch and quit run the same steps on
// either.
class HubrixAppDelegate;
class PCWindowTitleBar;
class QMainWindow;

class OBLMainWindowInterface
{
public:
    virtual ~OBLMainWindowInterface() = default;

    // The top-level widget to show, hide, raise and put the title bar on.
    virtual QMainWindow* mainWindow() = 0;
    virtual void setAppDelegate(HubrixAppDelegate* delegate) = 0;
    // Main thread, once at launch: install the main view.
    virtual void lanuchControl() = 0;
    // The application put its title bar on the window; the live window
    // puts the maker's logo on it, the older one has its own title strip.
    virtual void createTitlebarImage(PCWindowTitleBar* titleBar) { (void)titleBar; }
    // True for the older window tree: no live view controller exists.
    virtual bool isClassic() const { return false; }
};
