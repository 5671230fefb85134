#pragma once
// The splash window: shown while the application starts and taken away
// when the main window is ready (the launch form, deaf to clicks and keys),
// or run as an About window that a click or Escape closes (the About form).
// It is placed in one step, centred on the whole screen with the splash
// view's size, and only then made visible.
#include <QPointer>

#include <memory>

class QVOBLSplashViewController;
class QWidget;

class QVOBLSplashWindowController
{
public:
    // The window exists at once, transparent until center() places it.
    QVOBLSplashWindowController();
    ~QVOBLSplashWindowController();

    QWidget* window() const { return m_window.get(); }
    std::shared_ptr<QVOBLSplashViewController> splashVC() const { return m_splashVC; }
    void setSplashVC(std::shared_ptr<QVOBLSplashViewController> controller);
    bool isAbout() const { return m_isAbout; }
    void setIsAbout(bool about) { m_isAbout = about; }

    // Main thread: builds the splash view in the window, gives the window the
    // view's size at the centre of the primary screen's whole area, shows it
    // and makes it opaque.
    void center();
    // center(), then to the front: the launch's splash.
    void showWindow();
    // Shows the window over the application, blocking input to the other
    // windows, until endSplashWindow(). Returns at once.
    void runSplashWindow(bool about);
    void endSplashWindow();
    void hide();
    void close();

    // The window's clicks and keys (a Qt key code).
    void mouseDown();
    void keyDown(int key);

private:
    void windowDidLoad();

    std::unique_ptr<QWidget> m_window;
    std::shared_ptr<QVOBLSplashViewController> m_splashVC;
    bool m_isAbout = false;
};
