#pragma once
// The threads that detect MTP devices on the bus. A detection that hangs in
// the USB layer cannot be stopped from outside, so its caller gives up at
// its bound and the thread is kept here, owning everything it writes, until
// it ends. Finished threads are joined at the next start; at quit the ones
// still running are waited for a short while and joined as they end.
#include "OBLSingleton.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class MtpDetectionThreads
{
public:
    // How long quit waits for a detection still running.
    static constexpr std::chrono::seconds quitWait{2};

    MtpDetectionThreads() = default;
    // Joins every thread that ends within quitWait.
    ~MtpDetectionThreads();
    MtpDetectionThreads(const MtpDetectionThreads&) = delete;
    MtpDetectionThreads& operator=(const MtpDetectionThreads&) = delete;

    static std::shared_ptr<MtpDetectionThreads> sharedMtpDetectionThreads()
    {
        return OBLSingleton<MtpDetectionThreads>::instance();
    }

    // Runs the work on a thread of its own; the threads that ended before
    // are joined first.
    void start(std::function<void()> work);
    // Threads started and not yet joined.
    std::size_t running() const;

private:
    struct Worker
    {
        std::thread thread;
        bool finished = false;
    };
    // Shared with the threads, so that one left running at quit never
    // reaches into a keeper that is gone.
    struct State
    {
        std::mutex lock;
        std::condition_variable ended;
        std::vector<std::shared_ptr<Worker>> workers;
    };
    void joinFinished(std::unique_lock<std::mutex>& lock);

    const std::shared_ptr<State> m_state = std::make_shared<State>();
};
