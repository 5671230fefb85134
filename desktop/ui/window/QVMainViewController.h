#pragma once
// The root view controller: the content of the main window, a column of the
// tab bar (64 high) over the centre split. It builds the pane tree on the
// first view path, hands the application's notifications down it, lays a
// tinted overlay over the window while a dialog is up, and is the user
// interface's delegate of the device manager and of the firmware-update
// side: phones connecting, mounted, failing and leaving.
//
// The pane-tree half lives in QVMainViewController.cpp, the phone-event half
// in QVMainViewControllerDevice.cpp.
#include "DCSplitViewController.h"
#include "FOTADeviceMgr.h"
#include "OBLMainThread.h"
#include "PCDeviceDelegate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class OBLNotification;
class OBLOperationQueue;
class PCDeviceStorageInfo;
class PCDeviceOperationBackupDelegate;
class QVBaseProcBarViewController;
class QVMessageViewController;
class QVWaitingViewController;
class QWidget;

using PCDeviceStorageInfoPtr = std::shared_ptr<PCDeviceStorageInfo>;

class QVMainViewController : public DCSplitViewController, public PCDeviceDelegate, public FOTADeviceMgrDelegate
{
    Q_OBJECT
public:
    QVMainViewController();
    // Stops observing, joins every thread it started.
    ~QVMainViewController() override;

    // Main thread.
    static std::shared_ptr<QVMainViewController> sharedQVMainViewController();

    // Whether loading the view starts watching for phones (on by default).
    // Watching restarts the server of the debug bridge the adb-path setting
    // names: tests that load the view in their own process either point that
    // setting at a fake adb or switch watching off.
    static void setMonitorsDevicesOnLoad(bool value);
    static bool monitorsDevicesOnLoad();

    // ---- The pane tree (QVMainViewController.cpp) ----

    // Builds the pane tree on the first call that finds a current view path
    // and applies the path; false when there is none or a pane refuses it.
    bool setViewPath() override;
    // Main thread: false lays the overlay over everything in the root view,
    // true takes it away.
    void setBlurredViewHidden(bool hidden);
    QWidget* blurredView() const;
    // The core's new UUID text, kept here because callers name it on this class.
    static QString createUUID();
    // Whether the task queue holds a phone sync.
    static bool isSync();
    // Stops observing, takes the overlay away; the panes stay.
    void close() override;

    // The hand-downs: each passes its argument to the top pane, then the
    // centre pane.
#define QV_MAIN_DECLARE_HANDDOWN(name) void name(const OBLNotification& notification) override;
    OBL_VIEW_HANDDOWNS(QV_MAIN_DECLARE_HANDDOWN)
#undef QV_MAIN_DECLARE_HANDDOWN
    // On the main thread: the end of a sync, handed down.
    void notifySyncFinishedMain(const OBLNotification& notification);
    // A hand-down made with no argument at all: no name and no object. The
    // device hand-downs ignore it.
    static bool isNilArgument(const OBLNotification& notification);

    // ---- Phone events (QVMainViewControllerDevice.cpp) ----

    // Main thread: the computer woke from sleep.
    virtual void systemWillWake();

