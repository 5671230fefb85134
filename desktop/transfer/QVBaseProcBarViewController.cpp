#include "QVBaseProcBarViewController.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "QVProcBarDelegate.h"
#include "QVProcBarViewController.h"

#include <QPointer>

#include <algorithm>

QVBaseProcBarViewController::QVBaseProcBarViewController(int kind, int commonType, const QString& operationID)
    : m_kind(kind), m_commonType(commonType), m_operationID(operationID)
{
}

QVBaseProcBarViewController::~QVBaseProcBarViewController() = default;

void QVBaseProcBarViewController::start(const QString& title)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_started = true;
        m_title = title;
    }
    scheduleViewUpdate();
}

void QVBaseProcBarViewController::progressing(double fraction, const QString& title)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        m_title = title;
        m_changed.notify_all();
    }
    scheduleViewUpdate();
}

void QVBaseProcBarViewController::finishProgress()
{
    {
        const std::scoped_lock lock(m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        m_changed.notify_all();
    }
    scheduleViewUpdate();
    QVProcBarViewController::sharedQVProcBarViewController()->removeBar(this);
}

bool QVBaseProcBarViewController::executeProcBarVCBlock(const std::function<void()>&, bool)
{
    return false;
}

std::shared_ptr<QVProcBarDelegate> QVBaseProcBarViewController::progressDelegate() const
{
    const std::scoped_lock lock(m_mutex);
    return m_progressDelegate.lock();
}

void QVBaseProcBarViewController::setProgressDelegate(const std::shared_ptr<QVProcBarDelegate>& delegate)
{
    const std::scoped_lock lock(m_mutex);
    m_progressDelegate = delegate;
}

QString QVBaseProcBarViewController::title() const
{
    const std::scoped_lock lock(m_mutex);
    return m_title;
}

double QVBaseProcBarViewController::fraction() const
{
    const std::scoped_lock lock(m_mutex);
    return m_fraction;
}

bool QVBaseProcBarViewController::isStarted() const
{
    const std::scoped_lock lock(m_mutex);
    return m_started;
}

bool QVBaseProcBarViewController::isFinished() const
{
    const std::scoped_lock lock(m_mutex);
    return m_finished;
}

void QVBaseProcBarViewController::scheduleViewUpdate()
{
    // Checked on the main thread, where the bar is destroyed.
    OBLMainThread::async([bar = QPointer<QVBaseProcBarViewController>(this)] {
        if (bar)
            bar->updateView();
    });
}

void QVBaseProcBarViewController::waitUntilComplete()
{
    std::unique_lock lock(m_mutex);
    OBLClock::current()->wait(lock, m_changed, [&] { return m_fraction >= 1.0 || m_finished; });
}
