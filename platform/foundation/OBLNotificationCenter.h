#pragma once
// Observers register for a notification name (and optionally one sender);
// posting calls them in registration order.
//   post:             on the poster's thread, no lock held while calling;
//   postAsync:        on the centre's one worker thread, in posting order;
//   postOnMainThread: queued to the main thread, optionally waiting.
// An observer may ask for main-thread delivery instead: posts from other
// threads reach it queued, in order; posts on the main thread call it at once.
// removeObserver() waits out a delivery to that observer running on another
// thread: once it returns, the observer is not called again.
#include "OBLNotification.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class OBLNotificationCenter
{
public:
    using ObserverId = quint64;
    using Handler = std::function<void(const OBLNotification&)>;
    enum class Delivery { PostingThread, MainThread };

    OBLNotificationCenter();
    // Undelivered asynchronous posts are dropped; the worker is joined.
    ~OBLNotificationCenter();
    OBLNotificationCenter(const OBLNotificationCenter&) = delete;
    OBLNotificationCenter& operator=(const OBLNotificationCenter&) = delete;

    static std::shared_ptr<OBLNotificationCenter> defaultCenter();

    // An empty name observes every name; a null sender every sender.
    ObserverId addObserver(const QString& name, Handler handler, Delivery delivery = Delivery::PostingThread,
                           const void* sender = nullptr);
    template<class S>
    ObserverId addObserverForSender(const QString& name, const S& sender, Handler handler,
                                    Delivery delivery = Delivery::PostingThread)
    {
        return addObserver(name, std::move(handler), delivery, OBLNotification::senderOf(sender));
    }
    // From inside the observer's own call it does not wait for that call.
    void removeObserver(ObserverId id);

    void post(const OBLNotification& notification);
    void post(const QString& name) { post(OBLNotification(name)); }
    void postAsync(OBLNotification notification);
    // With wait: returns once delivered; false when it could not be (quit).
    bool postOnMainThread(OBLNotification notification, bool wait);

private:
    struct Core;
    std::shared_ptr<Core> d;
};
