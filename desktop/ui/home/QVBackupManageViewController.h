#pragma once
// The backup-management window: every backup in the backup root, the
// password of the connected phone's backup, removal of backups, and the
// move of the backup root to another folder. The removal runs on a thread
// of the window's and the move on the task queue; whatever either changes
// of the window's controls is changed on the main thread.
#include "BackupPathOp.h"
#include "QVBackupWindowViewController.h"

#include "DeviceInfo.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <memory>
#include <thread>

class QLabel;
class QPushButton;
class QTableWidget;
class QVBackupManageViewController;

class QVBackupManageViewControllerDeleagte
{
public:
    virtual ~QVBackupManageViewControllerDeleagte() = default;
    // dataInfo: "DeviceUUID", "DeviceName", "Require" (and "Password" when
    // the record holds one in clear).
    virtual void editBackupFiles(QVBackupManageViewController& window, const QVariantMap& dataInfo) = 0;
    virtual void startRemoveBackupFiles(QVBackupManageViewController& window) = 0;
    virtual void stopRemoveBackupFiles(QVBackupManageViewController& window) = 0;
};

class QVBackupManageViewController : public QVBackupWindowViewController
{
    Q_OBJECT
public:
    QVBackupManageViewController();
    // Waits for a removal under way.
    ~QVBackupManageViewController() override;

    QString presenterKey() const override { return QStringLiteral("QVBackupManageViewController"); }
    void setBackupManageDelegate(QVBackupManageViewControllerDeleagte* delegate) { m_delegate = delegate; }
    const QList<DeviceInfo>& infoArray() const { return m_infoArray; }

    void loadIndexedFolders();
    void selectArrController();
    bool isCurrentDevice(const DeviceInfo& record) const;
    // A backup-root move is queued or running.
    static bool isChanging();

    // Each takes the selection at the click and acts once the click has
    // returned (queued on the main thread).
    void editAction();
    void removeAction();
    void doneAction() { closeWindow(); }
    void cahngeAction();
    void dlDoEditAction();
    void dlDoRemoveAction();
    // The chosen folder of the change-root panel (empty: cancelled).
    void openPanelDidEnd(const QString& chosen);
    void finishChange();
    void refershCollectionView();
    void stopProgress();

    // Waits until a removal under way has ended (tests).
    void waitForRemoval();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // The move task's delegate: hops to the window on the main thread.
    class MoveListener;

    void updateButtons();
    QList<DeviceInfo> selectedRecords() const;
    void doEdit(const QList<DeviceInfo>& selection);
    void doRemove(const QList<DeviceInfo>& selection);
    void removeFilesFolders(QList<DeviceInfo> selection);
    void changePathEnded(const QString& path);

    QVBackupManageViewControllerDeleagte* m_delegate = nullptr;
    QList<DeviceInfo> m_infoArray;
    QList<DeviceInfo> m_selectionFolders;
    std::shared_ptr<MoveListener> m_moveListener;
    std::thread m_removal;
    bool m_moveStarted = false;
    // The window may go with its view before a queued action or a hop from
    // the removal or the move arrives.
    QPointer<QTableWidget> m_sheetTableView;
    QPointer<QLabel> m_lblBackupPath;
    QPointer<QLabel> m_lblNone;
    QPointer<QPushButton> m_editButn;
    QPointer<QPushButton> m_removeButn;
    QPointer<QPushButton> m_btnChange;
};
