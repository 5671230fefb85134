#pragma once
// The Home transfer page: backup and restore of the connected phone (its
// last backup, the Backup, Restore and Manage buttons, whether backups take
// the phone's files and whether it is backed up when it connects), and the
// entry points of the migration from an old iPhone or Android phone. The
// page reaches the backup engine only through the phone's PCSyncDevice and
// the engine's class operations; the runs are tasks of the task queue.
#include "OBLViewController.h"
#include "QVBackupManageViewController.h"
#include "QVMigrationStepFlow.h"
#include "QVPassWordViewController.h"
#include "QVRestoreViewController.h"
#include "QVTransferIntroduceViewController.h"

#include <QHash>
#include <QVariantMap>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QUrl;
class QWidget;

class QVTransferViewController : public OBLViewController,
                                 public QVPassWordViewControllerDeleagte,
                                 public QVRestoreViewControllerDeleagte,
                                 public QVBackupManageViewControllerDeleagte,
                                 public QVMigrationStepFlow
{
    Q_OBJECT
public:
    QVTransferViewController();
    ~QVTransferViewController() override;

    // A backup or restore ended (any thread; the work is done on the main
    // thread, waited for).
    virtual void backupFinished();
    virtual void backupFailed();
    int backupsFinished() const { return m_finished; }
    int backupsFailed() const { return m_failed; }

    void viewCtrlWillAppear() override;
    void updateTransferInfo();
    void updateLastBackup();
    // A stored "never backed up" text written in another of the user's
    // languages, in ours; any other text as it is.
    static QString changeLastBackupDateToLocalizable(const QString& text);
    void initBackupButn();
    void enableBackupButn(bool enable);
    void closeWindow() override;

    // The buttons' actions, each acting a moment after the click.
    void backUpAction();
    void restoreAction();
    void manageAction();
    void includeAction();
    void backUpConnect();

    void dlDoBackupAction();
    bool existBackup() const;
    void startBackup(const std::optional<QVariantMap>& result);
    // The engine writes these into the backup's description at the phone's
    // next backup.
    void changePassword(const QString& password, bool isProtected, const QString& uuid);
    void dlDoRestoreWindowAction();
    void dlDoManageWindowAction();
    void restoreThread(const QVariantMap& dataInfo);
    void doCloseRestoreWindow();
    void doCloseManageWindow();

    // The open windows, if any.
    std::shared_ptr<QVPassWordViewController> passwordVC() const { return m_passwordVC; }
    std::shared_ptr<QVRestoreViewController> restoreVC() const { return m_restoreVC; }
    std::shared_ptr<QVBackupManageViewController> backupManagrVC() const { return m_backupManagrVC; }

    // QVPassWordViewControllerDeleagte
    void cbOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) override;
    void prOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) override;
    void toOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) override;
    void cOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) override;
    void ebOKDelegate(QVPassWordViewController& dialog, const QVariantMap& pushData) override;
    // QVRestoreViewControllerDeleagte
    void startRestore(QVRestoreViewController& window, const QVariantMap& dataInfo) override;
    void shouleStopImport(QVRestoreViewController&) override { stopImport(); }
    // QVBackupManageViewControllerDeleagte
    void editBackupFiles(QVBackupManageViewController& window, const QVariantMap& dataInfo) override;
    void startRemoveBackupFiles(QVBackupManageViewController& window) override;
    void stopRemoveBackupFiles(QVBackupManageViewController& window) override;

    // ---- moving data from an old phone ----
    // The iPhone button: a new introduction window, a moment after the click.
    void openiPhoneTransferViewAction();
    void dlDoiPhoneTransferViewAction();
    // The Android button: the store page of the transfer application.
    void fromAndroid();
    // The setting naming the application store's host, and the page's address.
    static constexpr const char* kAndroidStoreHostSetting = "AndroidTransferStoreHost";
    static QUrl androidTransferUrl();

    // The introduction window's next step: the no-backup view, or the table
    // of backups.
    void doWindowNext();
    void openNobackupWindow() override;
    void openTableWindow() override;
    void openDetailWindow() override;

    // The library's folder monitoring and imports, paused for a migration.
    bool runningImport() const override;
    void stopImport() override;
    void startImport() override;
    bool importStopped() const { return m_stopImport; }

    void notifyDeviceVanished(const OBLNotification& notification) override;

    std::shared_ptr<QVTransferIntroduceViewController> introduceVC() const { return m_introduceVC; }
    std::shared_ptr<PCNoBackupIntroduceViewController> noBackupViewController() const { return m_noBackupViewController; }
    std::shared_ptr<PCTransferTableViewController> tableViewController() const { return m_tableViewController; }
    std::shared_ptr<PCTransferDetailViewController> detailViewController() const { return m_detailViewController; }

    // PCTransferDetailViewControllerDeleagte
    void startBgGracenote() override;

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // Shows the window application-modal in place of the last one of its
    // kind (by key) and records it as the last.
    void runReplacing(const QString& key, const std::shared_ptr<QVBackupWindowViewController>& window);
    class BackupListener;

    void updateWhenFinishedTask();
    void updateWhenFailed();
    void initVaultraFrame();
    bool canIncludeFiles() const;
    void showPasswordDialog(int viewType, const QVariantMap& info, const QString& windowKey);
    // Lets go of the dialog once the call that closed it has returned.
    void releasePasswordDialog();
    void afterPasswordChange(const QVariantMap& pushData, bool isProtected, int changeType);
    void performSoon(void (QVTransferViewController::*action)());
    // Puts one migration view into the introduction's background, the
    // others out of it.
    void showMigrationView(OBLViewController& shown);
    void releaseMigrationViews();
    // The OK-only box of the migration, closing when the phone goes.
    int showMigrationBox(const char* titleKey, const char* messageKey, const QString& windowKey) override;
    void reloadBackupTable() override;

    quint64 m_progressObserver = 0;
    int m_finished = 0;
    int m_failed = 0;
    bool m_stopImport = false;
    std::shared_ptr<BackupListener> m_backupListener;
    std::shared_ptr<QVPassWordViewController> m_passwordVC;
    std::shared_ptr<QVRestoreViewController> m_restoreVC;
    std::shared_ptr<QVBackupManageViewController> m_backupManagrVC;
    std::shared_ptr<QVTransferIntroduceViewController> m_introduceVC;
    std::shared_ptr<PCNoBackupIntroduceViewController> m_noBackupViewController;
    std::shared_ptr<PCTransferTableViewController> m_tableViewController;
    std::shared_ptr<PCTransferDetailViewController> m_detailViewController;
    QHash<QString, QString> m_VCUUIDS;

    QWidget* m_backupView = nullptr;
    QLabel* m_lastbackupField = nullptr;
    QCheckBox* m_includeButn = nullptr;
    QCheckBox* m_backupConnectButn = nullptr;
    QPushButton* m_iPhoneTransferButn = nullptr;
    QPushButton* m_backupButn = nullptr;
    QPushButton* m_restoreButn = nullptr;
    QPushButton* m_manageButn = nullptr;
};
