#pragma once
// The registry of open dialog windows, in the order they were opened: the
// dialog stack. The most recent one is the application-modal one (the ones
// under it stay shown), a dialog can replace an older one by naming its key,
// dialogs close by key from anywhere, and those marked for it close when the
// phone disconnects. When a dialog closes while others stay, the most recent
// remaining one is modal again after 0.01 seconds (a delayed call of the
// presenter, on the clock in force) and becomes the current modal window.
// A run's caller waits for its own dialog: a worker on a future, the main
// thread in a local event loop (nested ones end last in, first out).
// Every change takes the registry's lock; look-ups work on a snapshot.
// Window operations run on the main thread (the public ones hop there when
// called elsewhere); the windows themselves are the dialog kit's, reached
// through the operations the registry is made with.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class HubrixWindowOperations;
class QObject;
class QWidget;
class QVBaseWindowController;
class QVWindowViewController;

class HubrixWindowRegistry
{
public:
    using Controllers = std::vector<std::shared_ptr<QVBaseWindowController>>;

    // The running program's registry (the application's delegate's), null in
    // a tool or a test of one part.
    static HubrixWindowRegistry* shared();

    // context: delayed re-runs are skipped once it is gone. windows outlives
    // the registry.
    HubrixWindowRegistry(QObject* context, HubrixWindowOperations& windows);
    ~HubrixWindowRegistry();

    // Before create() (the end of the launch) registering does nothing.
    void create();
    bool exists() const;
    Controllers snapshot() const;

    void runModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                    const QString& oldWindowUUID, bool supportTapToClose);
    void runModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                    const QString& oldWindowUUID, bool supportTapToClose,
                                    bool deviceVanishedToClose);
    // Main thread: registers and shows the dialog, returns at once; done is
    // told the result when it ends.
    void beginModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                      const QString& oldWindowUUID, bool supportTapToClose,
                                      bool deviceVanishedToClose, std::function<void(int)> done);
    void runNoModalWindowWithViewCtrl(const std::shared_ptr<QVWindowViewController>& viewController,
                                      const QString& oldWindowUUID, bool supportTapToClose, QWidget* parentWindow);

    void openNewWindow(const QString& oldWindowUUID, const std::shared_ptr<QVBaseWindowController>& window);
    void closeWindowControllerWithUUID(const QString& key);
    void closeWindowControllerWithUUID(const QString& key, const std::shared_ptr<QVBaseWindowController>& window);
    void delayLastOpenWindowRunModel();
    bool hasMoreWindow() const;
    bool hasOpenWindow() const;
    void removeWindowControllerWithUUID(const QString& key);
    // Unregisters that window controller (one whose dialog is already let go).
    void removeWindowController(const std::shared_ptr<QVBaseWindowController>& window);
    void closeExitWC(const QString& key);
    void closeExitWCWhenDeviceVanished();
    void closeAllWithOutUUIDs(const QStringList& keepKeys);
    void closeAllWC();

private:
    void closeAndUnregister(const std::shared_ptr<QVBaseWindowController>& window);
    void rerunLastAfterDelay();

    QObject* m_context;
    HubrixWindowOperations& m_ops;
    mutable std::mutex m_mutex;
    bool m_exists = false;
    Controllers m_windows;
};
