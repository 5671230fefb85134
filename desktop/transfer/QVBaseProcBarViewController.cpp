#include "QVBaseProcBarViewController.h"

#include "OBLClock.h"
#include "OBLMainThread.h"

#include <QPointer>

#include <algorithm>

namespace {

// Reporters on worker threads and the main thread's view pass titles back
// and forth: the bar keeps and hands out text of its own, never a block
// shared with another thread's string (Qt counts those references where the
// thread sanitizer cannot see, so a last release on one thread and a free
// on another look unordered).
QString unsharedCopy(const QString& text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

double clampedProgress(double progress)
{
    return progress >= 0.0 ? std::min(progress, 1.0) : 0.0; // NaN shows as empty
}

} // namespace

QVBaseProcBarViewController::QVBaseProcBarViewController(int kind, int commonType, const QString& operationID)
    : m_kind(kind), m_commonType(commonType), m_uuid(operationID)
{
}

QVBaseProcBarViewController::~QVBaseProcBarViewController() = default;

QString QVBaseProcBarViewController::uuid() const
{
    const std::scoped_lock lock(m_mutex);
    return m_uuid;
}

void QVBaseProcBarViewController::setUuid(const QString& uuid)
{
    const std::scoped_lock lock(m_mutex);
    m_uuid = uuid;
}

void QVBaseProcBarViewController::start(const QString& title)
{
    const std::scoped_lock lock(m_mutex);
    m_started = true;
    if (!title.isNull())
        m_title = unsharedCopy(title);
}

void QVBaseProcBarViewController::progressing(double progress, const QString& title)
{
    const std::scoped_lock lock(m_mutex);
    m_fraction = clampedProgress(progress);
    if (!title.isNull())
        m_title = unsharedCopy(title);
}

void QVBaseProcBarViewController::finishProgress()
{
    setFinished();
}

void QVBaseProcBarViewController::setTitleState(const QString& title)
{
    const std::scoped_lock lock(m_mutex);
    m_title = unsharedCopy(title);
}

QString QVBaseProcBarViewController::adoptTitleIfNone(const QString& title)
{
    const std::scoped_lock lock(m_mutex);
    if (m_title.isEmpty())
        m_title = unsharedCopy(title);
    return unsharedCopy(m_title);
}

void QVBaseProcBarViewController::setFinished()
{
    const std::scoped_lock lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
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
    return unsharedCopy(m_title);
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

void QVBaseProcBarViewController::markDropped()
{
    const std::scoped_lock lock(m_mutex);
    m_dropped = true;
    m_changed.notify_all();
}

bool QVBaseProcBarViewController::isDropped() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dropped;
}

double QVBaseProcBarViewController::shownFraction() const
{
    const std::scoped_lock lock(m_mutex);
    return m_shownFraction;
}

void QVBaseProcBarViewController::setShownFraction(double value)
{
    const std::scoped_lock lock(m_mutex);
    m_shownFraction = value;
    m_changed.notify_all();
}

void QVBaseProcBarViewController::scheduleViewUpdate()
{
    // Checked on the main thread, where the bar is destroyed.
    OBLMainThread::async([bar = QPointer<QVBaseProcBarViewController>(this)] {
        if (bar)
            bar->updateView();
    });
}

bool QVBaseProcBarViewController::waitUntilComplete()
{
    if (OBLMainThread::isMainThread()) {
        // The value is shown by this very thread: run what is queued, never wait.
        OBLMainThread::runPending();
        const std::scoped_lock lock(m_mutex);
        return m_shownFraction >= 1.0;
    }
    std::unique_lock lock(m_mutex);
    OBLClock::current()->waitFor(lock, m_changed, fillWaitLimit,
                                 [&] { return m_shownFraction >= 1.0 || m_dropped; });
    return m_shownFraction >= 1.0;
}
