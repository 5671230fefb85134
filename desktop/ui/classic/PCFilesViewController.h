#pragma once
// The older window tree's Files page: a row of group switches (phone
// storage, memory card, document sync settings) with the browser's add-folder
// and Back buttons, over a content area that shows either the files browser
// or the document sync settings page, with Back steps between them. The
// storage shown last is remembered per phone under "<UUID>DefaultPage_InFiles".
// Main thread only.
#include "OBLNotificationCenter.h"
#include "PCMediaViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class PCFilesBrowserViewController;
class PCHoverButton;
class PCNavigationCenter;
class PCTitleButton;

class PCFilesViewController : public PCMediaViewController, public PCMediaViewControllerDelegate
{
    Q_OBJECT
public:
    enum Group : int { BrowserGroup = 0, SyncSettingsGroup = 1 };
    enum Storage : int { NoStorage = 0, PhoneStorage = 1, MemoryCard = 2 };

    PCFilesViewController();
    ~PCFilesViewController() override;

    // What makes the document sync settings page (tests and the settings
    // page's own issue put theirs in); a plain sync page by default.
    using PageMaker = std::function<std::shared_ptr<PCMediaViewController>()>;
    static void setSyncSettingPageMaker(PageMaker maker);

    // The Back history of the older window.
    static std::shared_ptr<PCNavigationCenter> navigation();
    // The user-defaults key of the phone's storage choice; empty without a phone.
    static QString storageChoiceKey();
    // The stored choice, else 1 for a phone on its internal storage and 2 otherwise.
    static int storedStorageChoice(const QString& deviceStorage);
    // Whether a running task forbids file work: an operation name is stored
    // and it is none of the library's own work.
    static bool blockingTaskTestPasses();

    void activate() override;
    void deactivate() override;
    void restoreView() override;
    void updateBackState(int state) override;
    bool acceptDrop() override;

    void setEnableFilesBrowser(bool enable) { m_enableFilesBrowser = enable; }
    bool isFilesBrowserEnabled() const { return m_enableFilesBrowser; }
    void enableFilesBrowser(bool enable);
    bool areBrowserButtonsEnabled() const;

    void addDirectoryToBrowser(const QStringList& paths);
    void switchGroup(int group);
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void showViewController(PCMediaViewController* page);
    void onFilesAction();
    void onSyncSettingAction();
    void phoneAction();
    void SDAction();
    void showStorageView(int storage);
    void onAddFolderAction();
    void onBackAction();
    void updateStorageButn(int storage);
    void initStorageState();
    void adjustFrameOnToolbarView();
    void updateToolbar();
    void showToolbarControls();
    void hideToolbarControls();
    void updateForwardBackState(const OBLNotification& notification);
    void progressBarStarted();
    void progressBarFinished();
    void enableAssociatedWithSync();
    void disableAssociatedWithSync();

    // PCMediaViewControllerDelegate
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;

    // The parts, for the window and the tests.
    PCFilesBrowserViewController* browserViewController() const { return m_browserViewController.get(); }
    PCMediaViewController* syncSettingViewController() const { return m_syncSettingViewController.get(); }
    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    bool hasPhoneStorage() const { return m_hasPhoneStorage; }
    bool hasSDStorage() const { return m_hasSDStorage; }
    int storageType() const { return m_storageType; }
    bool progressViewIsLoading() const { return m_progressViewIsLoading; }
    PCTitleButton* phoneButn();
    PCTitleButton* SDButn();
    PCTitleButton* syncSettingButn();
    PCHoverButton* addFolderButton();
    PCHoverButton* backButton();
    QWidget* contentView();
    bool toolbarControlsShown() const;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void placeChild(PCMediaViewController* page);
    void observe();
    void stopObserving();
    void storeChoice(int storage);

    std::shared_ptr<PCFilesBrowserViewController> m_browserViewController;
    std::shared_ptr<PCMediaViewController> m_syncSettingViewController;
    QPointer<PCMediaViewController> m_activeViewController;
    QPointer<PCTitleButton> m_phoneButn;
    QPointer<PCTitleButton> m_SDButn;
    QPointer<PCTitleButton> m_syncSettingButn;
    QPointer<PCHoverButton> m_addFolderButton;
    QPointer<PCHoverButton> m_backButton;
    QPointer<QWidget> m_contentView;
    bool m_enableFilesBrowser = false;
    bool m_hasPhoneStorage = false;
    bool m_hasSDStorage = false;
    bool m_progressViewIsLoading = false;
    int m_storageType = NoStorage;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
