#pragma once
// The older window's media toolbar: the music player on its left, the
// phone on its right (picture, name, storage, Sync and Stop, Send and a
// progress line), the video player controls that cover the player on a
// video page, and the tools arranged for the page kind shown. It is the
// device manager's device delegate in the older window tree: it tells the
// user about connection problems, starts automatic syncs and backups at
// mount, and tells its main delegate (the window) when a phone mounted or
// failed to connect.
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCDeviceDelegate.h"
#include "PCPopupMouseEnteredWindow.h"

#include <QPointer>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>

class OBLError;
class OBLNotification;
class PCCDDevice;
class PCDeviceTitleButton;
class PCHoverButton;
class PCMenuViewController;
class PCMusicContent;
class PCMusicPlayerControl;
class PCStdButton;
class PCSyncDevice;
class PCToolTipViewController;
class QLabel;
class QSlider;
class QToolButton;

class PCMainWindowDelegate
{
public:
    virtual ~PCMainWindowDelegate() = default;
    virtual void mediaMounted(const std::shared_ptr<PCSyncDevice>& device) { (void)device; }
    virtual void mediaConnectFailed(const std::shared_ptr<PCSyncDevice>& device, const OBLError& error)
    {
        (void)device, (void)error;
    }
    virtual void mediaConnectRefused(const OBLError& error) { (void)error; }
    // An audio disc arrived or is about to leave, on the main thread.
    virtual void audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc) { (void)disc; }
    virtual void audioDisappeared(const std::shared_ptr<PCCDDevice>& disc) { (void)disc; }
};

class PCToolbarControllerDelegate
{
public:
    virtual ~PCToolbarControllerDelegate() = default;
    // A sync or a backup ended: background tag lookups may go on.
    virtual void startBgGracenote() {}
};

class PCMediaToolbarViewController : public OBLViewController, public PCDeviceDelegate
{
    Q_OBJECT
public:
    PCMediaToolbarViewController();
    ~PCMediaToolbarViewController() override;

    // Neither retained.
    PCMainWindowDelegate* mainDelegate() const { return m_mainDelegate; }
    void setMainDelegate(PCMainWindowDelegate* delegate) { m_mainDelegate = delegate; }
    PCToolbarControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(PCToolbarControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<PCMusicPlayerControl>& representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<PCMusicPlayerControl> player) { m_representedObject = std::move(player); }

    // Video mode: the player controls take the music player's place.
    void enterVideoMode(QWidget* playerControls);
    void exitVideoMode();
    bool isVideoMode() const { return !m_videoControls.isNull(); }
    // Highlight mode ("PC_NOTIFICATION_ENTER_QUOVAMODE", whose object is the
    // highlight-video controller, raw or shared): that controller's bar in
    // the music player's place, until "PC_NOTIFICATION_EXIT_QUOVAMODE".
    void enterQuovaMode(const OBLNotification& notification);
    void exitQuovaMode();
    // Records and shows the view mode; the sub-view mode is the page kind
    // (3 event groups, 4 item grid, 5 album groups, 6 photo, 7 video, -1
    // settings).
    void showToolsView(int viewMode, int subViewMode);
    int viewMode() const { return m_viewMode; }
    int subViewMode() const { return m_subViewMode; }
    // The user chose disconnect: as an unplug.
    void deviceVanished_userUnplug(const std::shared_ptr<PCSyncDevice>& device);
    const QList<std::shared_ptr<PCSyncDevice>>& connectedDevices() const { return m_connectedDevices; }
    // The listed phone of activedDeviceUUID, or none.
    std::shared_ptr<PCSyncDevice> activeDevice() const;

    // The control that imports the CD page's selected tracks: it posts
    // "PC_NOTIFICATIONIMPORTCD". Disabled until a CD page enables it.
    PCStdButton* importButton() const { return m_importButton; }
    void enableCDRip(bool enabled);
    void importCD();

