#pragma once
// The application's delegate: the launch sequence (splash, navigation state,
// the process-wide shared objects in order, the background start, the main
// window), the quit sequence (every queue, monitor and store stopped in
// order, the navigation state saved), the background identification of
// library songs, and the registry of open dialog windows.
//
// Launch and quit are ordered tables of named steps; each step is logged by
// name as it runs.
#include "HubrixAppServices.h"
#include "HubrixWindowRegistry.h"
#include "OBLNotificationCenter.h"
#include "PCAPPUpdateManager.h"
#include "PCMusiceNode.h"
#include "QVWindowOperations.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class OBLOperationQueue;
class PCWindowTitleBar;
class QAction;
class QMenu;
class QMenuBar;
class OBLMainWindowInterface;
class QMainWindow;
class QVOBLSplashWindowController;

class HubrixAppDelegate : public QObject, public APPUpdateDelegate, public HubrixAppServices
{
    Q_OBJECT
public:
    struct Step
    {
        const char* name;
        std::function<void()> run;
    };

    explicit HubrixAppDelegate(QObject* parent = nullptr);
    ~HubrixAppDelegate() override;

    // The application's delegate while one exists (reached from anywhere).
    static HubrixAppDelegate* appDelegate();

    // Launch, main thread.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void lanuchControl();
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    // Quit, main thread.
    void applicationWillTerminate();
    void touchDownControl();

    // The ordered steps, as they run.
    std::vector<Step> willFinishLaunchingSteps();
    std::vector<Step> didFinishLaunchingSteps();
    std::vector<Step> lanuchControlSteps();
    // On the background queue: the first run's import or a later run's refresh.
    std::vector<Step> backgroundStartSteps();
    std::vector<Step> willTerminateSteps();
    // The cloud-storage folders the library should take in at this launch
    // (maps of "folder", "source", "Import", "type"), after the library
    // folders of clients that have moved were removed. A client that seems
    // gone keeps its choices and folders: only the user removes them.
    static QVariantList loadCloudSetting();
    // Traces the cloud clients that seem gone; their folders stay until the
    // user confirms their removal.
    static void removeWatchFolder();
    std::vector<Step> touchDownSteps();
    // Tests: until the background start and the identification job queued
    // so far have ended.
    void waitForBackgroundWork();
    // Tests: told the name of each step as it starts.
    void setStepObserver(std::function<void(const char*)> observer);

    bool isAppClosing() const override { return m_appClosing.load(); }
    bool appClosing() const { return m_appClosing.load(); }
    void setAppClosing(bool closing) { m_appClosing.store(closing); }
    bool isCoredataClose() const { return m_isCoredataClose.load(); }

    // The background identification of library songs.
    void backGraceNote();
    void getGn();
    void stopGraceNote();
    bool isRuningGN() const { return m_isRuningGN.load(); }
    bool isCancelGN() const { return m_isCancelGN.load(); }

    // The main window of either tree (the live one, or the older one under
    // "orbilo --classic"); launch and quit run the same steps on both.
    QMainWindow* window() const;
    OBLMainWindowInterface* mainWindowInterface() const;
    void setWindow(OBLMainWindowInterface* window);
    QVOBLSplashWindowController* splashWC() const { return m_splashWC.get(); }
    std::mutex& backReadDataLock() { return m_backReadDataLock; }

