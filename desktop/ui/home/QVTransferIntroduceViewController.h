#pragma once
// The window in which the backup page moves data from an old iPhone: it
// opens on a short introduction and at once asks the page for the next
// step, which puts the page's migration views into its background.
#include "QVBackupWindowViewController.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QVTransferViewController;

class QVTransferIntroduceViewController : public QVBackupWindowViewController
{
    Q_OBJECT
public:
    QVTransferIntroduceViewController() = default;

    QString presenterKey() const override { return QStringLiteral("QVTransferIntroduceViewController"); }
    // The backup page, not owned.
    void setEnterview(QVTransferViewController* page) { m_enterview = page; }

    // The white view the page's migration views go into, and the
    // introduction shown first; null until the view is loaded.
    QWidget* background() const { return m_background; }
    QWidget* introduceView() const { return m_introduceView; }

    // Next: the page's next step again. Cancel: the window closes. Only the
    // introduction's own buttons reach them: Return or Escape in a migration
    // view must not leave it, least of all during a run.
    void ok() override;
    void cancel() override { closeWindow(); }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QPointer<QVTransferViewController> m_enterview;
    QPointer<QWidget> m_background;
    QPointer<QWidget> m_introduceView;
};
