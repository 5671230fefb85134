#include "PCCDTask.h"

#include "OBLMainThread.h"

#include <QDebug>

void PCCDTask::setFailed(const QString& reason)
{
    qWarning().noquote() << reason;
    m_failed = true;
    setStopped(true);
}

void PCCDTask::stop()
{
    if (m_started && !m_stopped && !m_completed)
        m_shouldStop = true;
    else
        m_stopped = true;
}

void PCCDTask::onMainThread(std::function<void()> step)
{
    std::weak_ptr<PCCDTask> task = weak_from_this();
    OBLMainThread::async([task, step = std::move(step)] {
        if (const std::shared_ptr<PCCDTask> alive = task.lock())
            step();
    });
}
