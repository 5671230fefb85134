#include "OBLNotificationCenter.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Observer
{
    OBLNotificationCenter::ObserverId id = 0;
    QString name;
    const void* sender = nullptr;
    OBLNotificationCenter::Handler handler;
    OBLNotificationCenter::Delivery delivery = OBLNotificationCenter::Delivery::PostingThread;

    std::mutex mutex;
    std::condition_variable idle;
    bool removed = false;
    std::multiset<std::thread::id> callers; // threads inside handler now

    bool matches(const OBLNotification& n) const
    {
        return (name.isEmpty() || name == n.name()) && (!sender || sender == n.sender());
    }

    void call(const OBLNotification& n)
    {
        const std::thread::id self = std::this_thread::get_id();
        {
            const std::scoped_lock lock(mutex);
            if (removed)
                return;
            callers.insert(self);
        }
        handler(n);
        const std::scoped_lock lock(mutex);
        callers.erase(callers.find(self));
        idle.notify_all();
    }
};

} // namespace

struct OBLNotificationCenter::Core
{
    std::mutex mutex;
    std::vector<std::shared_ptr<Observer>> observers;
    ObserverId nextId = 1;

    // postAsync's worker.
    std::condition_variable queued;
    std::deque<OBLNotification> asyncQueue;
    bool stopping = false;
    std::thread worker;

    void post(const OBLNotification& n)
    {
        std::vector<std::shared_ptr<Observer>> matching;
        {
            const std::scoped_lock lock(mutex);
            for (const auto& o : observers) {
                if (o->matches(n))
                    matching.push_back(o);
            }
        }
        const bool onMainThread = OBLMainThread::isMainThread();
        for (const auto& o : matching) {
            if (o->delivery == Delivery::MainThread && !onMainThread)
                OBLMainThread::async([o, n] { o->call(n); });
            else
                o->call(n);
        }
    }

    void runWorker()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            queued.wait(lock, [&] { return stopping || !asyncQueue.empty(); });
            if (stopping)
                return;
            const OBLNotification n = std::move(asyncQueue.front());
            asyncQueue.pop_front();
            lock.unlock();
            post(n);
            lock.lock();
        }
    }
};

OBLNotificationCenter::OBLNotificationCenter() : d(std::make_shared<Core>()) {}

OBLNotificationCenter::~OBLNotificationCenter()
{
    {
        const std::scoped_lock lock(d->mutex);
        d->stopping = true;
        d->queued.notify_all();
    }
    if (d->worker.joinable()) {
        if (d->worker.get_id() == std::this_thread::get_id())
            d->worker.detach(); // released by one of its own deliveries
        else
            d->worker.join();
    }
}

std::shared_ptr<OBLNotificationCenter> OBLNotificationCenter::defaultCenter()
{
    return OBLSingleton<OBLNotificationCenter>::instance();
}

OBLNotificationCenter::ObserverId OBLNotificationCenter::addObserver(const QString& name, Handler handler,
                                                                     Delivery delivery, const void* sender)
{
    auto o = std::make_shared<Observer>();
    o->name = name;
    o->sender = sender;
    o->handler = std::move(handler);
    o->delivery = delivery;
    const std::scoped_lock lock(d->mutex);
    o->id = d->nextId++;
    d->observers.push_back(o);
    return o->id;
}

void OBLNotificationCenter::removeObserver(ObserverId id)
{
    std::shared_ptr<Observer> o;
    {
        const std::scoped_lock lock(d->mutex);
        for (auto it = d->observers.begin(); it != d->observers.end(); ++it) {
            if ((*it)->id == id) {
                o = *it;
                d->observers.erase(it);
                break;
            }
        }
    }
    if (!o)
        return;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(o->mutex);
    o->removed = true;
    const auto own = o->callers.count(self);
    if (o->callers.size() == own)
        return;
    OBLClock::threadWillBlock();
    o->idle.wait(lock, [&] { return o->callers.size() == own; });
}

void OBLNotificationCenter::post(const OBLNotification& notification)
{
    d->post(notification);
}

void OBLNotificationCenter::postAsync(OBLNotification notification)
{
    const std::scoped_lock lock(d->mutex);
    if (d->stopping)
        return;
    d->asyncQueue.push_back(std::move(notification));
    d->queued.notify_one();
    if (!d->worker.joinable())
        d->worker = std::thread([core = d.get()] { core->runWorker(); });
}

bool OBLNotificationCenter::postOnMainThread(OBLNotification notification, bool wait)
{
    const std::weak_ptr<Core> weak = d;
    auto deliver = [weak, n = std::move(notification)] {
        if (const std::shared_ptr<Core> core = weak.lock())
            core->post(n);
    };
    if (wait)
        return OBLMainThread::sync(std::move(deliver));
    OBLMainThread::async(std::move(deliver));
    return true;
}
