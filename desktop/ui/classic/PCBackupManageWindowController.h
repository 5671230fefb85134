#pragma once
// The older window's backup management window: every backup on disk as the
// Home area's backup-list rows show them, Edit for the connected phone's
// backup (its password settings, through the delegate) and Remove for any.
//
// A removal runs on a thread of the window's own, which is handed only the
// chosen backups' UUIDs: the progress strip opens first, each folder is
// reported as it goes, Stop is honoured between two folders, and a row
// leaves the list, on the main thread, only once its folder is gone. The
// backups that stayed are named in one box at the end.
#include "DeviceInfo.h"
#include "PCTransferModalWindowController.h"

#include "PCStdButton.h"
#include <QTableWidget>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <thread>

class PCBackupManageWindowController;
class PCProgressWindowControllerDeleagte;

class PCBackupManageWindowControllerDeleagte
{
public:
    virtual ~PCBackupManageWindowControllerDeleagte() = default;
    virtual void editBackupFiles(PCBackupManageWindowController& window, const QVariantMap& dataInfo) = 0;
    virtual void startRemoveBackupFiles(PCBackupManageWindowController& window) = 0;
    virtual void stopRemoveBackupFiles(PCBackupManageWindowController& window) = 0;
};

class PCBackupManageWindowController : public PCTransferModalWindowController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCBackupManageWindowController";
    static constexpr int descriptionWrapWidth = 535;

    PCBackupManageWindowController();
    // Stops a removal under way after its current folder and waits for it.
    ~PCBackupManageWindowController() override;

    PCBackupManageWindowControllerDeleagte* backupManageDelegate() const { return m_delegate; }
    void setBackupManageDelegate(PCBackupManageWindowControllerDeleagte* delegate) { m_delegate = delegate; }
    const QList<DeviceInfo>& infoArray() const { return m_infoArray; }
    bool isRemoving() const { return m_removing; }

    void loadIndexedFolders();
    void selectArrController();
    bool isCurrentDevice() const;

    // Each takes the selection at the click and acts once the click has
    // returned.
    void editAction();
    void dlDoEditAction();
    void removeAction();
    void dlDoRemoveAction();
    void doneAction() { endModal(1); }
    // The strip's Stop (any thread): no folder after the current one.
    void stopProgress();
    // The strip the window reports to answers Stop through this.
    std::shared_ptr<PCProgressWindowControllerDeleagte> progressDelegate() const;

    // Waits until a removal under way has ended (tests and release).
    void waitForRemoval();

    QTableWidget* sheetTableView() const { return m_sheetTableView; }
    PCStdButton* editButn() const { return m_editButn; }
    PCStdButton* removeButn() const { return m_removeButn; }

protected:
    void loadWindow(QDialog& window) override;
    void windowDidLoad() override;

private:
    class StopRelay;

    QList<DeviceInfo> selectedRecords() const;
    void updateButtons();
    void doEdit(const QList<DeviceInfo>& selection);
    void doRemove(const QList<DeviceInfo>& selection);
    // Main thread, from the worker.
    void folderDone(int index, int total, const QString& uuid, bool gone);
    void removalEnded(const QStringList& stayed);
    void stoppedByUser();
    void fill();

    PCBackupManageWindowControllerDeleagte* m_delegate = nullptr;
    QList<DeviceInfo> m_infoArray;
    QList<DeviceInfo> m_selectionFolders;
    std::shared_ptr<StopRelay> m_stopRelay;
    std::shared_ptr<std::atomic<bool>> m_stopRequested;
    std::thread m_removal;
    bool m_removing = false;
    QString m_progressTitle;
    QPointer<QTableWidget> m_sheetTableView;
    QPointer<PCStdButton> m_editButn;
    QPointer<PCStdButton> m_removeButn;
};
