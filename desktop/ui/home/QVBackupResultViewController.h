#pragma once
// The result sheet of a finished backup or restore: what was moved, for
// which phone. Its close button answers 1; its other button (on a restore:
// delete the backup that was put back) answers 8.
#include "QVWindowViewController.h"

#include <QList>
#include <QString>

class QVBackupResultViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    enum : int { ResultClose = 1, ResultDeleteBackup = 8 };

    // initWithInfo:isBackup:deviceName:
    QVBackupResultViewController(const QList<qint32>& info, bool isBackup, const QString& deviceName);

    const QList<qint32>& info() const { return m_info; }
    bool isBackup() const { return m_isBackup; }
    const QString& deviceName() const { return m_deviceName; }
    // Scripts answer the sheet by its kind: "QVBackupResultViewController_Backup"
    // or "QVBackupResultViewController_Restore".
    QString presenterKey() const override;

    // Runs the sheet (through the window registry when there is one, else
    // through the presenter) replacing the window under oldWindowUUID, and
    // answers messageResult.
    int runModal(const std::shared_ptr<QVBackupResultViewController>& self, const QString& oldWindowUUID);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    const QList<qint32> m_info;
    const bool m_isBackup;
    const QString m_deviceName;
};
