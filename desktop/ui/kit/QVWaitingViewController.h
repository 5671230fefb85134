#pragma once
// The small waiting dialog: a please-wait text over a running busy bar. The
// page that opens it starts its background work first and closes it with
// closeWindow when that work is done. Shown through the presenter under the
// key "QVWaitingViewController".
#include "QVWindowViewController.h"

class QVWaitingViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVWaitingViewController();

    QString presenterKey() const override { return QStringLiteral("QVWaitingViewController"); }

    // Main thread: result 1, then closes through the window registry (or its
    // own window controller when it is the only window).
    void closeWindow();

protected:
    std::unique_ptr<QWidget> loadView() override;
};