    // The registry of open dialog windows.
    HubrixWindowRegistry& windowRegistry() override { return m_openWindows; }
    HubrixWindowRegistry::Controllers openWindows() const { return m_openWindows.snapshot(); }
    // Creates the (empty) registry; before that registering does nothing.
    void setOpenWindows() { m_openWindows.create(); }
    void runModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                    const QString& oldWindowUUID, bool supportTapToClose)
    {
        m_openWindows.runModalWindowWithViewCtrl(viewController, oldWindowUUID, supportTapToClose);
    }
    void runModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                    const QString& oldWindowUUID, bool supportTapToClose, bool deviceVanishedToClose)
    {
        m_openWindows.runModalWindowWithViewCtrl(viewController, oldWindowUUID, supportTapToClose,
                                                 deviceVanishedToClose);
    }
    void runNoModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                      const QString& oldWindowUUID, bool supportTapToClose, QWidget* parentWindow)
    {
        m_openWindows.runNoModalWindowWithViewCtrl(viewController, oldWindowUUID, supportTapToClose, parentWindow);
    }
    void openNewWindow(const QString& oldWindowUUID, const std::shared_ptr<QVBaseWindowController>& window)
    {
        m_openWindows.openNewWindow(oldWindowUUID, window);
    }
    void closeWindowControllerWithUUID(const QString& key) { m_openWindows.closeWindowControllerWithUUID(key); }
    void closeWindowControllerWithUUID(const QString& key, const std::shared_ptr<QVBaseWindowController>& window)
    {
        m_openWindows.closeWindowControllerWithUUID(key, window);
    }
    void delayLastOpenWindowRunModel() { m_openWindows.delayLastOpenWindowRunModel(); }
    bool hasMoreWindow() const { return m_openWindows.hasMoreWindow(); }
    bool hasOpenWindow() const { return m_openWindows.hasOpenWindow(); }
    void removeWindowControllerWithUUID(const QString& key) { m_openWindows.removeWindowControllerWithUUID(key); }
    void removeWindowController(const std::shared_ptr<QVBaseWindowController>& window)
    {
        m_openWindows.removeWindowController(window);
    }
    void closeExitWC(const QString& key) { m_openWindows.closeExitWC(key); }
    void closeExitWCWhenDeviceVanished() { m_openWindows.closeExitWCWhenDeviceVanished(); }
    void closeAllWithOutUUIDs(const QStringList& keepKeys) { m_openWindows.closeAllWithOutUUIDs(keepKeys); }
    void closeAllWC() { m_openWindows.closeAllWC(); }
    // Main thread: false lays the blur over the main window while a dialog
    // is up, true takes it away (the main view controller's overlay, once
    // there is a main window).
    void setBlurredViewHidden(bool hidden) override;
    // Tests: told in place of the main view controller; none restores it.
    void setBlurredViewHook(std::function<void(bool)> hook);

    // The application menu: a menu bar with the localised titles; "Hide
    // others" and "Show all" have nothing to do on this desktop.
    struct MenuOutlets
    {
        QAction* aboutMenuItem = nullptr;
        QAction* hideMenuItem = nullptr;
        QAction* hideAllMenuItem = nullptr;
        QAction* showMenuItem = nullptr;
        QAction* quitMenuItem = nullptr;
        QMenu* editMenu = nullptr;
        QAction* cutMenuItem = nullptr;
        QAction* copyMenuItem = nullptr;
        QAction* pasteMenuItem = nullptr;
        QAction* selectAllMenuItem = nullptr;
        QMenu* helpMenu = nullptr;
        QAction* helpMenuItem = nullptr;
    };
    // Main thread. Made on first use; in the main window once there is one.
    QMenuBar* menuBar();
    const MenuOutlets& menuOutlets() { menuBar(); return m_menu; }
    void updateSystemMenu();
    void about();
    void help();
    // The main window's own title bar (the window is frameless).
    PCWindowTitleBar* titleBar();
    void setupTitleBar();
    void setupCloseButton();
    void setupMinimizeButton();
    void setupZoomButton();
    void setupFullScreenButton();
    void loadAppTitle();
    // The update check against the update address setting (none: no check),
    // on the caller's thread; startUpdateCheck runs it on the delegate's own
    // thread, joined by joinUpdateCheck (and at destruction). One manager
    // serves every check and lives with the delegate, so that the picture
    // download a check starts goes on after it.
    void checkUpdate(bool background);
    void startUpdateCheck();
    void joinUpdateCheck();
    void newVersionAvaliable(PCAPPUpdateManager* manager, const QString& version) override;

private:
    void stopObservingThumbnailUpdates();
    void runSteps(const char* sequence, const std::vector<Step>& steps);
    void backgroundStart();
    void saveNavigationState();

    OBLMainWindowInterface* m_windowInterface = nullptr;
    // Follows the window's widget, so that a window gone is never called.
    QPointer<QMainWindow> m_window;
    std::unique_ptr<QVOBLSplashWindowController> m_splashWC;
    // The kit's window operations, before the registry that uses them.
    QVWindowOperations m_windowOperations;
    HubrixWindowRegistry m_openWindows{this, m_windowOperations};
    std::mutex m_backReadDataLock;
    std::mutex m_graceNoteLock;
    std::atomic<bool> m_appClosing{false};
    std::atomic<bool> m_isCoredataClose{false};
    std::atomic<bool> m_isCancelGN{false};
    std::atomic<bool> m_isRuningGN{false};
    std::function<void(const char*)> m_stepObserver;
    std::vector<OBLNotificationCenter::ObserverId> m_observers;
    // The thumbnail updates' start and end, posted from other threads: they
    // feed m_background, so they go before the quit sequence ends it.
    std::vector<OBLNotificationCenter::ObserverId> m_thumbnailUpdateObservers;
    QPointer<QWidget> m_firstResponder;
    // The background dispatch queue: the background start and the
    // identification job. Joined when the quit sequence ends.
    std::unique_ptr<OBLOperationQueue> m_background;
    QPointer<QMenuBar> m_menuBar;
    std::unique_ptr<QMenuBar> m_detachedMenuBar;
    MenuOutlets m_menu;
    QPointer<PCWindowTitleBar> m_titleBar;
    std::unique_ptr<PCWindowTitleBar> m_detachedTitleBar;
    std::mutex m_updateLock;
    std::thread m_updateThread;
    std::unique_ptr<PCAPPUpdateManager> m_updateManager;
    std::function<void(bool)> m_blurredViewHook;
    // The key of the notice shown last, by notice kind.
    QHash<QString, QString> m_noticeUUIDs;
};
