#include "QVProcBarViewController.h"

#include "DCWatchedOperationQueue.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "QVCommonProBarViewController.h"
#include "QVOBLTask.h"

#include <QVBoxLayout>
#include <QWidget>

QVProcBarViewController::QVProcBarViewController()
    : m_backgroundQueue(std::make_unique<OBLOperationQueue>(QStringLiteral("QVProcBarStop")))
{
}

QVProcBarViewController::~QVProcBarViewController() = default;

std::shared_ptr<QVProcBarViewController> QVProcBarViewController::sharedQVProcBarViewController()
{
    return OBLSingleton<QVProcBarViewController>::instance();
}

std::shared_ptr<QVProcBarViewController> QVProcBarViewController::makeSingleton()
{
    return OBLViewController::make<QVProcBarViewController>();
}

std::shared_ptr<QVBaseProcBarViewController> QVProcBarViewController::showProBarVC(int kind, int commonType,
                                                                                 const QString& operationID)
{
    std::shared_ptr<QVBaseProcBarViewController> bar;
    if (kind == QVBaseProcBarViewController::CommonBar)
        bar = OBLViewController::make<QVCommonProBarViewController>(commonType, operationID);
    else
        bar = OBLViewController::make<QVBaseProcBarViewController>(kind, commonType, operationID);
    {
        const std::scoped_lock lock(m_mutex);
        m_bars.append(bar);
    }
    OBLMainThread::async([area = QPointer<QVProcBarViewController>(this), weakBar = std::weak_ptr(bar)] {
        const auto shown = weakBar.lock();
        if (!area || !shown || shown->isFinished())
            return;
        area->view()->layout()->addWidget(shown->view());
    });
    return bar;
}

QList<std::shared_ptr<QVBaseProcBarViewController>> QVProcBarViewController::bars() const
{
    const std::scoped_lock lock(m_mutex);
    return m_bars;
}

void QVProcBarViewController::removeBar(const QVBaseProcBarViewController* bar)
{
    std::shared_ptr<QVBaseProcBarViewController> removed;
    {
        const std::scoped_lock lock(m_mutex);
        for (qsizetype i = 0; i < m_bars.size(); ++i) {
            if (m_bars.at(i).get() == bar) {
                removed = m_bars.takeAt(i);
                break;
            }
        }
    }
    if (!removed)
        return;
    // The view leaves the area on the main thread, where the bar then goes.
    OBLMainThread::async([removed] {
        if (removed->isViewLoaded())
            removed->releaseViewFromParent();
    });
}

void QVProcBarViewController::stop(const std::shared_ptr<QVBaseProcBarViewController>& bar)
{
    if (!bar)
        return;
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    const auto operations = queue->operations();
    if (!operations.empty()) {
        if (const auto first = std::dynamic_pointer_cast<QVOBLTask>(operations.front()))
            first->cancelComplete();
    }
    std::shared_ptr<QVOBLTask> barTask;
    for (const auto& operation : operations) {
        if (DCWatchedOperationQueue::operationUUID(operation) == bar->operationID())
            barTask = std::dynamic_pointer_cast<QVOBLTask>(operation);
    }
    queue->cancelOprationByUUID(bar->operationID());
    if (barTask && (barTask->opType() == QVOBLTask::TaskTypeBackup || barTask->opType() == QVOBLTask::TaskTypeRestore))
        barTask->waitUntilFinished();
}

OBLOperationQueue& QVProcBarViewController::backgroundQueue()
{
    return *m_backgroundQueue;
}

std::unique_ptr<QWidget> QVProcBarViewController::loadView()
{
    auto widget = std::make_unique<QWidget>();
    new QVBoxLayout(widget.get()); // owned by the widget
    return widget;
}