    // PCDeviceDelegate: the connection's outcome and the audio discs go on
    // to the window.
    bool answers(Method method) const override;
    void deviceDetected(const PCSyncDevicePtr& device) override;
    void deviceReady(const PCSyncDevicePtr& device) override;
    void deviceMounted(const PCSyncDevicePtr& device) override;
    void deviceMountInterrupted(const PCSyncDevicePtr& device) override;
    void deviceVanished(const PCSyncDevicePtr& device) override;
    void deviceSyncNoStorgae(const PCSyncDevicePtr& device) override;
    void deviceInternalSyncFailed(const PCSyncDevicePtr& device) override;
    void deviceConnectConflicted(const PCSyncDevicePtr& device, const QStringList& conflictingApps) override;
    void deviceConnectFailedUnknown(const PCSyncDevicePtr& device) override;
    void deviceConnectAlwaysFailed(const PCSyncDevicePtr& device) override;
    void deviceConnectFailed(const PCSyncDevicePtr& device, const OBLError& error) override;
    void deviceConnectRefused(const OBLError& error) override;
    void audioDiscDetected(const std::shared_ptr<PCCDDevice>& disc) override;
    void audioDisappeared(const std::shared_ptr<PCCDDevice>& disc) override;

    // ---- the player ----------------------------------------------------------
    // The player the strip drives: the represented one, else the shared one.
    std::shared_ptr<PCMusicPlayerControl> player() const;
    // "PC_NOTIFICATION_PLAYMUSIC": "MusicPlaylist", "MusicIndex", "MusicRecent".
    void playMusic(const QVariantMap& request);
    void clearMusic();
    void playingMusicChanged(const std::shared_ptr<PCMusicContent>& song);
    // "CurrentTime" and "TotalTime" in seconds.
    void playingMusicProgressChanged(const QVariantMap& times);
    void playingMusicFinished();
    void playingMusicMissed();
    void nonMusicPlaying();
    // Media dictionaries with "PC_Media_ID".
    void musicTitleChanged(const QVariantList& renamed);
    void musicAlbumChanged(const QString& albumName);
    // The library's change records (PCUpdateMediaPtr): a retitled or
    // re-tagged song that plays is shown again from the library.
    void updateMedia(const QVariantList& added, const QVariantList& removed, const QVariantList& updated);
    void previous();
    void next();
    void play();
    void pause();
    void mute();
    void volume(double value);
    void repeat();
    void shuffle(int state);
    void updatePlayLoopMode();
    void seek(double fraction);
    // The song's full length as the remaining-time field shows it at start.
    static QString durationText(qint64 milliseconds);

    QLabel* songNameField() const { return m_songNameField; }
    QLabel* songDescField() const { return m_songDescField; }
    QLabel* songSeekDurationField() const { return m_songSeekDurationField; }
    QLabel* songTotalDurationField() const { return m_songTotalDurationField; }
    QSlider* songProgress() const { return m_songProgress; }
    QSlider* volumeSlider() const { return m_volumeSlider; }
    PCHoverButton* playButn() const { return m_playButn; }
    PCHoverButton* pauseButn() const { return m_pauseButn; }
    QToolButton* muteButn() const { return m_muteButn; }
    QToolButton* shuffleButn() const { return m_shuffleButn; }
    PCHoverButton* repeatButn() const { return m_repeatButn; }

    // ---- the phone area ------------------------------------------------------
    QString activedDeviceUUID() const { return m_activedDeviceUUID; }
    void setActivedDeviceUUID(const QString& uuid);
    // The fresh look of the phone area.
    void restoredToInitialState();
    // With no phone listed: "NO_DEVICE" and the disabled no-phone picture.
    void updateDeviceButn();
    void updateDeviceButn(const PCSyncDevicePtr& device);
    // The name button shows the phone's description (and follows it).
    void bindDevice(const PCSyncDevicePtr& device);
    // The storage figures are read from the phone on the toolbar's worker
    // (waitForMountWork waits for them too) and shown when they arrive.
    void updateDeviceMediaInfo();
    void showDeviceStorageView();
    void hiddenDeviceStorageView();
    void mouseEntered();
    void mouseExited();
    // The bubble with view anchored at the top centre of anchor.
    PCPopupMouseEnteredWindow* popupMenu(QWidget* anchor, QWidget* view);
    bool hasStorageMenu() const { return m_menuWindow != nullptr; }
    float totalSize() const { return m_totalSize; }
    float availableSize() const { return m_availableSize; }

    QWidget* deviceView() const { return m_deviceView; }
    QToolButton* deviceImageButn() const { return m_deviceImageButn; }
    PCDeviceTitleButton* deviceNameButton() const { return m_deviceNameButton; }
    PCDeviceTitleButton* deviceStorageButton() const { return m_deviceStorageButton; }
    PCDeviceTitleButton* sendButn() const { return m_sendButn; }
    QLabel* deviceSyncProressField() const { return m_deviceSyncProressField; }
    PCHoverButton* syncButn() const { return m_syncButn; }
    PCHoverButton* stopSyncingButn() const { return m_stopSyncingButn; }
    // The titles last given to the name and storage buttons.
    QString deviceNameTitle() const { return m_deviceNameTitle; }
    QString deviceStorageTitle() const { return m_deviceStorageTitle; }

