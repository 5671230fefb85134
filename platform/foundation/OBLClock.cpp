#include "OBLClock.h"

#include "OBLMainThread.h"
#include "OBLSingleton.h"

#include <QDateTime>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

// Threads that a test clock woke and that have not yet waited on a clock
// again, blocked elsewhere or ended. The stepping of a test clock waits for
// each woken thread to settle before it wakes the next, so that a thread
// woken for an earlier deadline has done its work before a later one runs.
struct Settling
{
    std::mutex mutex;
    std::condition_variable cv;
    std::multiset<std::thread::id> unsettled;
    std::atomic<int> count{0};
};

Settling& settling()
{
    static Settling s;
    return s;
}

void settle(std::thread::id id)
{
    Settling& s = settling();
    if (s.count.load(std::memory_order_acquire) == 0)
        return;
    const std::scoped_lock lock(s.mutex);
    const auto it = s.unsettled.find(id);
    if (it == s.unsettled.end())
        return;
    s.unsettled.erase(it);
    s.count.fetch_sub(1, std::memory_order_release);
    s.cv.notify_all();
}

void markUnsettled(std::thread::id id)
{
    Settling& s = settling();
    const std::scoped_lock lock(s.mutex);
    s.unsettled.insert(id);
    s.count.fetch_add(1, std::memory_order_release);
}

// A woken thread that takes longer than this to settle is left to run on,
// so that a test whose thread blocks where the clock cannot see it goes on
// (less deterministically) instead of hanging.
constexpr auto settleGrace = std::chrono::seconds(10);

void waitSettled(std::thread::id id)
{
    Settling& s = settling();
    std::unique_lock lock(s.mutex);
    if (!s.cv.wait_for(lock, settleGrace, [&] { return s.unsettled.find(id) == s.unsettled.end(); }))
        qWarning("OBLClock: a woken thread did not settle in time; the clock steps on");
}

// A thread that ends has settled.
struct ExitSettler
{
    bool armed = false;
    ~ExitSettler()
    {
        if (armed)
            settle(std::this_thread::get_id());
    }
};
thread_local ExitSettler exitSettler;

std::atomic<OBLClock::TimerId> nextTimerId{1};

struct Waiter
{
    std::mutex* mutex = nullptr;
    std::condition_variable* cv = nullptr;
    OBLClock::TimePoint deadline;
    quint64 sequence = 0;
    std::thread::id thread;
    bool fired = false; // a test clock passed the deadline
    int pins = 0;       // a waker holds the record; it must not go away yet
};

struct TimerState
{
    std::function<void()> callback;
    OBLClock::Duration interval{};
    OBLClock::TimerThread thread = OBLClock::TimerThread::Worker;
    OBLClock::TimePoint deadline;
    std::atomic<bool> stopped{false};
};

struct TimerCore
{
    std::mutex mutex;
    std::condition_variable cv;
    std::map<OBLClock::TimerId, std::shared_ptr<TimerState>> timers;
    std::set<std::pair<OBLClock::TimePoint, OBLClock::TimerId>> schedule;
    OBLClock::TimerId running = 0;
    bool stopping = false;
    bool changed = false;
    // On a test clock, startTimer() returns once the timer thread waits for
    // the new deadline, so that the test's next step passes it.
    quint64 requested = 0;
    quint64 seen = 0;
    std::thread thread;
};

} // namespace

struct OBLClock::Private
{
    Mode mode = Mode::System;
    QDateTime wallStart;
    TimePoint monotonicStart;

    mutable std::mutex registryMutex;
    mutable std::condition_variable registryCv;
    std::vector<Waiter*> waiters;
    quint64 nextSequence = 0;
    TimePoint manualNow;
    bool interrupted = false;
    std::atomic<bool> interruptedFlag{false};

    std::recursive_mutex advanceMutex;
    std::shared_ptr<TimerCore> timers = std::make_shared<TimerCore>();

    TimePoint nowLocked() const { return mode == Mode::System ? std::chrono::steady_clock::now() : manualNow; }

    void erase(Waiter* w) { waiters.erase(std::find(waiters.begin(), waiters.end(), w)); }

