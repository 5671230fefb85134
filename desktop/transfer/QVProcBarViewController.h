#pragma once
// The progress-bar area: makes a bar for a task, tagged with the task's key,
// lists the bars until they finish, and stops a bar's task.
#include "OBLViewController.h"

#include <QPointer>

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class OBLOperationQueue;
class QVBaseProcBarViewController;

class QVProcBarViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVProcBarViewController();
    ~QVProcBarViewController() override;

    static std::shared_ptr<QVProcBarViewController> sharedQVProcBarViewController();
    static std::shared_ptr<QVProcBarViewController> makeSingleton();

    // A new bar for the task key: kind 0 a device bar, 1 a common bar of the
    // given common type, any other kind a wait bar. Its view joins the area
    // on the main thread.
    std::shared_ptr<QVBaseProcBarViewController> showProBarVC(int kind, int commonType, const QString& operationID);
    // The bars shown now, oldest first.
    QList<std::shared_ptr<QVBaseProcBarViewController>> bars() const;
    // A finished bar leaves the area.
    void removeBar(const QVBaseProcBarViewController* bar);

    // The bar's Stop: tells the first task of the application task queue
    // (cancelComplete), cancels the bar's own task by its key and, for a
    // backup or restore, waits until that task has ended.
    void stop(const std::shared_ptr<QVBaseProcBarViewController>& bar);

    // Background work of the bars (their Stop actions).
    OBLOperationQueue& backgroundQueue();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<QVBaseProcBarViewController>> m_bars;
    std::unique_ptr<OBLOperationQueue> m_backgroundQueue;
};
