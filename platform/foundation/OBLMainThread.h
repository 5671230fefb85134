#pragma once
// "Perform on the main thread": the main thread is the one that runs the
// QCoreApplication. A hop is queued (async) or blocking (sync: the caller
// waits; inline when already on the main thread). Queued work runs in the
// order it was queued, also inside nested event loops (a modal box); each
// turn of the event loop runs what was queued before it, so that events
// come in between work that keeps queueing work.
//
// Quit: once beginQuit() has run (the application's aboutToQuit does it),
// blocking hops return false without running, those still waiting are
// released, and the clock is interrupted, so that a main thread that joins
// its workers never waits for a worker that waits for it.
#include <functional>
#include <memory>

class OBLMainThread
{
public:
    OBLMainThread() = delete;

    static bool isMainThread();

    // Queued; dropped when there is no application.
    static void async(std::function<void()> work);
    // True when the work ran; false after quit began or without an application.
    static bool sync(std::function<void()> work);

    // Queued on Qt's own queue of the running application instead: kept
    // when this queue's work is dropped (resetAfterQuit, between test
    // cases), dropped with the application. For a plain function.
    static void postToApplication(void (*work)());
    // Main thread only: runs all the queued work now, what it queues too
    // (the test clocks do this as they step; the event loop serves it in
    // turns otherwise).
    static void runPending();

    // Main thread only.
    static void beginQuit();
    static bool quitHasBegun();
    // Main thread only. Tests: the next case starts before quit, with
    // nothing queued.
    static void resetAfterQuit();
};

// An object's own hops: work it queues for the main thread is dropped once
// the object has gone (destroyed on the main thread, as widgets and pages
// are), so a late report from a worker never reaches a dead page. A member,
// declared last, so that it goes first.
class OBLMainThreadHops
{
public:
    // Queued behind what is already queued, even from the main thread.
    void later(std::function<void()> work) const;
    // At once on the main thread, queued from any other.
    void onMainThread(std::function<void()> work) const;

private:
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