    static void wake(Waiter* w)
    {
        // Holding the waiter's mutex: it is either already waiting or will
        // see the change before it waits.
        const std::scoped_lock lock(*w->mutex);
        w->cv->notify_all();
    }

    void unpin(const std::vector<Waiter*>& pinned)
    {
        const std::scoped_lock lock(registryMutex);
        for (Waiter* w : pinned)
            --w->pins;
        registryCv.notify_all();
    }
};

OBLClock::OBLClock() : OBLClock(Mode::System, QDateTime()) {}

OBLClock::OBLClock(Mode mode, const QDateTime& wallStart) : d(std::make_unique<Private>())
{
    d->mode = mode;
    d->monotonicStart = std::chrono::steady_clock::now();
    d->manualNow = d->monotonicStart;
    d->wallStart = wallStart.isValid() ? wallStart.toUTC() : QDateTime::currentDateTimeUtc();
}

OBLClock::~OBLClock()
{
    TimerCore& core = *d->timers;
    {
        const std::scoped_lock lock(core.mutex);
        core.stopping = true;
        core.cv.notify_all();
    }
    if (core.thread.joinable()) {
        if (core.thread.get_id() == std::this_thread::get_id())
            core.thread.detach(); // the last owner let go inside a timer callback
        else
            core.thread.join();
    }
}

std::shared_ptr<OBLClock> OBLClock::current()
{
    return OBLSingleton<OBLClock>::instance();
}

std::shared_ptr<OBLClock> OBLClock::makeSingleton()
{
    return std::make_shared<OBLClock>();
}

OBLClock::TimePoint OBLClock::now() const
{
    if (d->mode == Mode::System)
        return std::chrono::steady_clock::now();
    const std::scoped_lock lock(d->registryMutex);
    return d->manualNow;
}

QDateTime OBLClock::wallTime() const
{
    if (d->mode == Mode::System)
        return QDateTime::currentDateTimeUtc();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now() - d->monotonicStart);
    return d->wallStart.addMSecs(elapsed.count());
}

OBLClock::TimePoint OBLClock::deadlineAfter(Duration duration) const
{
    const TimePoint start = now();
    if (duration > Duration::zero() && start.time_since_epoch() > Duration::max() - duration)
        return TimePoint::max();
    return start + duration;
}

namespace {

struct MainThreadSleeps
{
    std::mutex mutex;
    OBLClock::MainThreadSleepHandler handler;
};

MainThreadSleeps& mainThreadSleeps()
{
    static MainThreadSleeps sleeps;
    return sleeps;
}

} // namespace

void OBLClock::setMainThreadSleepHandler(MainThreadSleepHandler handler)
{
    MainThreadSleeps& sleeps = mainThreadSleeps();
    const std::scoped_lock lock(sleeps.mutex);
    sleeps.handler = std::move(handler);
}

bool OBLClock::sleepUntil(TimePoint deadline)
{
    // Test clocks only step time; the system clock's sleep would freeze the
    // window for as long as it lasts.
    if (d->mode == Mode::System && OBLMainThread::isMainThread() && deadline > now()) {
        const Duration length = deadline == TimePoint::max() ? Duration::max() : deadline - now();
        qCritical("OBLClock: the main thread sleeps for %lld ms; waits on the main thread must be events",
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(length).count()));
        MainThreadSleeps& sleeps = mainThreadSleeps();
        const std::scoped_lock lock(sleeps.mutex);
        if (sleeps.handler)
            sleeps.handler(length);
    }
    if (d->mode == Mode::Instant && deadline != TimePoint::max()) {
        settle(std::this_thread::get_id());
        if (isInterrupted())
            return false;
        if (deadline > now())
            advanceManualTime(deadline);
        return !isInterrupted();
    }
    std::mutex mutex;
    std::condition_variable cv;
    std::unique_lock lock(mutex);
    waitUntil(lock, cv, deadline, [] { return false; });
    return !isInterrupted();
}

