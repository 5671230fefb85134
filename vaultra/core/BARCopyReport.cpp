#include "BARCopyReport.h"

#include "OBLClock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct BARCopyReport::Private
{
    std::function<void()> report;
    std::mutex lock;
    std::condition_variable changed;
    // Set under the lock, so a stop that comes before the thread first waits
    // is still seen.
    bool stopped = true;
    std::thread thread;

    void run()
    {
        const std::shared_ptr<OBLClock> clock = OBLClock::current();
        OBLClock::TimePoint next = clock->now() + period;
        std::unique_lock guard(lock);
        while (!stopped) {
            if (clock->waitUntil(guard, changed, next, [this] { return stopped; }))
                break;
            if (clock->isInterrupted())
                break;
            guard.unlock();
            report();
            guard.lock();
            next += period;
        }
    }
};

BARCopyReport::BARCopyReport(std::function<void()> report) : d(std::make_unique<Private>())
{
    d->report = std::move(report);
}

BARCopyReport::~BARCopyReport()
{
    stop();
}

void BARCopyReport::start()
{
    stop();
    if (d->report)
        d->report();
    {
        const std::scoped_lock guard(d->lock);
        d->stopped = false;
    }
    d->thread = std::thread([this] { d->run(); });
}

void BARCopyReport::stop()
{
    {
        const std::scoped_lock guard(d->lock);
        d->stopped = true;
    }
    d->changed.notify_all();
    if (d->thread.joinable())
        d->thread.join();
}

bool BARCopyReport::isRunning() const
{
    return d->thread.joinable();
}
