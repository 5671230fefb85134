#pragma once
// What the backup page's windows share: a fresh key each, showWindow while
// shown, and one road to the screen: the application's window registry
// when the application runs, else the presenter under the window's
// presenterKey (which scripts answer by), in a plain dialog that
// closeWindow ends.
#include "QVWindowViewController.h"

#include <QPointer>

class QDialog;

class QVBackupWindowViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVBackupWindowViewController();

    bool showWindow() const { return m_showWindow; }
    // Main thread: shows self modally, replacing the window registered under
    // oldWindowUUID, and answers messageResult once it closed.
    static int runModal(const std::shared_ptr<QVBackupWindowViewController>& self, const QString& oldWindowUUID);
    void closeWindow() override;

protected:
    void setShowWindow(bool shown) { m_showWindow = shown; }

private:
    bool m_showWindow = false;
    QPointer<QDialog> m_presenterDialog;
};