OBLClock::WaitStatus OBLClock::waitOnce(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                        TimePoint deadline)
{
    const std::thread::id self = std::this_thread::get_id();
    exitSettler.armed = true;

    Waiter w;
    w.mutex = lock.mutex();
    w.cv = &cv;
    w.deadline = deadline;
    w.thread = self;
    {
        const std::scoped_lock registry(d->registryMutex);
        const WaitStatus early = d->interrupted                ? WaitStatus::Interrupted
                                 : deadline <= d->nowLocked() ? WaitStatus::TimedOut
                                                              : WaitStatus::Notified;
        if (early == WaitStatus::Notified) {
            w.sequence = ++d->nextSequence;
            d->waiters.push_back(&w);
            d->registryCv.notify_all();
        }
        // Settled only now that the new wait is listed: a test clock that
        // steps on sees it.
        settle(self);
        if (early != WaitStatus::Notified)
            return early;
    }

    if (d->mode == Mode::System && deadline != TimePoint::max())
        cv.wait_until(lock, deadline);
    else
        cv.wait(lock);

    std::unique_lock registry(d->registryMutex);
    if (w.pins > 0) {
        // A waker is about to take the caller's mutex: let it go while the
        // waker finishes, then take it back.
        registry.unlock();
        lock.unlock();
        registry.lock();
        d->registryCv.wait(registry, [&] { return w.pins == 0; });
        d->erase(&w);
        const bool interrupted = d->interrupted;
        const bool timedOut = w.fired || deadline <= d->nowLocked();
        registry.unlock();
        lock.lock();
        return interrupted ? WaitStatus::Interrupted : timedOut ? WaitStatus::TimedOut : WaitStatus::Notified;
    }
    d->erase(&w);
    if (d->interrupted)
        return WaitStatus::Interrupted;
    return w.fired || deadline <= d->nowLocked() ? WaitStatus::TimedOut : WaitStatus::Notified;
}

void OBLClock::advanceManualTime(TimePoint target)
{
    if (d->mode == Mode::System)
        return;
    settle(std::this_thread::get_id());
    const std::scoped_lock advancing(d->advanceMutex);
    const bool onMainThread = OBLMainThread::isMainThread();
    for (;;) {
        Waiter* next = nullptr;
        {
            const std::scoped_lock registry(d->registryMutex);
            for (Waiter* w : d->waiters) {
                if (w->fired || w->deadline > target)
                    continue;
                if (!next || std::tie(w->deadline, w->sequence) < std::tie(next->deadline, next->sequence))
                    next = w;
            }
            if (!next) {
                d->manualNow = std::max(d->manualNow, target);
                break;
            }
            d->manualNow = std::max(d->manualNow, next->deadline);
            next->fired = true;
            ++next->pins;
        }
        const std::thread::id woken = next->thread;
        markUnsettled(woken);
        Private::wake(next);
        d->unpin({next});
        waitSettled(woken);
        if (onMainThread)
            OBLMainThread::runPending();
    }
    if (onMainThread)
        OBLMainThread::runPending();
}

std::size_t OBLClock::pendingWaitCount() const
{
    const std::scoped_lock registry(d->registryMutex);
    return std::count_if(d->waiters.begin(), d->waiters.end(),
                         [](const Waiter* w) { return !w->fired && w->deadline != TimePoint::max(); });
}

bool OBLClock::waitForPendingWaits(std::size_t count, std::chrono::milliseconds realLimit) const
{
    std::unique_lock registry(d->registryMutex);
    return d->registryCv.wait_for(registry, realLimit, [&] {
        return std::size_t(std::count_if(d->waiters.begin(), d->waiters.end(), [](const Waiter* w) {
                   return !w->fired && w->deadline != TimePoint::max();
               })) >= count;
    });
}

void OBLClock::interruptAll()
{
    std::vector<Waiter*> pinned;
    {
        const std::scoped_lock registry(d->registryMutex);
        d->interrupted = true;
        d->interruptedFlag.store(true);
        pinned = d->waiters;
        for (Waiter* w : pinned)
            ++w->pins;
    }
    for (Waiter* w : pinned)
        Private::wake(w);
    d->unpin(pinned);
    TimerCore& core = *d->timers;
    const std::scoped_lock lock(core.mutex);
    core.cv.notify_all();
}

bool OBLClock::isInterrupted() const
{
    return d->interruptedFlag.load();
}

