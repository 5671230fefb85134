#pragma once
// The older window's transfer entry page: the connected phone's backups
// (back up, restore, manage, passwords, whether files go in, whether the
// phone is backed up when it connects) and the copy of an iPhone backup
// onto the phone. The windows it opens are its own, made on first use and
// kept; the step views of the iPhone copy are the Home area's.
//
// A backup or restore pauses a running library import: the strip's running
// task is asked to stop and the two folder monitors are held until the end
// of the run is announced (PC_NOTIFICATION_BACKUP_FINISHED or _FAILED).
// Main thread; the notifications it observes hop there.
#include "PCBackupManageWindowController.h"
#include "PCMediaViewController.h"
#include "PCPassWordWindowController.h"
#include "PCRestoreWindowController.h"
#include "PCTransferIntroduceWindowController.h"
#include "QVMigrationStepFlow.h"

#include <QFont>
#include "PCGenerallyButton.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>


class PCTransferEnterViewController : public PCMediaViewController,
                                      public QVMigrationStepFlow,
                                      public PCRestoreWindowControllerDeleagte,
                                      public PCBackupManageWindowControllerDeleagte,
                                      public PCPassWordWindowControllerDeleagte
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCTransferEnterViewController";
    // Labels wider than this wrap onto a second line.
    static constexpr int wrapWidth = 526;
    using TextWidth = std::function<qreal(const QString& text, const QFont& font)>;
    // How wide a text draws; the default asks HubrixConstants.
    static void setTextWidthMeasurer(TextWidth measurer);

    PCTransferEnterViewController();
    ~PCTransferEnterViewController() override;

    void activate() override;
    void updateTransferInfo();
    void updateLastBackup();
    void initVaultraFrame();
    void initBackupButn();
    void enableBackupButn(bool enable);

    // The interface file's actions.
    void backUpAction();
    void restoreAction();
    void manageAction();
    void includeAction();
    void backUpConnect();
    void openiPhoneTransferViewAction();

    void dlDoBackupAction();
    void dlDoRestoreWindowAction();
    void dlDoManageWindowAction();
    void dlDoiPhoneTransferViewAction();

    bool existBackup() const;
    // Without a dictionary the backup keeps its password settings.
    void startBackup(const QVariantMap* dataInfo);
    void changePassword(const QString& password, bool isProtected, const QString& uuid);
    void restoreThread(const QVariantMap& dataInfo);

    bool runningImport() const override;
    void stopImport() override;
    void startImport() override;
    bool importStopped() const { return m_stopImport; }

    void updateWhenFinishedTask(bool finished);
    void backupFinished();
    void backupFinished_Progress();
    void autoBackup();
    void doCloseRestoreWindow();
    void doCloseManageWindow();
    void doCloseRestoreWindowOnMain();
    void doCloseManageWindowOnMain();
    void closeWindow() override;
    static QString changeLastBackupDateToLocalizable(const QString& text);

    // iPhone transfer steps.
    void doWindowNext();
    void openNobackupWindow() override;
    void openTableWindow() override;
    void openDetailWindow() override;

    // PCRestoreWindowControllerDeleagte
    void startRestore(PCRestoreWindowController& window, const QVariantMap& dataInfo) override;
    void shouleStopImport(PCRestoreWindowController& window) override;
    // PCBackupManageWindowControllerDeleagte
    void editBackupFiles(PCBackupManageWindowController& window, const QVariantMap& dataInfo) override;
    void startRemoveBackupFiles(PCBackupManageWindowController& window) override;
    void stopRemoveBackupFiles(PCBackupManageWindowController& window) override;
    // PCPassWordWindowControllerDeleagte
    void cbOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) override;
    void prOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) override;
    void toOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) override;
    void cOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) override;
    void ebOKDelegate(PCPassWordWindowController& window, const QVariantMap& pushData) override;
    // PCTransferDetailViewControllerDeleagte
    void startBgGracenote() override;

    // The windows and views, while held.
    PCPassWordWindowController* passwordWindowController() const { return m_passwordWindowController.data(); }
    PCRestoreWindowController* restoreWindowController() const { return m_restoreWindowController.data(); }
    PCBackupManageWindowController* backupManagrWindowController() const { return m_backupManagrWindowController.data(); }
    PCTransferIntroduceWindowController* introduceWindow() const { return m_introduceWindow.data(); }
    PCNoBackupIntroduceViewController* noBackupViewController() const { return m_noBackupViewController.get(); }
    PCTransferTableViewController* tableViewController() const { return m_tableViewController.get(); }
    PCTransferDetailViewController* detailViewController() const { return m_detailViewController.get(); }

    QWidget* backupView() const { return m_backupView; }
    QLabel* lastbackupField() const { return m_lastbackupField; }
    QLabel* backupConnectField() const { return m_backupConnectField; }
    PCStdCheckBox* includeButn() const { return m_includeButn; }
    PCStdCheckBox* backupConnectButn() const { return m_backupConnectButn; }
    PCGenerallyButton* backupButn() const { return m_backupButn; }
    PCGenerallyButton* restoreButn() const { return m_restoreButn; }
    PCGenerallyButton* manageButn() const { return m_manageButn; }
    PCStdButton* iPhoneTransferButn() const { return m_iPhoneTransferButn; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    bool isFileCapable() const;
    // A backup or restore this page started is queued or runs.
    bool backupOrRestoreRuns() const;
    void showPasswordWindow(int viewType, const QVariantMap& dataInfo);
    void closePasswordWindow();
    // The password window hands back the backup it was opened for; none
    // means the password is left alone.
    QString passwordWindowUUID() const;
    void afterPasswordChange(const QString& password, bool isProtected, int changeType);
    int showMigrationBox(const char* titleKey, const char* messageKey, const QString& windowKey) override;
    void reloadBackupTable() override;
    void showStepView(PCMediaViewController& shown);
    void releaseStepViews();
    // Closing the iPhone transfer gives back an import it paused.
    void resumeImportUnlessBusy();
    static bool iPhoneMigrationRuns();
    void performSoon(void (PCTransferEnterViewController::*action)());

    bool m_stopImport = false;
    QList<quint64> m_observers;
    QPointer<PCPassWordWindowController> m_passwordWindowController;
    QPointer<PCRestoreWindowController> m_restoreWindowController;
    QPointer<PCBackupManageWindowController> m_backupManagrWindowController;
    QPointer<PCTransferIntroduceWindowController> m_introduceWindow;
    std::shared_ptr<PCNoBackupIntroduceViewController> m_noBackupViewController;
    std::shared_ptr<PCTransferTableViewController> m_tableViewController;
    std::shared_ptr<PCTransferDetailViewController> m_detailViewController;

    QPointer<QWidget> m_backupView;
    QPointer<QLabel> m_lastbackupField;
    QPointer<QLabel> m_backupConnectField;
    QPointer<PCStdCheckBox> m_includeButn;
    QPointer<PCStdCheckBox> m_backupConnectButn;
    QPointer<PCGenerallyButton> m_backupButn;
    QPointer<PCGenerallyButton> m_restoreButn;
    QPointer<PCGenerallyButton> m_manageButn;
    QPointer<PCStdButton> m_iPhoneTransferButn;
};
