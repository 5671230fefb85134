#pragma once
// The restore window: which backup goes back onto the phone, and whether it
// replaces the phone's data.
#include "QVBackupWindowViewController.h"

#include "DeviceInfo.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QVRestoreViewController;

class QVRestoreViewControllerDeleagte
{
public:
    virtual ~QVRestoreViewControllerDeleagte() = default;
    // dataInfo: "DeviceUUID", "OverWrite", "Require" (and "Password" when the
    // record holds one in clear).
    virtual void startRestore(QVRestoreViewController& window, const QVariantMap& dataInfo) = 0;
    virtual void shouleStopImport(QVRestoreViewController& window) = 0;
};

class QVRestoreViewController : public QVBackupWindowViewController
{
    Q_OBJECT
public:
    QVRestoreViewController() = default;

    QString presenterKey() const override { return QStringLiteral("QVRestoreViewController"); }
    void setRestoreDelegate(QVRestoreViewControllerDeleagte* delegate) { m_restoreDelegate = delegate; }
    const QList<DeviceInfo>& infoArray() const { return m_infoArray; }

    void loadTableViewData();
    void refreshTableViewSelect();
    void overwriteAction();
    // The chosen backup is taken at the click; the restore is asked for
    // once the click has returned, and the window closes.
    void restoreAction();
    void cancelAction() { closeWindow(); }
    void dlDoRestoreAction();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QVRestoreViewControllerDeleagte* m_restoreDelegate = nullptr;
    QList<DeviceInfo> m_infoArray;
    // What the restore asks for, from the rows and box as they stand.
    std::optional<QVariantMap> chosenRestore() const;
    void doRestore(const std::optional<QVariantMap>& dataInfo);

    // The window may go with its view before a queued action runs.
    QPointer<QTableWidget> m_sheetTableView;
    QPointer<QCheckBox> m_overwriteCheck;
    QPointer<QPushButton> m_restoreButn;
};
