#pragma once
// The main window: frameless under the application's own title bar, which
// carries the maker's logo; the root view controller's view fills the rest.
// Nothing can be dropped on the window itself (pages that take drops accept
// them in their own views). A tint covers the content while a dialog is up.
#include "OBLMainWindowInterface.h"
#include "PCWindowTitleBar.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class HubrixAppDelegate;
class QVMainViewController;

class QVOBLMainWindow : public QMainWindow, public OBLMainWindowInterface
{
    Q_OBJECT
public:
    static constexpr int initialWidth = 1100;
    static constexpr int initialHeight = 720;

    explicit QVOBLMainWindow(QWidget* parent = nullptr);
    // Takes the root view back; the root view controller outlives the window.
    ~QVOBLMainWindow() override;

    QMainWindow* mainWindow() override { return this; }
    void setAppDelegate(HubrixAppDelegate* delegate) override { m_appDelegate = delegate; }
    HubrixAppDelegate* appDelegate() const { return m_appDelegate; }
    std::shared_ptr<QVMainViewController> mainVC() const { return m_mainVC; }
    void setMainVC(std::shared_ptr<QVMainViewController> controller) { m_mainVC = std::move(controller); }
    QLabel* titleBarImageView() const { return m_titleBarImageView; }

    // Main thread, once at launch after the title bar is set up: the root
    // view controller with the tab bar 64 high fills the window, the current
    // view path is applied, and the window is centred on the screen.
    void lanuchControl() override;
    // Centres the window on the primary screen's whole area (not the part
    // left by panels and docks).
    void center();

    // Main thread: the application put its title bar on the window; the
    // logo goes on it, following its size.
    void createTitlebarImage(PCWindowTitleBar* titleBar) override;
    void updateTitleBarImageView();

    // The dialogs' tint over the content.
    void setBlurred(bool blurred);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popForbiddenCursor();

    HubrixAppDelegate* m_appDelegate = nullptr;
    std::shared_ptr<QVMainViewController> m_mainVC;
    QPointer<PCWindowTitleBar> m_titleBar;
    QPointer<QLabel> m_titleBarImageView;
    bool m_forbiddenCursorPushed = false;
};