    bool answers(Method method) const override;
    void deviceDetected(const PCSyncDevicePtr& phone) override;
    void deviceDetected(const PCSyncDevicePtr& phone, const QVariantMap& data) override;
    void deviceApkReady() override;
    void deviceReady(const PCSyncDevicePtr& phone) override;
    void deviceMounted(const PCSyncDevicePtr& phone) override;
    void deviceMountInterrupted(const PCSyncDevicePtr& phone) override;
    void deviceVanished(const PCSyncDevicePtr& phone) override;
    void deviceBaseInfo(const PCSyncDevicePtr& phone, const QVariantMap& data) override;
    void deviceSyncNoStorgae(const PCSyncDevicePtr& phone) override;
    void deviceInternalSyncFailed(const PCSyncDevicePtr& phone) override;
    void deviceConnectConflicted(const PCSyncDevicePtr& phone, const QStringList& conflictingApps) override;
    void deviceConnectFailedUnknown(const PCSyncDevicePtr& phone) override;
    void deviceConnectAlwaysFailed(const PCSyncDevicePtr& phone) override;
    void deviceConnectRefused(const OBLError& error) override;
    void deviceConnectFailed(const PCSyncDevicePtr& phone, const OBLError& error) override;
    void apkPermissionDenied(const PCSyncDevicePtr& phone) override;
    void audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc) override;
    void audioDisappeared(const std::shared_ptr<PCCDDevice>& disc) override;

    // The firmware-update side's reports (main thread).
    void devicePlugged(const QVariantMap& homeInfo) override;
    void deviceUnPlugged() override;
    void deviceMounted() override;
    void firstShowWq(const QVariantMap& data) override;

    // The tab bar's disconnect command and the firmware windows.
    void deviceVanished_userUnplug(const PCSyncDevicePtr& phone);
    // Closes every registered window but the kept failure boxes and the
    // firmware windows.
    void closeNoStorageWindow();
    // The storage check before sending to (100) or removing from (101) the
    // phone; true lets the caller go on.
    bool loadWaitWindow(int operation, int itmeCount);
    // The same check with the phone's storage list asked for on a worker of
    // this controller's: then runs on the main thread when the caller may go
    // on, and the main thread never waits for the phone meanwhile.
    void loadWaitWindowThen(int operation, int itemCount, std::function<void()> then);
    // Storage checks whose phone answer is still awaited (main thread).
    int storageChecksPending() const { return m_storageChecksPending; }
    void doCloseWaitingWindow();
    void updateAllMediasMapStatus();

    // The device-monitor thread's body: the USB monitor program (not
    // forced), then the device manager's watching.
    void deviceMonitorThread();
    // The background half of the mounted sequence (on a thread of this
    // controller's); its window work goes to the main thread.
    void deviceMounted_Thread(const PCSyncDevicePtr& phone);
    // The storage switch behind the waiting window (main thread, except
    // doWhenStorageNotfound, updateAllMap and updateDataBase, which run on
    // the switch's thread).
    void showWaitingWindow(const QString& storage, int operation);
    void doWhenStorageNotfound(const QString& storage, int operation);
    void updateAllMap();
    void updateDataBase(const QString& storage);
    void deviceStorageNotFound_InStorageUnplug();

    // The uuid of the box last shown under a device message key; empty when none.
    QString messageUUIDForKey(const QString& key) const;

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    // ---- The pane tree's state ----
    void observeNotifications();
    void stopObserving();
    // Runs work on a thread of this controller's, joined at destruction.
    void startThread(std::function<void()> work);
    // Off the main thread: waits, 0.3 s at a time, until no sync is queued;
    // false when the controller is going or the clock was interrupted.
    bool waitUntilNoSync();
    // Passes the notification to the top pane, then the centre pane.
    template<class Handler>
    void handDown(Handler handler, const OBLNotification& notification);
    std::vector<quint64> m_observers;
    QPointer<QWidget> m_blurredView;
    std::mutex m_threadsMutex;
    std::vector<std::thread> m_threads; // joined at destruction
    std::atomic<bool> m_closing{false};
    std::mutex m_syncWaitMutex;
    std::condition_variable m_syncWaitCv; // wakes the sync waits at destruction

    // ---- Phone events' state ----
    std::thread m_deviceMonitorThread;
    mutable std::mutex m_messageMutex;
    QHash<QString, QString> m_messageUUIDS;
    std::shared_ptr<QVMessageViewController> m_messageVC;
    std::weak_ptr<QVBaseProcBarViewController> m_procBarVC;
    std::shared_ptr<QVWaitingViewController> m_waitVC;
    // The automatic backup's listener, set as the phone's engine's second
    // delegate (defined with the phone events).
    class MountedBackupListener;
    std::shared_ptr<PCDeviceOperationBackupDelegate> m_backupListener;
    // Undoes, at destruction, the firmware side's delegate.
    std::shared_ptr<void> m_fotaRegistration;
    // Main thread: shows a device message box under its key (one box per
    // key) and answers its result.
    int showDeviceMessage(const QString& key, const std::shared_ptr<QVMessageViewController>& box,
                          bool closesOnUnplug);
    void deviceMountedFinish(const PCSyncDevicePtr& phone);
    // The failure boxes and firmware windows that stay when windows close.
    QStringList keptWindowUUIDs() const;
    void closeWindowsExcept(const QStringList& kept);
    // Home (level 0 only) unless the Home summary is shown already.
    void resetToHomeUnlessOnSummary();
    std::shared_ptr<QVBaseProcBarViewController> procBarVC() const;
    void updateSyncButnStateOff();
    // The storage check's decision, on the storages the phone reported.
    bool decideWaitWindow(const PCSyncDevicePtr& phone, const std::optional<QList<PCDeviceStorageInfoPtr>>& storages,
                          int operation, int itemCount);

    // The storage checks' phone questions, one at a time in the order asked;
    // ended (before the hops go) with the controller.
    std::unique_ptr<OBLOperationQueue> m_storageWorker;
    int m_storageChecksPending = 0;
    OBLMainThreadHops m_hops;
};
