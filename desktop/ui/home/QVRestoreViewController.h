#pragma once
// The restore window: which backup goes back onto the phone, and whether it
// replaces the phone's data.
#include "QVBackupWindowViewController.h"

#include "DeviceInfo.h"

#include <QList>
#include <QVariantMap>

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
    // Queued: the window closes after the click that asked.
    void restoreAction();
    void cancelAction() { closeWindow(); }
    void dlDoRestoreAction();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QVRestoreViewControllerDeleagte* m_restoreDelegate = nullptr;
    QList<DeviceInfo> m_infoArray;
    QTableWidget* m_sheetTableView = nullptr;
    QCheckBox* m_overwriteCheck = nullptr;
    QPushButton* m_restoreButn = nullptr;
};
