#pragma once
// The registry of open dialog windows, in the order they were opened: the
// most recent one runs the application-modal loop, a dialog can replace an
// older one by naming its key, dialogs close by key from anywhere, and those
// marked for it close when the phone disconnects. When a dialog closes while
// others stay, the most recent remaining one runs modally again after
// 0.01 seconds. Every change takes the registry's lock; look-ups work on a
// snapshot. Window operations run on the main thread (the public ones hop
// there when called elsewhere).
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QWidget;
class QVBaseWindowController;
class QVWindowViewController;

class HubrixWindowRegistry
{
public:
    using Controllers = std::vector<std::shared_ptr<QVBaseWindowController>>;

    // context: delayed re-runs are skipped once it is gone.
    explicit HubrixWindowRegistry(QObject* context);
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
    void runModalWindowWithViewCtrlMain(const std::shared_ptr<QVWindowViewController>& viewController,
                                        const QString& oldWindowUUID, bool supportTapToClose,
                                        bool deviceVanishedToClose, bool withVanishFlag);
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
    mutable std::mutex m_mutex;
    bool m_exists = false;
    Controllers m_windows;
};