void OBLClock::threadWillBlock()
{
    settle(std::this_thread::get_id());
}

OBLClock::TimerId OBLClock::startTimer(Duration delay, TimerThread thread, std::function<void()> callback,
                                       Duration interval)
{
    const TimerId id = nextTimerId.fetch_add(1);
    auto state = std::make_shared<TimerState>();
    state->callback = std::move(callback);
    state->interval = std::max(interval, Duration::zero());
    state->thread = thread;
    state->deadline = deadlineAfter(std::max(delay, Duration::zero()));

    const std::shared_ptr<TimerCore> core = d->timers;
    std::unique_lock lock(core->mutex);
    core->timers.emplace(id, state);
    core->schedule.emplace(state->deadline, id);
    core->changed = true;
    ++core->requested;
    core->cv.notify_all();
    if (core->stopping)
        return id;
    if (!core->thread.joinable())
        startTimerThread();
    waitForTimerThreadLocked(lock);
    return id;
}

void OBLClock::waitForTimerThreadLocked(std::unique_lock<std::mutex>& lock)
{
    TimerCore& core = *d->timers;
    if (d->mode == Mode::System || !core.thread.joinable() || core.thread.get_id() == std::this_thread::get_id())
        return;
    core.cv.wait(lock, [&] { return core.seen >= core.requested || core.stopping || isInterrupted(); });
}

void OBLClock::startTimerThread()
{
    const std::shared_ptr<TimerCore> core = d->timers;
    core->thread = std::thread([this, core] {
        const std::weak_ptr<TimerCore> weakCore = core;
        std::unique_lock lock(core->mutex);
        const auto woken = [&] { return core->stopping || core->changed; };
        while (!core->stopping && !isInterrupted()) {
            if (core->schedule.empty() || now() < core->schedule.begin()->first) {
                const TimePoint deadline = core->schedule.empty() ? TimePoint::max() : core->schedule.begin()->first;
                // Still under the lock until the wait has begun (see requested).
                core->seen = core->requested;
                core->cv.notify_all();
                waitUntil(lock, core->cv, deadline, woken);
                core->changed = false;
                continue;
            }
            const auto [deadline, timerId] = *core->schedule.begin();
            core->schedule.erase(core->schedule.begin());
            const std::shared_ptr<TimerState> timer = core->timers.at(timerId);
            const bool repeats = timer->interval > Duration::zero();
            if (repeats) {
                timer->deadline = deadline + timer->interval;
                core->schedule.emplace(timer->deadline, timerId);
            }
            if (timer->thread == TimerThread::Worker) {
                if (!repeats)
                    core->timers.erase(timerId);
                core->running = timerId;
                lock.unlock();
                timer->callback();
                lock.lock();
                core->running = 0;
                core->cv.notify_all();
                continue;
            }
            // A main-thread one-shot stays listed until it has run, so that
            // stopTimer() still finds it while it is queued.
            OBLMainThread::async([weakCore, timer, timerId = timerId, repeats] {
                if (timer->stopped.load())
                    return;
                timer->callback();
                if (repeats)
                    return;
                if (const std::shared_ptr<TimerCore> c = weakCore.lock()) {
                    const std::scoped_lock l(c->mutex);
                    c->timers.erase(timerId);
                }
            });
        }
    });
}

void OBLClock::stopTimer(TimerId id)
{
    // 0 is what `running` holds while no callback runs: waiting for it to
    // change would wait for some other timer's callback, or for ever.
    if (id == 0)
        return;
    TimerCore& core = *d->timers;
    std::unique_lock lock(core.mutex);
    const auto it = core.timers.find(id);
    if (it != core.timers.end()) {
        it->second->stopped.store(true);
        core.schedule.erase({it->second->deadline, id});
        core.timers.erase(it);
        core.changed = true;
        ++core.requested;
        core.cv.notify_all();
    }
    if (core.thread.get_id() == std::this_thread::get_id())
        return;
    if (core.running == id) {
        threadWillBlock();
        core.cv.wait(lock, [&] { return core.running != id; });
    }
    waitForTimerThreadLocked(lock);
}
