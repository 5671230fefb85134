#include "OBLMainThread.h"

#include "OBLClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdint>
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

// One hop on its way: workers push it on a list of their own, the main thread
// takes the whole list at once.
struct Pushed
{
    Item item;
    std::uint64_t generation = 0;
    Pushed* next = nullptr;
};

const QEvent::Type wakeEvent = QEvent::Type(QEvent::registerEventType());

// Takes only the wake events (custom events reach customEvent()); the
// thread-change event that moveToThread() sends under our mutex goes by.
class Receiver : public QObject
{
protected:
    void customEvent(QEvent* e) override;
};

// The queue is ours rather than Qt's posted-event list: one wake event
// carries any number of items, and the hand-over of each item is visible to
// the thread sanitizer. Workers hand items over without a lock: a worker of
// low priority that the processor leaves inside a lock would have the main
// thread wait for its next turn, hundreds of milliseconds on a busy machine.
// The mutex guards the receiver, which a worker makes for a new application
// and the main thread deletes with it; the main thread takes it only then.
struct State
{
    std::mutex mutex;
    std::unique_ptr<Receiver> receiver; // lives in the main thread
    QCoreApplication* application = nullptr;
    // The receiver of the running application, for the main thread's own wakes.
    std::atomic<Receiver*> ownReceiver{nullptr};

    std::atomic<Pushed*> pushed{nullptr};
    // Items pushed for an application that has gone are dropped.
    std::atomic<std::uint64_t> generation{0};
    std::atomic<bool> wakePending{false};
    std::atomic<bool> quitting{false};

    std::deque<Item> queue; // the main thread's alone
};

State& state()
{
    static State s;
    return s;
}

void push(State& s, Item item)
{
    auto* node = new Pushed{std::move(item), s.generation.load(), nullptr};
    node->next = s.pushed.load();
    while (!s.pushed.compare_exchange_weak(node->next, node)) {
    }
}

// Main thread: moves what workers pushed behind the queue, in their order.
void takePushed(State& s)
{
    Pushed* list = s.pushed.exchange(nullptr);
    if (!list)
        return;
    Pushed* reversed = nullptr;
    while (list) {
        Pushed* next = list->next;
        list->next = reversed;
        reversed = list;
        list = next;
    }
    const std::uint64_t generation = s.generation.load();
    while (reversed) {
        std::unique_ptr<Pushed> node(reversed);
        reversed = node->next;
        if (node->generation == generation)
            s.queue.push_back(std::move(node->item));
        else if (node->item.blocking)
            node->item.blocking->release();
    }
}

// Main thread.
std::vector<std::shared_ptr<Blocking>> takeBlocking(State& s)
{
    takePushed(s);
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
    {
        const std::scoped_lock lock(s.mutex);
        s.ownReceiver.store(nullptr);
        s.receiver.reset(); // on the main thread, where it lives
        s.application = nullptr;
        s.generation.fetch_add(1);
        s.wakePending.store(false);
    }
    for (const auto& blocking : takeBlocking(s))
        blocking->release();
    s.queue.clear();
}

// Qt's posted-event list, which postEvent grows, is guarded by a QMutex
// inside Qt, built without the thread sanitizer: the main thread's own posts
// (a new widget posts itself one) look unordered with ours to the checker.
// The same holds for what is posted, which Qt hands to the main thread under
// that mutex, where filters on the whole application read it. The checker
// stops watching this thread's memory accesses for making and posting it
// alone, and keeps watching its locks.
template <typename Post>
void postUncheckedInsideQt(const Post& post)
{
#ifdef OBL_THREAD_SANITIZER
    __tsan_ignore_thread_begin();
#endif
    post();
#ifdef OBL_THREAD_SANITIZER
    __tsan_ignore_thread_end();
#endif
}

void postWakeUncheckedInsideQt(QObject* receiver)
{
    // Qt takes the event.
    postUncheckedInsideQt([receiver] { QCoreApplication::postEvent(receiver, new QEvent(wakeEvent)); });
}

// Under s.mutex: the receiver of the running application, made for it the
// first time; null without an application.
Receiver* receiverLocked(State& s)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (s.application != app) {
        s.receiver = std::make_unique<Receiver>();
        s.receiver->moveToThread(app->thread());
        s.application = app;
        QObject::connect(app, &QObject::destroyed, &applicationDestroyed);
        QObject::connect(app, &QCoreApplication::aboutToQuit, &OBLMainThread::beginQuit);
        s.ownReceiver.store(s.receiver.get());
    }
    return s.receiver.get();
}

// Made as each application is, on its thread: the application's signals are
// connected there, not by the first worker that hops.
void setUpForApplication()
{
    State& s = state();
    const std::scoped_lock lock(s.mutex);
    (void)receiverLocked(s);
}

// One wake event at a time is in Qt's queue.
void wake(State& s)
{
    if (s.wakePending.exchange(true))
        return;
    // The main thread's own receiver goes only with the application, on
    // this thread: its wakes need no lock.
    if (OBLMainThread::isMainThread()) {
        if (Receiver* own = s.ownReceiver.load()) {
            postWakeUncheckedInsideQt(own);
            return;
        }
    }
    const std::scoped_lock lock(s.mutex);
    if (Receiver* receiver = receiverLocked(s))
        postWakeUncheckedInsideQt(receiver);
    else
        s.wakePending.store(false);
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
    takePushed(s);
    std::size_t left = s.queue.size();
    for (;;) {
        takePushed(s);
        if (s.queue.empty())
            return;
        if (served == Served::queuedBeforeTheWake) {
            if (left == 0) {
                wake(s); // the rest, on the next pass
                return;
            }
            --left;
        }
        Item item = std::move(s.queue.front());
        s.queue.pop_front();
        // Should this item run a nested event loop, the rest is served there.
        if (!s.queue.empty())
            wake(s);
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
    if (e->type() != wakeEvent)
        return;
    // Cleared before the queue is taken: what a worker pushes from here on
    // posts a wake of its own.
    state().wakePending.store(false);
    runQueued(Served::queuedBeforeTheWake);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setUpForApplication)

bool OBLMainThread::isMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void OBLMainThread::async(std::function<void()> work)
{
    State& s = state();
    if (!QCoreApplication::instance())
        return;
    push(s, {std::move(work), nullptr});
    wake(s);
}

void OBLMainThread::postToApplication(void (*work)())
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The call object is made here and read by the main thread.
    postUncheckedInsideQt([app, work] { QMetaObject::invokeMethod(app, work, Qt::QueuedConnection); });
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
    if (!QCoreApplication::instance())
        return false;
    auto blocking = std::make_shared<Blocking>();
    push(s, {std::move(work), blocking});
    wake(s);
    // A quit that began as this was pushed may have taken the queue before
    // it: the hop is released here, and the main thread passes it by.
    if (s.quitting.load())
        blocking->release();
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
    s.quitting.store(true);
    for (const auto& blocking : takeBlocking(s))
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
    for (const auto& blocking : takeBlocking(s))
        blocking->release();
    s.queue.clear();
    s.quitting.store(false);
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
