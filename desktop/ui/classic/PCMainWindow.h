#pragma once
// The older main window ("orbilo --classic"): the root of the older window
// tree. Its construction builds the media stores it needs, the media
// toolbar, the first page (music), the folder monitors, its observers, the
// device-monitor thread and its delegate registrations; it then switches
// between its module pages and keeps a Back history in PCNavigationCenter.
//
// The window's operations are split over several sources, each named in its
// section below. Everything runs on the main thread unless a section says
// otherwise.
#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "OBLMainWindowInterface.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCAPPUpdateManager.h"
#include "PCCDImportTask.h"
#include "PCFilesDelegate.h"
#include "PCMediaDelegate.h"
#include "PCMediaOperation.h"
#include "PCMediaToolbarViewController.h"
#include "PCMediaViewController.h"
#include "PCMenuViewController.h"
#include "PCFirmwareWindowDelegates.h"
#include "PCNewDeviceViewControllerDelegate.h"
#include "PCPopupWindow.h"
#include "PCSettingViewController.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OBLError;
class OBLOperationQueue;
class PCFirmwareWindowController;
class PCProgressWindowControllerDeleagte;
class PCSummaryViewController;
class PCAPPUpdateManager;
class PCCDDevice;
class PCCDRipViewController;
class PCDeviceViewController;
class PCFilesViewController;
class PCGalleryViewController;
class PCHomeViewController;
class PCHoverButton;
class PCMainTitleButton;
class PCMenuItem;
class PCMoreViewController;
class PCNewDeviceViewController;
class PCMusicViewController;
class PCProgressBarWindowController;
class PCProgressWindowController;
class PCRepairWindowController;
class PCStdTitleButton;
class PCSyncDevice;
class PCToolbarView;
class PCUpgradeWindowController;
class PCWizardWindowController;
class OBLOperationQueue;
class PCMainWindowStopRelay;
class QLabel;
class QMimeData;

