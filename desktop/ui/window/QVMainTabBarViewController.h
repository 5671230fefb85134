#pragma once
// The strip across the top of the main window: Back, the four area tabs
// (Home, Music, Gallery, Files) and the Settings button with its pop-up
// menu. The root view controller asks it first on every view path: it marks
// the area's tab and refuses Files while no phone is usable.
//
// It also carries the problem report: its settings-menu command opens the
// report form, and it is the delegate of the form and of the report run
// (progress, closing the progress window, the failure box). The report run
// calls from its own thread; everything here moves to the main thread.
#include "OBLViewController.h"
#include "PCAPPUpdateManager.h"
#include "PCHoverButton.h"
#include "PCMainTitleButton.h"
#include "PCMenuViewController.h"
#include "PCPopupWindow.h"
#include "PCUploadWindowDelegate.h"
#include "QVReportIssueViewController.h"

#include <QHash>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class OBLNotification;
class PCDevice;
class PCMenuItem;
class PCSyncDevice;
class QVMusicUniversalDataSource;
class QVUploadLogFolesViewController;

class QVMainTabBarViewController : public OBLViewController,
                                   public QVReportIssueDelegate,
                                   public PCUploadWindowDelegate,
                                   public PCMenuViewControllerDeleagte,
                                   public PCPopupWindowDelegate,
                                   public APPUpdateDelegate
{
    Q_OBJECT
public:
    // The Settings menu's commands.
    static constexpr int checkUpdateCommand = 1002;
    static constexpr int refreshLibraryCommand = 1003;
    static constexpr int disconnectCommand = 1004;
    static constexpr int reportIssueCommand = 1005;
    // Level-0 codes of the four areas.
    enum Area : int { AreaHome = 1, AreaMusic = 2, AreaGallery = 4, AreaFiles = 8 };

    QVMainTabBarViewController();
    ~QVMainTabBarViewController() override;

    // Main thread from here on.
    bool setViewPath() override;
    void setViewPath4Home() { updateButnState(AreaHome); }
    void setViewPath4Music() { updateButnState(AreaMusic); }
    void setViewPath4Gallery() { updateButnState(AreaGallery); }
    void setViewPath4Files() { updateButnState(AreaFiles); }
    // Marks the area's tab on and the other three off; other codes change nothing.
    void updateButnState(qint64 area);
    // Puts the music library in place of a path that cannot be shown, unless
    // an undo or redo is being applied (the refusal then lets it go further back).
    void errorHandle();
    // The first entry of the user default "AppleLanguages".
    static QString currentLanguage();
    // Lays the tabs out from Home's x, each as wide as its title allows.
    void layoutMoudle();

    // Button actions.
    void back();
    void home();
    void music();
    void gallery();
    void files();
    void setting();

    void markUndo();
    void beginUndo();
    void endUndo();
    void delayUndo();

    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    void notifyMusicRefreshed(const OBLNotification& notification) override;
    void notifyMediaRefreshed(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;
    void notifyMediaRemovedFromPlayist(const OBLNotification& notification) override;
    void notifyMediaAddToPlayist(const OBLNotification& notification) override;
    void notifyCreatedPlaylist(const OBLNotification& notification) override;
    void notifyImportPlaylistFinished(const OBLNotification& notification) override;
    void notifyRemovedPlaylist(const OBLNotification& notification) override;
    // Clears the music data source's cache unless the music library is
    // being shown (the path tested is the one the tabs are leaving).
    void clearAllContents();
    // The music library's shared lists, one for the application; made when
    // the view loads (null before).
    const std::shared_ptr<QVMusicUniversalDataSource>& universalDS() const { return m_universalDS; }

    // Settings menu.
    void createMenu();
    // The items for the current phone and logging switch, in menu order.
    QList<std::shared_ptr<PCMenuItem>> menuItemsForState() const;
    PCPopupWindow* popupMenu(QWidget* settingButton, QWidget* menuView);
    void popWindowDismissed(PCPopupWindow* window) override;
    void menuItemDidSelected(PCMenuItem& item) override;
    void menuCommand(int tag);
    // The Settings pop-up shown now, process-wide; null when none is.
    static PCPopupWindow* currentPopupWindow();

    // Update check.
    void checkUpdate(bool silent);
    void newVersionAvaliable(PCAPPUpdateManager* manager, const QString& version) override;
    void appIsLatestVersion(PCAPPUpdateManager* manager, const QString& version) override;
    void appUpdateError(PCAPPUpdateManager* manager, const OBLError& error) override;
    PCAPPUpdateManager& appUpdateMgr() { return m_appUpdateMgr; }

    // Report issue.
    void enterReportIssue();
    void cleanReportIssueVC();
    void submitRepotrIssueWindow(QVReportIssueViewController& form) override;
    QString enterUploadLogFiles(const QString& title);
    void uploadLogFilesProgress(quint64 progress) override;
    void closeUploadLogFilesWindow() override;
    void loadUTUploadFailedMessageBox(int code, const QString& message) override;
    void showUTUploadFailedMessageBox(const QVariantMap& failure);
    // The failure box's text for a code (negative: none) and a message (empty: none).
    // keptArchive: where the report's archive stays for the user to send
    // another way; none when it was not kept.
    static QString uploadFailedText(int code, const QString& message, const QString& keptArchive = {});

    std::shared_ptr<QVReportIssueViewController> reportIssueWindow() const { return m_reportIssueWindow; }
    std::shared_ptr<QVUploadLogFolesViewController> uploadLogFilesWindow() const { return m_uploadLogFilesWindow; }
    QHash<QString, QString> messageUUIDS() const { return m_messageUUIDS; }
    PCMenuViewController* menuViewController() const { return m_menuViewController.get(); }

    PCHoverButton* backButn() const { return m_backButn; }
    PCMainTitleButton* homeButn() const { return m_homeButn; }
    PCMainTitleButton* musicButn() const { return m_musicButn; }
    PCMainTitleButton* galleryButn() const { return m_galleryButn; }
    PCMainTitleButton* filesButn() const { return m_filesButn; }
    PCHoverButton* settingButn() const { return m_settingButn; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Drops the music library's shared lists.
    virtual void clearUniversalContents();
    // Whether the report command is offered (the logging switch).
    virtual bool isLogEnable() const;
    // The root view controller's network check.
    virtual bool hasConnectivity() const;
    // The phone's transport: 0 MTP, 1 mass storage, 2 Wi-Fi.
    virtual int deviceTypeOf(const PCDevice& device) const;

private:
    void setViewPath4MusicLibrary(bool recordUndo);
    void disconnectPhone();
    void refreshLibrary();
    void openReportIssueWindow();
    void placeButtons();

    PCAPPUpdateManager m_appUpdateMgr;
    std::unique_ptr<PCMenuViewController> m_menuViewController;
    QHash<QString, QString> m_messageUUIDS;
    QList<quint64> m_observers;

    QPointer<PCHoverButton> m_backButn;
    QPointer<PCMainTitleButton> m_homeButn;
    QPointer<PCMainTitleButton> m_musicButn;
    QPointer<PCMainTitleButton> m_galleryButn;
    QPointer<PCMainTitleButton> m_filesButn;
    QPointer<PCHoverButton> m_settingButn;
    QPointer<PCHoverButton> m_undoBtn;
    QPointer<PCHoverButton> m_redoBtn;

    std::shared_ptr<QVMusicUniversalDataSource> m_universalDS;
    std::shared_ptr<QVReportIssueViewController> m_reportIssueWindow;
    std::shared_ptr<QVUploadLogFolesViewController> m_uploadLogFilesWindow;
    bool m_silentCheck = false;
};