    // ---- sync, backup and sending --------------------------------------------
    void updateSyncState() { updateSyncButn(false); }
    // allowHint: the sync-button hint may show.
    void updateSyncButn(bool allowHint);
    // "PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE".
    void updateSyncButton(qint64 value);
    void sync();
    void stopSync();
    void syncTransfer();
    void syncStarted(const QString& deviceUUID);
    void syncProcessing(const QString& deviceUUID);
    void syncFinished(const QString& deviceUUID);
    void syncFailed(const QString& deviceUUID);
    void updateDevice();
    void backupStarted(const QVariantMap& report);
    void backupProcessing(const QVariantMap& report);
    void backupFinished(const QVariantMap& report);
    void backupFailed(const QVariantMap& report);
    void showFailedMessage();
    void showProgressToolTip(bool show);
    void autoStartBackup();
    // The Send button: the selection goes to the phone on the next pass.
    void sendMedia();
    void sendMediaAsync();
    void showBARChangePasswordType(qint32 type) { m_barType = type; }
    qint32 calculateToolTipCount() const;
    void showToolTip();
    void removeToolTip();
    bool isShowingToolTip() const { return m_toolTipViewController != nullptr; }
    bool isSync() const { return m_isSync; }
    qint32 backupType() const { return m_backupType; }
    bool isAutoVaultra() const { return m_isAutoVaultra; }

    // Where the selection goes: the library's send operations by default;
    // tests put a recorder in place (an empty function puts them back).
    // kind: "gallery", "galleryGroup", "music", "musicGroup".
    using MediaSender = std::function<void(const QString& kind, const QVariantList& media, const QString& deviceUUID)>;
    static void setMediaSender(MediaSender sender);
    // The on-phone states recomputed at mount; tests put a script in place.
    using MapStatusUpdate = std::function<void()>;
    static void setMapStatusUpdate(MapStatusUpdate update);
    // The backup engine's cancel; tests put a recorder in place.
    using BackupCancel = std::function<void()>;
    static void setBackupCancel(BackupCancel cancel);

    // ---- the photo hand-off after a sync ------------------------------------
    // The hand-off folder "<root>/Auto Import/<UUID>" under the root the
    // photo program's settings name; empty without them, and for a UUID
    // with characters outside [A-Za-z0-9-].
    static QString autoImportPath(const QString& root, const QString& deviceUUID);
    // The root of the photo program's library: none on this system; tests
    // put a folder in place.
    using PhotoLibraryRoot = std::function<QString()>;
    static void setPhotoLibraryRoot(PhotoLibraryRoot root);
    QString getAutoimportPath() const;
    void syncFinishCallUpIPhoto();
    bool isMonitoringAutoImport() const { return m_isMonitoringAutoImport.load(); }
    // Ends the folder watch and waits for it (the window's quit calls it).
    void stopMonitoringAutoImport();
    // Tests: waits for the mount's on-phone state work queued so far and
    // for the storage figures it leads to, running the main thread's hops.
    void waitForMountWork();
    // On the toolbar's worker: the phone asked for its storages' sizes, and
    // the figures of the storage in use filed with the phone; then shown
    // runs on the main thread, unless the toolbar has gone.
    void readStorageFigures(const PCSyncDevicePtr& phone, std::function<void()> shown);

protected:
    std::unique_ptr<QWidget> loadView() override;
    // The storage button's hover opens and closes the storage menu.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QWidget> loadMusicView(QWidget* parent);
    std::unique_ptr<QWidget> loadDeviceView(QWidget* parent);
    void observeNotifications();
    void showPlayButton(bool showPlay);
    void showSong(const PCMusicContent& song);
    void deviceMounted_New(const PCSyncDevicePtr& device);
    // The phone that goes: the first remaining one becomes active.
    void forgetDevice(const PCSyncDevicePtr& device);
    bool isActive(const PCSyncDevicePtr& device) const;
    void setDeviceNameTitle(const QString& title);
    void setDeviceStorageTitle(const QString& title);
    void setProgressText(const QString& text);
    // The buttons of the idle look after a sync or backup of the active phone.
    void restoreIdleButtons();
    // The sync button's normal image, in its disabled look while disabled.
    void showSyncButtonImage();
    void syncEnded(const QString& deviceUUID, bool finished);
    void closeNoModalMessage();
    void monitorAutoImport();