class PCMainWindow : public QMainWindow,
                     public OBLMainWindowInterface,
                     public PCSettingViewControllerDeleagte,
                     public PCMenuViewControllerDeleagte,
                     public PCFilesDelegate,
                     public PCMediaViewControllerDelegate,
                     public PCNewDeviceViewControllerDelegate,
                     public PCPopupWindowDelegate,
                     public PCCDImportTaskDelegate,
                     public APPUpdateDelegate,
                     public PCMediaDelegate,
                     public FOTADeviceMgrDelegate,
                     public FOTAManagerDelegate,
                     public PCMediaOperationDelegate,
                     public PCToolbarControllerDelegate,
                     public PCMainWindowDelegate
{
    Q_OBJECT
public:
    // The object of a notification read as a dictionary or a list.
    static QVariant notificationObject(const OBLNotification& notification);
    using PCSyncDevicePtr = std::shared_ptr<PCSyncDevice>;

    static constexpr int initialWidth = 1100;
    static constexpr int initialHeight = 720;

    // ---- construction and small behaviours (PCMainWindow.cpp) ----

    // init: the interface file's part; registers the window as the main
    // window reference. awakeFromNib builds the rest.
    explicit PCMainWindow(QWidget* parent = nullptr);
    ~PCMainWindow() override;

    // The window the program made, while it lives.
    static PCMainWindow* mainWindowReference();

    // OBLMainWindowInterface.
    QMainWindow* mainWindow() override { return this; }
    void setAppDelegate(HubrixAppDelegate* delegate) override { m_appDelegate = delegate; }
    HubrixAppDelegate* appDelegate() const { return m_appDelegate; }
    // Construction, then the window is centred on the screen, as the live
    // window places itself.
    void lanuchControl() override
    {
        awakeFromNib();
        center();
    }
    bool isClassic() const override { return true; }

    void awakeFromNib();
    bool isAwake() const { return m_isAwake; }
    // Re-evaluates the Back button: enabled exactly while the Back stack can
    // undo.
    void update();
    // Element 0 of the user default "AppleLanguages".
    static QString currentLanguage();
    // Lays out the tabs and their separators for a language.
    void layoutMoudle();
    void layoutMoudle(const QString& language);
    void center();
    static bool hasConnectivity();
    bool checkConnectiavity() const;
    // Shows the device's description on the device button (none: unbinds).
    void bindDevice(const PCSyncDevicePtr& device);
    // Background thread: the device manager's monitor start.
    void deviceMonitorThread();
    void updateFilesModule(int filesWidth, int galleryWidth) { (void)filesWidth, (void)galleryWidth; }
    void cdBeginRip(const OBLNotification&) {}
    void cdEndRip(const OBLNotification&) {}
    void setFail();

    // The connection-log clean-up of construction: in folder, the regular
    // files named "<yyyy-MM-dd>.string..." dated more than seven days before
    // now are removed; anything else is kept.
    static void cleanAcmLogs(const QString& folder, const QDateTime& now);
    // The folder: "ZELTO_ACM_LOG" in the application data folder.
    static QString acmLogFolder();

    // Connections of the interface file.
    PCToolbarView* titlebarView() const { return m_titlebarView; }
    QWidget* toolbarView() const { return m_toolbarView; }
    QWidget* mediaView() const { return m_mediaView; }
    PCMainTitleButton* homeButn() const { return m_homeButn; }
    PCMainTitleButton* musicButn() const { return m_musicButn; }
    PCMainTitleButton* galleryButn() const { return m_galleryButn; }
    PCMainTitleButton* filesButn() const { return m_filesButn; }
    PCMainTitleButton* moreButn() const { return m_moreButn; }
    QLabel* seperatorView(int index) const { return m_seperatorViews[index]; }
    PCStdTitleButton* deviceButn() const { return m_deviceButn; }
    PCHoverButton* deviceIconButn() const { return m_deviceIconButn; }
    PCHoverButton* deviceImageButn() const { return m_deviceImageButn; }
    PCHoverButton* backButn() const { return m_backButn; }
    PCHoverButton* settingOptionButn() const { return m_settingOptionButn; }

    // Owned pages and controllers.
    const std::shared_ptr<PCHomeViewController>& homeViewController() const { return m_homeViewController; }
    const std::shared_ptr<PCMusicViewController>& musicViewController() const { return m_musicViewController; }
    const std::shared_ptr<PCGalleryViewController>& galleryViewController() const { return m_galleryViewController; }
    const std::shared_ptr<PCFilesViewController>& filesViewController() const { return m_filesViewController; }
    const std::shared_ptr<PCMoreViewController>& moreViewController() const { return m_moreViewController; }
    const std::shared_ptr<PCSettingViewController>& settingViewController() const { return m_settingViewController; }
    const std::shared_ptr<PCDeviceViewController>& deviceViewController() const { return m_deviceViewController; }
    const std::shared_ptr<PCMediaToolbarViewController>& toolbarViewController() const { return m_toolbarViewController; }
    void setToolbarViewController(std::shared_ptr<PCMediaToolbarViewController> value)
    {
        m_toolbarViewController = std::move(value);
    }
    PCAPPUpdateManager* appUpdateMgr() const { return m_appUpdateMgr.get(); }
    const QList<PCSyncDevicePtr>& connectedDevices() const { return m_connectedDevices; }
    QList<PCSyncDevicePtr>& connectedDevices() { return m_connectedDevices; }
    std::recursive_mutex& bakcReadDataLock() { return m_bakcReadDataLock; }
    const QString& activedDeviceUUID() const { return m_activedDeviceUUID; }
    void setActivedDeviceUUID(QString value) { m_activedDeviceUUID = std::move(value); }
    const QVariantList& taskArr() const { return m_taskArr; }
    void setTaskArr(QVariantList value) { m_taskArr = std::move(value); }
    const QVariantList& taskTitleArr() const { return m_taskTitleArr; }
    void setTaskTitleArr(QVariantList value) { m_taskTitleArr = std::move(value); }

    // ---- page navigation (PCMainWindowNavigation.cpp) ----

    // The page the window shows now (none before construction).
    static PCMediaViewController* getActiveController();
    int actStatus() const { return m_actStatus; }
    bool isTurnToTransferView() const { return m_isTurnToTransferView; }
    void setIsTurnToTransferView(bool value) { m_isTurnToTransferView = value; }
    bool enableHomeCaption() const { return m_enableHomeCaption; }
    void setEnableHomeCaption(bool value) { m_enableHomeCaption = value; }
    bool enableFilesBrowser() const { return m_enableFilesBrowser; }
    void setEnableFilesBrowser(bool value) { m_enableFilesBrowser = value; }

    void home();
    void music();
    void gallery();
    void files();
    void more();
    void back();
    void showViewController(PCMediaViewController* show, PCMediaViewController* hidden);
    // The older list form: nothing in the system sends it.
    void showViewController(const QList<QPointer<PCMediaViewController>>& pages);
    void UndoDelay();
    void shouldResetMonitor();
    void enterDevice(const PCSyncDevicePtr& device);
    void enterSetting(int item);

    // ---- audio discs and the CD page (PCMainWindowCDRip.cpp) ----

    // A disc (device type 2): the CD page shows it, made on first use.
    void enterDevice(const std::shared_ptr<PCCDDevice>& disc);
    const std::shared_ptr<PCCDRipViewController>& cdripViewController() const { return m_cdripViewController; }
    // The discs the device manager reported, in the order they came; they
    // follow the phones in the device list.
    const QList<std::shared_ptr<PCCDDevice>>& audioDiscs() const { return m_audioDiscs; }
    void audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc) override;
    void audioDisappeared(const std::shared_ptr<PCCDDevice>& disc) override;
    void showWizard();

    // ---- new-device mode (PCMainWindowNewDevice.cpp) ----

    // A phone connected for the first time is mounted: its settings page
    // is shown over the module area until its Save. Meanwhile the window
    // ignores module-page activations and keeps Back disabled.
    void enterNewDeviceSetting();
    // Leaves the mode (nothing outside it): the page goes, the current
    // module page shows again with its tab.
    void exitNewDeviceSetting();
    bool isNewDeviceSetting() const { return m_newDeviceViewController != nullptr; }
    const std::shared_ptr<PCNewDeviceViewController>& newDeviceViewController() const
    {
        return m_newDeviceViewController;
    }

    // ---- library refresh, identification, drops (PCMainWindowLibrary.cpp) ----

    void mediaRefreshed(const OBLNotification& notification);
    void musicRefreshed(const OBLNotification& notification);
    void galleryRefreshed(const OBLNotification& notification);
    void syncFinished(const OBLNotification& notification);
    void eventRefreshed(const OBLNotification& notification);
    void eventViewRefreshed(const OBLNotification& notification);
    void removeMessageBody(const OBLNotification& notification);
    void eventPartialRefreshed(const OBLNotification& notification);
    void eventPartialNameRefreshed(const OBLNotification& notification);
    void updateEvent();
    void updateEventView();
    void updatePartialEvent(const QVariantList& events);
    void playMusic(const OBLNotification& notification);
    void enterMusicSettings(const OBLNotification& notification);
    void enterGallerySettings(const OBLNotification& notification);
    void phoneEdited(const OBLNotification& notification);
    void startBgGracenote();
    void setOBLBusyBack();
    void setStopGN() override;
    void setOBLBusy();
    void stopGracenote();
    void backgroundUpdateThumbnailThread();
    void backgroundUpdateThumbnail();
    void clearCacheFile();
    void setupFolderMonitor();
    bool acceptDropInEventView();
    // Drops of folders and files on the window: QDragEnterEvent and friends
    // reach these through the window's event handlers.
    int draggingEntered(const QMimeData* data);
    int draggingUpdated(const QMimeData* data);
    void draggingExited();
    bool performDragOperation(const QMimeData* data);
    void processDragOperation(const QStringList& paths);
    bool isOBLBusy() const { return m_isOBLBusy.load(); }
    // The drop tests with the drag's place in window coordinates; the forms
    // above use the pointer's place.
    int draggingEntered(const QMimeData* data, const QPointF& windowPosition);
    int draggingUpdated(const QMimeData* data, const QPointF& windowPosition);
    // Shutdown, before the store closes and without bakcReadDataLock held:
    // the worker is asked to stop, woken from any wait and joined. Also run
    // when the window goes.
    void endBackgroundUpdateThumbnail();
    // Whether a worker was started and has not ended normally
    // (backgroundThread is set).
    bool hasBackgroundThread() const { return m_hasBackgroundThread.load(); }
    // The network test the resume asks; by default checkConnectiavity.
    // Returns the one it replaces (an empty one puts the default back).
    using ConnectivityProbe = std::function<bool()>;
    static ConnectivityProbe setConnectivityProbe(ConnectivityProbe probe);
    // The drop's rules apart from the window. What a drop of these paths
    // imports: the last dropped file (standing for its folder) when any
    // file is among them, else the folders; none when nothing exists.
    static QStringList dropImportPaths(const QStringList& dropped);
    // The import of what dropImportPaths chose into the gallery or the music
    // library: known folders refused with a box, a queued task with a box,
    // else the import (a file's folder named in a question first, music).
    enum class DropLibrary { Gallery, Music };
    static void importDroppedPaths(const QStringList& paths, DropLibrary library);

    // ---- settings and device menus (PCMainWindowMenus.cpp) ----

    // The two title-bar pop-ups, while shown.
    static PCPopupWindow* deviceListPopup();
    static PCPopupWindow* settingMenuPopup();
    void createMenu();
    void settingOption(QWidget* sender);
    void settingMenu(QWidget* sender);
    void deviceList(QWidget* sender);
    // The device menu under the toolbar's phone picture.
    void phoneMenu(QWidget* anchor);
    void device(QWidget* sender);
    PCPopupWindow* popupMenu(QWidget* anchor, QWidget* content);
    void menuItemDidSelected(PCMenuItem& item) override;
    void menuCommand(PCMenuItem& item);
    void checkUpdate(bool background);
    // The one menu controller of both menus; null before the first menu.
    const std::shared_ptr<PCMenuViewController>& menuViewController() const { return m_menuViewController; }
    // Command tags of the menu items; device rows are 2000 + their index.
    enum : qint64 {
        SettingCommand = 1000,
        WizardCommand = 1001,
        CheckUpdateCommand = 1002,
        RefreshLibraryCommand = 1003,
        DisconnectCommand = 1004,
        ReportIssueCommand = 1005,
        DeviceCommand = 2000,
    };

    // ---- device, firmware and update events (PCMainWindowDevice.cpp) ----

    void updateDeviceButn();
    void updateDeviceButn(const PCSyncDevicePtr& device);
    void checkVerson(bool notConsulted);
    void dlShowUpdateWindow();
    void dlShowRepairWindow();
    void showUpdateWindow();
    void showRepairWindow();
    void closeUpgradeWindow(PCUpgradeWindowController* controller);
    void closeRepairWindow(PCRepairWindowController* controller);
    void enableFotaButnInSummaryView();
    const QVariantMap& getWQWDeviceInfo() const { return m_wqDeviceDictionary; }
    bool answers(PCMediaDelegate::Method method) const override;
    bool answers(PCFilesDelegate::Method method) const override;
    void mediaDetected(const PCSyncDevicePtr& device, const QVariantMap& data) override;
    void mediaDetected_New(const PCSyncDevicePtr& device, const QVariantMap& data);
    void mediaBaseInfo(const PCSyncDevicePtr& device, const QVariantMap& data) override;
    void firstShowWq(const QVariantMap& data) override;
    void devicePlugged(const QVariantMap& data) override;
    void deviceUnPlugged() override;
    void downloadProgress(const QString& serialNumber, unsigned progress) override;
    void flashProgress(const QString& serialNumber, unsigned progress) override;
    void refershProgress(const QVariantMap& progress);
    bool canGoOnWithoutOtherProcess(const QString& serialNumber) override;
    bool canGoOnWithError(const QString& serialNumber, int error) override;
    void fotaStatusChange(const OBLNotification& notification);
    void filesReady(const PCSyncDevicePtr& device) override;
    void mediaReady(const PCSyncDevicePtr& device) override;
    void mediaVanished(const PCSyncDevicePtr& device) override;
    void mediaMounted(const PCSyncDevicePtr& device) override;
    void mediaConnectFailed(const PCSyncDevicePtr& device, const OBLError& error) override;
    void mediaConnectRefused(const OBLError& error) override;
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;
    void newVersionAvaliable(PCAPPUpdateManager* manager, const QString& version) override;
    void appIsLatestVersion(PCAPPUpdateManager* manager, const QString& version) override;
    void appUpdateError(PCAPPUpdateManager* manager, const OBLError& error) override;
    void appStartDownload(PCAPPUpdateManager* manager) override;
    void appDownloading(PCAPPUpdateManager* manager, float progress) override;
    void appFinishDownload(PCAPPUpdateManager* manager) override;
    const QVariantMap& wqDeviceDictionary() const { return m_wqDeviceDictionary; }
    void setWqDeviceDictionary(QVariantMap value) { m_wqDeviceDictionary = std::move(value); }
    bool isFotaWindowClose() const { return m_isFotaWindowClose; }
    void setIsFotaWindowClose(bool value) { m_isFotaWindowClose = value; }
    bool isShowWQW() const { return m_isShowWQW; }
    FOTADeviceMgr* fotaDeviceMgr() const { return m_fotaDeviceMgr.get(); }

    // ---- progress bar, page notifications, shutdown (PCMainWindowProgress.cpp) ----

    void progressBarStarted(const OBLNotification& notification);
    void progressBarUpdate(const OBLNotification& notification);
    void progressBarFinished(const OBLNotification& notification);
    void progressBarFinished_cancelMulTasks(const OBLNotification& notification);
    void closeMultTaskMessageBox();
    void windowDidResize(const OBLNotification& notification);
    void dragOperation(const OBLNotification& notification);
    void updateAllMediasMapStatus(const OBLNotification& notification);
    void updatePartialMapStatus(const OBLNotification& notification);
    void updateEventMapStatus(const OBLNotification& notification);
    bool isEventView();
    void mediaAddToPlayist(const OBLNotification& notification);
    void showMessageInEvevtOp(const OBLNotification& notification);
    void popWindowDismissed(PCPopupWindow* window) override;
    void deviceSettingFinished(QObject* sender) override;
    void newDeviceSettingFinished(QObject* sender);
    void settingFinished(QObject* sender) override;
    // Closing the window: hides the application, shuts down, exits.
    void closeWindow();
    void terminateApp();
    const std::shared_ptr<PCProgressBarWindowController>& progressBarWindow() const { return m_progressBarWindow; }
    void setProgressBarWindow(std::shared_ptr<PCProgressBarWindowController> value)
    {
        m_progressBarWindow = std::move(value);
    }
    const QString& progressTitle() const { return m_progressTitle; }
    void setProgressTitle(QString value) { m_progressTitle = std::move(value); }
    bool isAppTerminated() const { return m_isAppTerminated; }

