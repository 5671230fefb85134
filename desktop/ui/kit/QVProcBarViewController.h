#pragma once
// The progress strip at the bottom of the main window's left pane: at most
// one bar of each kind (the device bar, the common bar of the running task,
// the wait bar), swapped in and out as tasks start and end. Tasks ask for a
// bar tagged with their key from their own thread; the strip cancels a task
// on Stop, starts a phone sync from the sync button and, after a sync,
// hands the photos imported from the phone to iPhoto.
#include "OBLViewController.h"
#include "QVProcBarDelegate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class OBLOperationQueue;
class QVBaseProcBarViewController;
class QVCommonProBarViewController;
class QVDeviceProBarViewController;
class QVWaitProBarViewController;

class QVProcBarViewController : public OBLViewController,
                                public QVProcBarDelegate,
                                public QVDeviceProBarViewControllerDelegate,
                                public QVWaitProBarViewControllerDelegate,
                                public std::enable_shared_from_this<QVProcBarViewController>
{
    Q_OBJECT
public:
    QVProcBarViewController();
    // Joins the auto-import watch.
    ~QVProcBarViewController() override;

    static std::shared_ptr<QVProcBarViewController> sharedQVProcBarViewController();
    static std::shared_ptr<QVProcBarViewController> makeSingleton();

    // The strip's size; bars take its bounds.
    static inline constexpr int stripWidth = 230;
    static inline constexpr int stripHeight = 64;

    // Any thread, never waiting for the main thread: the bar exists at once,
    // its view joins the strip on the main thread. Kind 0 the device bar, 1 a
    // common bar of the given type, any other kind a wait bar. The bar of
    // that kind, tagged with the operation key.
    std::shared_ptr<QVBaseProcBarViewController> showProBarVC(int kind, int commonType, const QString& operationID);
    std::shared_ptr<QVBaseProcBarViewController> showProBarVC(int kind, const QString& operationID)
    {
        return showProBarVC(kind, 0, operationID);
    }

    // The bars held now: common, device, wait (those that exist).
    QList<std::shared_ptr<QVBaseProcBarViewController>> bars() const;
    std::shared_ptr<QVCommonProBarViewController> commonPBVC() const;
    std::shared_ptr<QVDeviceProBarViewController> devicePBVC() const;
    std::shared_ptr<QVWaitProBarViewController> waitPBVC() const;
    // Main thread: each lets its bar go (delegate cleared, view out of the
    // strip); the common one, given a bar, only while that bar is still it.
    void cleanCommonPBVC(const QVBaseProcBarViewController* only = nullptr);
    void cleanDevicePBVC();
    void cleanWaitPBVC();
    // Lets go of the bar when the strip holds it (on the main thread).
    void removeBar(const QVBaseProcBarViewController* bar);

    // The common bar's delegate. stopProgress on a background thread.
    bool answers(QVProcBarDelegate::Method) const override { return true; }
    void stopProgress(const QVProcBarPtr& bar) override;
    void finishProgress(const QVProcBarPtr& bar) override;
    // The device bar's delegate. syncStart on a background thread.
    bool answers(QVDeviceProBarViewControllerDelegate::Method) const override { return true; }
    void syncStart(const QVProcBarPtr& bar) override;
    void syncFinish(const QVProcBarPtr& bar) override;
    void deviceVanished() override {}
    // The wait bar's delegate.
    bool answers(QVWaitProBarViewControllerDelegate::Method) const override { return true; }
    void stopWaitProgress(const QVProcBarPtr& bar) override;
    void finishWaitProgress(const QVProcBarPtr& bar) override;

    // Main thread: asks before cancelling transfer jobs still waiting; YES
    // when the task was stopped.
    bool handelUIWhenStopProgress(const QVProcBarPtr& bar);
    // Tells the first task (cancelComplete), cancels the bar's task by its
    // key and, for a running backup or restore, waits until it has ended;
    // on the main thread the wait keeps the event loop turning.
    void stop(const QVProcBarPtr& bar);
    // Main thread: the task bar's end; the device bar comes back.
    void finish();
    // The settings of the phone to the log.
    void printSyncButonState(const QString& deviceUUID);
    // Posts the notification named under "notification", with no object.
    void postNotification(const QVariantMap& dictionary);

    bool isSyncing() const { return m_isSyncing.load(); }
    bool isMonitoringAutoImport() const { return m_isMonitoringAutoImport.load(); }

    // The sync's end: iPhoto takes the photos imported from the phone.
    void syncFinished();
    // "<iPhoto library>/Auto Import/<phone UUID>", or empty without iPhoto.
    QString getAutoimportPath() const;
    void syncFinishCallUpIPhoto();
    // Tests: until the auto-import watch has ended.
    void waitForAutoImportMonitor();

    // Settings: iPhoto's preferences file (no default: without it there is
    // no iPhoto), the iPhoto program started to take the imported photos.
    static inline const QString iPhotoPreferencesPathKey = QStringLiteral("iPhotoPreferencesPath");
    static inline const QString iPhotoProgramKey = QStringLiteral("iPhotoProgram");

    // Background work of the bars (Stop and the sync button).
    OBLOperationQueue& backgroundQueue();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void syncStop();
    void monitorAutoImport(const QString& preferences, const QString& phoneUUID);
    // Clears the bar's delegates (but the sync bar's end) and wakes a task
    // waiting for it to fill.
    static void letGo(QVBaseProcBarViewController& bar);
    // A common bar of a sync (type 2).
    static bool isSyncBar(const QVBaseProcBarViewController& bar);
    // Main thread: the view of a bar just made joins the strip.
    void placeBar(int kind, const std::shared_ptr<QVBaseProcBarViewController>& bar,
                  const std::shared_ptr<QVBaseProcBarViewController>& dropped);
    // Main thread.
    void addBarView(const std::shared_ptr<QVBaseProcBarViewController>& bar);
    void removeBarView(const std::shared_ptr<QVBaseProcBarViewController>& bar);

    mutable std::mutex m_mutex;
    std::shared_ptr<QVCommonProBarViewController> m_commonPBVC;
    std::shared_ptr<QVDeviceProBarViewController> m_devicePBVC;
    std::shared_ptr<QVWaitProBarViewController> m_waitPBVC;
    QHash<QString, QString> m_messageUUIDS;
    std::atomic<bool> m_isMonitoringAutoImport{false};
    std::atomic<bool> m_isSyncing{false};
    // Made with the strip, before task threads take QPointers to it (see
    // QVBaseProcBarViewController::m_guard).
    const QPointer<QVProcBarViewController> m_guard{this};
    std::atomic<bool> m_stopAutoImport{false};
    std::mutex m_monitorLock;
    std::thread m_autoImportThread;
    std::unique_ptr<OBLOperationQueue> m_backgroundQueue;
};
