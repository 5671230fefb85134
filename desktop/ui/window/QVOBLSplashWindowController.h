#pragma once
// The splash window shown while the application launches.
#include <memory>

class QWidget;

class QVOBLSplashWindowController
{
public:
    QVOBLSplashWindowController();
    ~QVOBLSplashWindowController();

    QWidget* window() const { return m_window.get(); }
    // Centres the window and brings it to the front.
    void showWindow();
    void hide();
    void close();

private:
    std::unique_ptr<QWidget> m_window;
};
