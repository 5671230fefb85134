#pragma once
// The main window: the main view controller's view as its content, blurred
// while dialogs are open over it.
#include <QMainWindow>

class HubrixAppDelegate;

class QVOBLMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit QVOBLMainWindow(QWidget* parent = nullptr);
    ~QVOBLMainWindow() override;

    void setAppDelegate(HubrixAppDelegate* delegate) { m_appDelegate = delegate; }
    HubrixAppDelegate* appDelegate() const { return m_appDelegate; }
    // Installs the main view controller's view, applies the current view
    // path and centres the window.
    void lanuchControl();
    void setBlurred(bool blurred);

private:
    HubrixAppDelegate* m_appDelegate = nullptr;
};
