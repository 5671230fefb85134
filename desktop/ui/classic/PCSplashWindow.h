#pragma once
// The older window tree's splash window. In the About form a click, or the
// Escape key, asks its window controller to end the splash; in the launch
// form clicks and keys do nothing. A dialog, so that the About form runs
// through the presenter as a modal window.
#include <QDialog>

#include <functional>

class PCSplashWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PCSplashWindow(QWidget* parent = nullptr);

    bool isAbout() const { return m_isAbout; }
    void setIsAbout(bool about) { m_isAbout = about; }
    // The window controller's end of the splash; none: the window ends nothing.
    void setEndSplashWindow(std::function<void()> endSplashWindow) { m_endSplashWindow = std::move(endSplashWindow); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void endSplashWindow();

    bool m_isAbout = false;
    std::function<void()> m_endSplashWindow;
};
