#pragma once
// The deliveries in progress to one subscriber, by thread.
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace zuza::core {

class DeliveryGate {
public:
    void enter();
    void leave();
    // Waits until every delivery in progress runs on the calling thread.
    void awaitOthers();

private:
    bool othersInside() const;

    std::mutex mutex;
    std::condition_variable left;
    std::map<std::thread::id, int> inside;
};

} // namespace zuza::core
