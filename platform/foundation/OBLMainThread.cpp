#include "OBLMainThread.h"

#include "OBLClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define OBL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OBL_THREAD_SANITIZER 1
#endif
#endif

#ifdef OBL_THREAD_SANITIZER
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace {

struct Blocking
{
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
    bool done = false;
    bool released = false;

    void release()
    {
        const std::scoped_lock lock(mutex);
        if (started)
            return;
        released = true;
        cv.notify_all();
    }
};

struct Item
{
    std::function<void()> work;
    std::shared_ptr<Blocking> blocking;
};

const QEvent::Type wakeEvent = QEvent::Type(QEvent::registerEventType());

// Takes only the wake events (custom events reach customEvent()); the
// thread-change event that moveToThread() sends under our mutex goes by.
class Receiver : public QObject
{
protected:
    void customEvent(QEvent* e) override;
};

// The queue is ours, under a standard mutex, rather than Qt's posted-event
// list: one wake event carries any number of items, and the hand-over of each
// item is visible to the thread sanitizer.
struct State
{
    std::mutex mutex;
    std::deque<Item> queue;
    bool wakePending = false;
    std::unique_ptr<Receiver> receiver; // lives in the main thread
    QCoreApplication* application = nullptr;
    std::atomic<bool> quitting{false};
};

State& state()
{
    static State s;
    return s;
}

std::vector<std::shared_ptr<Blocking>> takeBlockingLocked(State& s)
{
    std::vector<std::shared_ptr<Blocking>> taken;
    std::deque<Item> kept;
    for (Item& item : s.queue) {
        if (item.blocking)
            taken.push_back(std::move(item.blocking));
        else
            kept.push_back(std::move(item));
    }
    s.queue.swap(kept);
    return taken;
}

// The application went away: nothing queued can run any more.
void applicationDestroyed()
{
    State& s = state();
    std::vector<std::shared_ptr<Blocking>> released;
    {
        const std::scoped_lock lock(s.mutex);
        s.receiver.reset(); // on the main thread, where it lives
        s.application = nullptr;
        s.wakePending = false;
        released = takeBlockingLocked(s);
        s.queue.clear();
    }
    for (const auto& blocking : released)
        blocking->release();
}

// Qt's posted-event list, which postEvent grows, is guarded by a QMutex
// inside Qt, built without the thread sanitizer: the main thread's own posts
// (a new widget posts itself one) look unordered with ours to the checker.
// The same holds for the event itself, which Qt hands to the main thread
// under that mutex, where filters on the whole application read it. The
// checker stops watching this thread's memory accesses for making and
// posting the event alone, and keeps watching its locks.
void postWakeUncheckedInsideQt(QObject* receiver)
{
#ifdef OBL_THREAD_SANITIZER
    __tsan_ignore_thread_begin();
#endif
    QCoreApplication::postEvent(receiver, new QEvent(wakeEvent)); // Qt takes the event
#ifdef OBL_THREAD_SANITIZER
    __tsan_ignore_thread_end();
#endif
}

// Under s.mutex. Posting while holding our mutex orders the event's making
// before the main thread's taking of the queue.
bool wakeLocked(State& s)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (s.application != app) {
        s.receiver = std::make_unique<Receiver>();
        s.receiver->moveToThread(app->thread());
        s.application = app;
        s.wakePending = false;
        QObject::connect(app, &QObject::destroyed, &applicationDestroyed);
        QObject::connect(app, &QCoreApplication::aboutToQuit, &OBLMainThread::beginQuit);
    }
    if (!s.wakePending) {
        s.wakePending = true;
        postWakeUncheckedInsideQt(s.receiver.get());
    }
    return true;
}

// What one pass over the queue serves. The event loop's wake serves only
// what was queued before it was handled: work that workers keep queueing
// meanwhile (a sync's progress, a finished import's hops, work that queues
// more work) waits for the next wake, behind the input, paints and timers
// that came in during the pass, so the window keeps answering however much
// is queued. A hop still runs before any event posted after it was queued:
// its wake is in Qt's queue from then on.
enum class Served { queuedBeforeTheWake, all };

