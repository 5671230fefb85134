#pragma once
// The result sheet of a finished backup or restore: what was moved, for
// which phone. Its OK (Yes) button answers 1; on a restore its No button
// answers 8 (the opener then deletes the backup that was put back).
#include "QVBackupWindowViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

class QTimer;

class QVBackupResultViewController : public QVBackupWindowViewController
{
    Q_OBJECT
public:
    enum : int { ResultClose = 1, ResultDeleteBackup = 8 };

    // initWithInfo:isBackup:deviceName:; notDone: the codes of the
    // categories that could not be done, named below the list.
    QVBackupResultViewController(const QList<qint32>& info, bool isBackup, const QString& deviceName,
                                 const QList<qint32>& notDone = {});
    ~QVBackupResultViewController() override;

    const QList<qint32>& info() const { return m_info; }
    const QList<qint32>& notDone() const { return m_notDone; }
    bool isBackup() const { return m_isBackup; }
    const QString& deviceName() const { return m_deviceName; }
    // Scripts answer the sheet by its kind: "QVBackupResultViewController_Backup"
    // or "QVBackupResultViewController_Restore".
    QString presenterKey() const override;

    // The categories done, one localised name a line, in code order; the
    // application settings bring the weather and settings lines.
    static QString categoryList(const QList<qint32>& info);
    // How much shorter the window becomes once shown (negative: taller).
    double changeSize() const { return m_changeSize; }
    static constexpr int slideshowInterval = 10; // ms

    void closeAction() { endDialog(ResultClose); closeWindow(); }
    // Return answers OK (on a restore: keep the backup); Escape closes
    // without an answer, which keeps it too. No, which deletes, is only a click.
    bool respondsToOk() const override { return true; }
    void ok() override { closeAction(); }
    void noAction() { endDialog(ResultDeleteBackup); closeWindow(); }
    void setWindow(QWidget* window) override;

    // Runs the sheet (through the window registry when there is one, else
    // through the presenter) replacing the window under oldWindowUUID, and
    // answers messageResult.
    int runModal(const std::shared_ptr<QVBackupResultViewController>& self, const QString& oldWindowUUID);

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void startChangeWindowHeighTimer();
    void stopChangeWindowHeighTimer();
    void changeWindowHeight();

    const QList<qint32> m_info;
    const QList<qint32> m_notDone;
    const bool m_isBackup;
    const QString m_deviceName;
    double m_changeSize = 0;
    QPointer<QWidget> m_window;
    QTimer* m_changeSizeTimer = nullptr;
};