signals:
    // (PCMainWindowProgress.cpp) Moves and resizes, for the progress bar.
    void windowGeometryChanged();

protected:
    // ---- drops (PCMainWindowLibrary.cpp) ----
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // ---- moves, resizes and closing (PCMainWindowProgress.cpp) ----
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshGalleryRemovedFromPhone();
    // One row per listed phone, then per disc, tagged by its place.
    QList<std::shared_ptr<PCMenuItem>> deviceMenuItems() const;
    // ---- construction (PCMainWindow.cpp) ----
    void buildInterface();
    void registerFirstObservers();
    void registerSecondObservers();
    void observe(const char* name, void (PCMainWindow::*handler)(const OBLNotification&));
    void observe(const char* name, void (PCMainWindow::*handler)());

    // Lays a page's view into mediaView, filling it.
    void addPageView(PCMediaViewController* page);
    void refreshBoundDeviceTitle();

    HubrixAppDelegate* m_appDelegate = nullptr;
    bool m_isAwake = false;
    std::thread m_deviceMonitorThread;
    std::thread m_clearCacheThread;
    std::weak_ptr<PCSyncDevice> m_boundDevice;
    std::vector<OBLNotificationCenter::ObserverId> m_observers;

    PCToolbarView* m_titlebarView = nullptr;
    QWidget* m_toolbarView = nullptr;
    QWidget* m_mediaView = nullptr;
    PCMainTitleButton* m_homeButn = nullptr;
    PCMainTitleButton* m_musicButn = nullptr;
    PCMainTitleButton* m_galleryButn = nullptr;
    PCMainTitleButton* m_filesButn = nullptr;
    PCMainTitleButton* m_moreButn = nullptr;
    QLabel* m_seperatorViews[5] = {};
    PCStdTitleButton* m_deviceButn = nullptr;
    PCHoverButton* m_deviceIconButn = nullptr;
    PCHoverButton* m_deviceImageButn = nullptr;
    PCHoverButton* m_backButn = nullptr;
    PCHoverButton* m_settingOptionButn = nullptr;
    QMetaObject::Connection m_deviceDescBinding;

    std::shared_ptr<PCHomeViewController> m_homeViewController;
    std::shared_ptr<PCMusicViewController> m_musicViewController;
    std::shared_ptr<PCGalleryViewController> m_galleryViewController;
    std::shared_ptr<PCFilesViewController> m_filesViewController;
    std::shared_ptr<PCMoreViewController> m_moreViewController;
    std::shared_ptr<PCSettingViewController> m_settingViewController;
    std::shared_ptr<PCDeviceViewController> m_deviceViewController;
    std::shared_ptr<PCCDRipViewController> m_cdripViewController;
    QList<std::shared_ptr<PCCDDevice>> m_audioDiscs;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
    std::shared_ptr<PCAPPUpdateManager> m_appUpdateMgr;
    QList<PCSyncDevicePtr> m_connectedDevices;
    std::recursive_mutex m_bakcReadDataLock;
    QString m_activedDeviceUUID;
    QVariantList m_taskArr;
    QVariantList m_taskTitleArr;

    // ---- page navigation (PCMainWindowNavigation.cpp) ----
    static void setActiveController(PCMediaViewController* page);
    void setTabStates(PCMediaViewController* shown);
    void hideView(PCMediaViewController* page);
    void postQuovaButton();
    // Steps back once when the gallery shows a video page.
    void leaveGalleryVideo();

    int m_actStatus = 0;
    bool m_isTurnToTransferView = false;
    // ---- new-device mode (PCMainWindowNewDevice.cpp) ----
    std::shared_ptr<PCNewDeviceViewController> m_newDeviceViewController;
    // The phone whose files were ready as a new phone; its mount enters the
    // new-device mode.
    QString m_newDeviceUUID;
    bool m_enableHomeCaption = false;
    bool m_enableFilesBrowser = false;
    std::shared_ptr<PCWizardWindowController> m_wizardWindowController;

    // ---- library refresh, identification, drops (PCMainWindowLibrary.cpp) ----
    // The worker's steps that need the main thread's state.
    bool backgroundHandOverAllowed();
    bool isDragInsidePageArea(const QPointF& windowPosition) const;
    void showDragCursor(bool accepted);
    void endDragCursor();

    std::atomic<bool> m_isOBLBusy{false};
    std::thread m_backgroundThread;
    std::atomic<bool> m_hasBackgroundThread{false};
    // Shutdown's stop request, and the worker's waits (for the recogniser,
    // for the main thread's answer) that it ends.
    std::atomic<bool> m_backgroundStop{false};
    std::mutex m_backgroundWaitLock;
    std::condition_variable m_backgroundWait;
    int m_handOverAnswer = -1; // under m_backgroundWaitLock; -1 none yet
    // Tells the window to pause while it lives (the media operations hold
    // their delegate weakly, from any thread).
    std::shared_ptr<PCMainWindowStopRelay> m_stopRelay;
    // Runs stopGracenote off the caller's thread; joined when the window goes.
    std::shared_ptr<OBLOperationQueue> m_gracenoteStopQueue;
    // Asks the phone which sent photos it no longer holds, after a sync;
    // ended with the background work.
    std::shared_ptr<OBLOperationQueue> m_mapStatusQueue;
    bool m_dragCursorPushed = false;
    // Last of the section: its end joins the worker before anything it
    // reads goes.
    struct BackgroundWorkEnd
    {
        PCMainWindow* window;
        ~BackgroundWorkEnd();
    };
    BackgroundWorkEnd m_backgroundWorkEnd{this};

    // ---- settings and device menus (PCMainWindowMenus.cpp) ----
    void refreshLibrary();
    void disconnectActivePhone();
    // The phone of that UUID the device manager lists; null when none.
    static PCSyncDevicePtr listedPhone(const QString& uuid);
    static void clearSettingMenuPopup();
    static void clearDeviceListPopup();

    std::shared_ptr<PCMenuViewController> m_menuViewController;

    // ---- device, firmware and update events (PCMainWindowDevice.cpp) ----
    std::shared_ptr<FOTADeviceMgr> m_fotaDeviceMgr;
    std::shared_ptr<PCUpgradeWindowController> m_upgradeWindowController;
    std::shared_ptr<PCRepairWindowController> m_repairWindowController;
    std::shared_ptr<PCProgressWindowController> m_updateProgressWindowController;
    bool m_isShowWQW = false;
    QVariantMap m_wqDeviceDictionary;
    bool m_isFotaWindowClose = false;

    // The firmware windows tell this of their closing.
    struct FirmwareWindowsDelegate : PCUpgradeWindowControllerDeleagte, PCRepairWindowControllerDeleagte
    {
        explicit FirmwareWindowsDelegate(PCMainWindow& window) : owner(window) {}
        void closeUpgradeWindow(PCUpgradeWindowController& controller) override;
        void closeRepairWindow(PCRepairWindowController& controller) override;
        PCMainWindow& owner;
    };
    FirmwareWindowsDelegate m_firmwareWindowsDelegate{*this};
    // The update download window on the presenter's stack; 0 when none.
    OBLPresenter::DialogId m_updateProgressDialog = 0;

    // The facade kept at construction (the shared one before it).
    std::shared_ptr<FOTADeviceMgr> firmwareFacade() const;
    // The home page's summary while the home page is the active page.
    PCSummaryViewController* activeSummary() const;
    bool upgradeShown() const;
    bool repairShown() const;
    // A firmware window flashes a phone (logged with the texts given).
    bool isFlashing(const char* repairing, const char* upgrading, const char* suffix) const;
    // Detection and base information for the log: serial and phone numbers
    // left out.
    static QString redactedDetection(const QVariantMap& data);
    void refreshFirmwareWindowOnPlug(PCFirmwareWindowController* window, const QString& serialNumber);
    void refreshFirmwareWindowOnUnplug(PCFirmwareWindowController* window);
    void relayProgress(const QVariantMap& progress);
    void closeMenusForUpdate(bool bothPopups);
    void endUpdateDownloadWindow();
    // Reports of the device manager and the updater from their threads, and
    // the thumbnail worker's questions.
    OBLMainThreadHops m_deviceHops;

    // ---- progress bar, page notifications, shutdown (PCMainWindowProgress.cpp) ----
    std::shared_ptr<PCProgressBarWindowController> m_progressBarWindow;
    QString m_progressTitle;
    bool m_isProcessShowning = false;
    bool m_isCoredataClose = false;
    bool m_isAppTerminated = false;

    void dockProgressBar();
    QString remainingTaskTitle(qsizetype waiting) const;
    void removeProgressBar();
    // The strip's Stop runs here, off the main thread; joined at quit.
    std::shared_ptr<OBLOperationQueue> m_stopQueue;
    // What the strip's Stop reaches for the running task.
    std::shared_ptr<PCProgressWindowControllerDeleagte> m_progressDelegate;
};