void runQueued(Served served)
{
    State& s = state();
    std::size_t left = 0;
    if (served == Served::queuedBeforeTheWake) {
        const std::scoped_lock lock(s.mutex);
        left = s.queue.size();
    }
    for (;;) {
        Item item;
        {
            const std::scoped_lock lock(s.mutex);
            if (s.queue.empty())
                return;
            if (served == Served::queuedBeforeTheWake) {
                if (left == 0) {
                    wakeLocked(s); // the rest, on the next pass
                    return;
                }
                --left;
            }
            item = std::move(s.queue.front());
            s.queue.pop_front();
            // Should this item run a nested event loop, the rest is served there.
            if (!s.queue.empty())
                wakeLocked(s);
        }
        if (item.blocking) {
            const std::scoped_lock lock(item.blocking->mutex);
            if (item.blocking->released)
                continue;
            item.blocking->started = true;
        }
        item.work();
        if (item.blocking) {
            const std::scoped_lock lock(item.blocking->mutex);
            item.blocking->done = true;
            item.blocking->cv.notify_all();
        }
    }
}

void Receiver::customEvent(QEvent* e)
{
    bool wake = false;
    {
        // The event was made under this mutex on the posting thread: read it
        // under the mutex too.
        State& s = state();
        const std::scoped_lock lock(s.mutex);
        wake = e->type() == wakeEvent;
        if (wake)
            s.wakePending = false;
    }
    if (wake)
        runQueued(Served::queuedBeforeTheWake);
}

} // namespace

bool OBLMainThread::isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void OBLMainThread::async(std::function<void()> work)
{
    State& s = state();
    const std::scoped_lock lock(s.mutex);
    if (!QCoreApplication::instance())
        return;
    s.queue.push_back({std::move(work), nullptr});
    wakeLocked(s);
}

bool OBLMainThread::sync(std::function<void()> work)
{
    State& s = state();
    if (s.quitting.load())
        return false;
    if (isMainThread()) {
        work();
        return true;
    }
    auto blocking = std::make_shared<Blocking>();
    {
        const std::scoped_lock lock(s.mutex);
        if (s.quitting.load() || !QCoreApplication::instance())
            return false;
        s.queue.push_back({std::move(work), blocking});
        wakeLocked(s);
    }
    OBLClock::threadWillBlock();
    std::unique_lock lock(blocking->mutex);
    blocking->cv.wait(lock, [&] { return blocking->done || blocking->released; });
    return blocking->done;
}

void OBLMainThread::runPending()
{
    runQueued(Served::all);
}

void OBLMainThread::beginQuit()
{
    State& s = state();
    std::vector<std::shared_ptr<Blocking>> released;
    {
        const std::scoped_lock lock(s.mutex);
        s.quitting.store(true);
        released = takeBlockingLocked(s);
    }
    for (const auto& blocking : released)
        blocking->release();
    OBLClock::current()->interruptAll();
}

bool OBLMainThread::quitHasBegun()
{
    return state().quitting.load();
}

void OBLMainThread::resetAfterQuit()
{
    State& s = state();
    std::vector<std::shared_ptr<Blocking>> released;
    {
        const std::scoped_lock lock(s.mutex);
        released = takeBlockingLocked(s);
        s.queue.clear();
        s.quitting.store(false);
    }
    for (const auto& blocking : released)
        blocking->release();
}

void OBLMainThreadHops::later(std::function<void()> work) const
{
    OBLMainThread::async([alive = std::weak_ptr<int>(m_alive), work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

void OBLMainThreadHops::onMainThread(std::function<void()> work) const
{
    if (OBLMainThread::isMainThread())
        work();
    else
        later(std::move(work));
}
