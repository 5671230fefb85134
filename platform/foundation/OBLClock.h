#pragma once
// The desktop's one clock: monotonic and wall time, sleeps, timed waits and
// timers. Every time limit of the desktop reads the clock in force
// (current()), so tests put a manual or an instant clock there
// (OBLManualClock, OBLInstantClock) and a 600-second wait takes no time.
// interruptAll() at quit ends every sleep and wait at once, so that quitting
// never hangs on a thread that waits.
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

class QDateTime;

class OBLClock
{
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;
    using TimerId = quint64;
    enum class TimerThread { Main, Worker };

    // The system clock.
    OBLClock();
    virtual ~OBLClock();
    OBLClock(const OBLClock&) = delete;
    OBLClock& operator=(const OBLClock&) = delete;

    // The clock in force: the system clock unless a test replaced it through
    // OBLSingleton<OBLClock>.
    static std::shared_ptr<OBLClock> current();
    static std::shared_ptr<OBLClock> makeSingleton();

    TimePoint now() const;
    // UTC.
    QDateTime wallTime() const;

    // False when the clock was interrupted before the time passed.
    bool sleepFor(Duration duration) { return sleepUntil(now() + duration); }
    bool sleepUntil(TimePoint deadline);

    // The main thread never sleeps: a sleep of the system clock there is
    // told before it starts, loudly in the log and to the handler set here
    // (the program's stall watchdog keeps it in its log, where a journey
    // fails on it). An empty handler leaves only the log line.
    using MainThreadSleepHandler = std::function<void(Duration)>;
    static void setMainThreadSleepHandler(MainThreadSleepHandler handler);

    // Waits on cv (lock held) until pred() holds, the deadline passes on this
    // clock or the clock is interrupted; returns pred(). TimePoint::max()
    // waits without a limit (but still ends at an interrupt).
    template<class Predicate>
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint deadline, Predicate pred)
    {
        while (!pred()) {
            if (waitOnce(lock, cv, deadline) != WaitStatus::Notified)
                return pred();
        }
        return true;
    }
    template<class Predicate>
    bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Duration limit, Predicate pred)
    {
        return waitUntil(lock, cv, deadlineAfter(limit), std::move(pred));
    }
    template<class Predicate>
    bool wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Predicate pred)
    {
        return waitUntil(lock, cv, TimePoint::max(), std::move(pred));
    }

    // Runs the callback once after delay, or every interval after that when
    // interval is positive: on the main thread (queued there) or on the
    // clock's timer thread (keep such callbacks short). Ids are never reused.
    TimerId startTimer(Duration delay, TimerThread thread, std::function<void()> callback,
                       Duration interval = Duration::zero());
    // After this returns the callback does not start again, and a worker
    // callback of this timer running on another thread has returned. Id 0
    // (no timer, as callers keep it before they start one) does nothing.
    void stopTimer(TimerId id);

    // Ends every sleep and wait on this clock now and from now on; timers stop.
    void interruptAll();
    bool isInterrupted() const;

    // A thread about to block outside the clock (for the main thread, for
    // other threads' work) tells the test clocks that it is done with the
    // moment they woke it for.
    static void threadWillBlock();

    // now() + duration without overflow.
    TimePoint deadlineAfter(Duration duration) const;

protected:
    enum class Mode { System, Manual, Instant };
    OBLClock(Mode mode, const QDateTime& wallStart);

    // The test clocks' stepping: moves time forward to target, stopping at
    // every deadline on the way; the waiters due at a step are woken one at a
    // time in deadline order, each left to run until it waits on the clock
    // again, blocks elsewhere or ends before the next is woken. On the main
    // thread, the main-thread work queued at a step runs at that step.
    void advanceManualTime(TimePoint target);
    std::size_t pendingWaitCount() const;
    bool waitForPendingWaits(std::size_t count, std::chrono::milliseconds realLimit) const;

private:
    enum class WaitStatus { Notified, TimedOut, Interrupted };
    WaitStatus waitOnce(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint deadline);
    void startTimerThread(); // under the timers' lock
    // On a test clock: until the timer thread waits again after a change,
    // so that the test's next step finds it waiting.
    void waitForTimerThreadLocked(std::unique_lock<std::mutex>& lock);

    struct Private;
    std::unique_ptr<Private> d;
};
