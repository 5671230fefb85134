#pragma once
// The older window's restore window: the backups on disk, newest first, as
// the Home area's backup-list rows show them; the phone's overwrite choice;
// Restore Now hands the chosen backup to the delegate (the transfer entry
// page), which starts the restore. Main thread.
#include "DeviceInfo.h"
#include "PCTransferModalWindowController.h"

#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include <QTableWidget>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class PCRestoreWindowController;

class PCRestoreWindowControllerDeleagte
{
public:
    virtual ~PCRestoreWindowControllerDeleagte() = default;
    // dataInfo: "DeviceUUID", "OverWrite", "Require" (and "Password" when
    // the record holds one in clear).
    virtual void startRestore(PCRestoreWindowController& window, const QVariantMap& dataInfo) = 0;
    virtual void shouleStopImport(PCRestoreWindowController& window) = 0;
};

class PCRestoreWindowController : public PCTransferModalWindowController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCRestoreWindowController";

    PCRestoreWindowController();

    PCRestoreWindowControllerDeleagte* restoreDelegate() const { return m_restoreDelegate; }
    void setRestoreDelegate(PCRestoreWindowControllerDeleagte* delegate) { m_restoreDelegate = delegate; }
    const QList<DeviceInfo>& infoArray() const { return m_infoArray; }

    void loadTableViewData();
    void refreshTableViewSelect();
    void overwriteAction();
    void cancelAction() { endModal(0); }
    void closeWindow() { endModal(0); }
    // The choice is taken at the click; the delegate hears it once the
    // click has returned.
    void restoreAction();
    void dlDoRestoreAction();

    QTableWidget* sheetTableView() const { return m_sheetTableView; }
    PCStdCheckBox* overwriteCheck() const { return m_overwriteCheck; }
    PCStdButton* restoreButn() const { return m_restoreButn; }

protected:
    void loadWindow(QDialog& window) override;
    void windowDidLoad() override;

private:
    QString overwriteKey() const;
    // What the restore asks for, from the rows and box as they stand.
    std::optional<QVariantMap> chosenRestore() const;
    void doRestore(const std::optional<QVariantMap>& chosen);
    void selectionChanged();

    PCRestoreWindowControllerDeleagte* m_restoreDelegate = nullptr;
    QList<DeviceInfo> m_infoArray;
    QPointer<QTableWidget> m_sheetTableView;
    QPointer<PCStdCheckBox> m_overwriteCheck;
    QPointer<PCStdButton> m_restoreButn;
};