    PCMainWindowDelegate* m_mainDelegate = nullptr;
    PCToolbarControllerDelegate* m_delegate = nullptr;
    std::shared_ptr<PCMusicPlayerControl> m_representedObject;
    QPointer<QWidget> m_musicPlayerArea;
    QPointer<QWidget> m_videoControls;
    // The highlight bar shown, a kind of video controls.
    QPointer<QWidget> m_quovaControls;
    bool m_isQuovaMode = false;
    QList<quint64> m_quovaObservers;
    PCStdButton* m_importButton = nullptr;
    int m_viewMode = 0;
    int m_subViewMode = 0;
    QList<std::shared_ptr<PCSyncDevice>> m_connectedDevices;
    QList<quint64> m_observers;

    // The player.
    QLabel* m_songAlbumView = nullptr;
    QLabel* m_songNameField = nullptr;
    QLabel* m_songDescField = nullptr;
    QLabel* m_songSeekDurationField = nullptr;
    QLabel* m_songTotalDurationField = nullptr;
    QSlider* m_songProgress = nullptr;
    QSlider* m_volumeSlider = nullptr;
    PCHoverButton* m_perviousButn = nullptr;
    PCHoverButton* m_playButn = nullptr;
    PCHoverButton* m_pauseButn = nullptr;
    PCHoverButton* m_nextButn = nullptr;
    QToolButton* m_muteButn = nullptr;
    QToolButton* m_shuffleButn = nullptr;
    PCHoverButton* m_repeatButn = nullptr;
    bool m_isAddToRecent = false;

    // The phone area.
    QWidget* m_deviceView = nullptr;
    QToolButton* m_deviceImageButn = nullptr;
    PCDeviceTitleButton* m_deviceNameButton = nullptr;
    PCDeviceTitleButton* m_deviceStorageButton = nullptr;
    PCDeviceTitleButton* m_sendButn = nullptr;
    QLabel* m_deviceSyncProressField = nullptr;
    PCHoverButton* m_syncButn = nullptr;
    PCHoverButton* m_stopSyncingButn = nullptr;
    QString m_deviceNameTitle;
    QString m_deviceStorageTitle;
    QString m_activedDeviceUUID;
    // The phone of activedDeviceUUID: a phone learns its UUID only when it
    // is ready, after its detection made it the active one.
    PCSyncDevicePtr m_activePhone;
    PCSyncDevicePtr m_boundDevice;
    std::shared_ptr<PCMenuViewController> m_menuViewController;
    QPointer<PCPopupMouseEnteredWindow> m_menuWindow;
    bool m_trackStorage = false;
    float m_totalSize = 0;
    float m_availableSize = 0;

    // Work display and its flags.
    bool m_isSync = false;
    bool m_isTransfer = false;
    qint32 m_backupType = 0;
    qint32 m_barType = 0;
    bool m_isUserCancel = false;
    bool m_isAutoVaultra = false;
    bool m_unplug = false;
    bool m_showBARMessage = false;
    bool m_showMTPConflict = false;
    bool m_isVaultraSuccessed = false;
    bool m_isShowToolTip = false;
    std::shared_ptr<PCToolTipViewController> m_toolTipViewController;
    QPointer<PCPopupMouseEnteredWindow> m_toolTipWindow;
    std::shared_ptr<OBLClock> m_toolTipClock;
    OBLClock::TimerId m_toolTipTimer = 0;

    // The photo hand-off's folder watch: its own thread, ended at quit.
    std::atomic<bool> m_isMonitoringAutoImport{false};
    std::atomic<bool> m_stopMonitoring{false};
    std::mutex m_monitorMutex;
    std::condition_variable m_monitorWake;
    std::unique_ptr<class QThread> m_monitorThread;

    // The disc reports, from the thread the disc watch runs on; the mount's
    // results and the unplug message, from the task queue.
    OBLMainThreadHops m_discHops;
    OBLMainThreadHops m_deviceHops;
    // The mount's on-phone state work, off the main thread; declared last
    // so that it ends before the rest goes.
    std::unique_ptr<class OBLOperationQueue> m_mountQueue;
};
