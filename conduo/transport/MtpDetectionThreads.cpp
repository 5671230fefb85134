#include "MtpDetectionThreads.h"

#include "PCLogControl.h"

#include <algorithm>

MtpDetectionThreads::~MtpDetectionThreads()
{
    std::unique_lock lock(m_state->lock);
    // Real time, not the desktop's clock: quit has interrupted that one.
    m_state->ended.wait_for(lock, quitWait, [&] {
        return std::all_of(m_state->workers.begin(), m_state->workers.end(),
                           [](const auto& worker) { return worker->finished; });
    });
    joinFinished(lock);
    for (const auto& worker : m_state->workers) {
        // Hung in the USB layer past quit's wait: nothing can end it, and the
        // process ends around it. It owns all it touches, so letting it go
        // cannot write into freed memory.
        PCLogControl::outputLogFormat(1, "MTP raw device detection still running at quit, left to the process end");
        worker->thread.detach();
    }
}

void MtpDetectionThreads::start(std::function<void()> work)
{
    std::unique_lock lock(m_state->lock);
    joinFinished(lock);
    auto worker = std::make_shared<Worker>();
    worker->thread = std::thread([state = m_state, worker, work = std::move(work)] {
        work();
        const std::scoped_lock ended(state->lock);
        worker->finished = true;
        state->ended.notify_all();
    });
    m_state->workers.push_back(std::move(worker));
}

std::size_t MtpDetectionThreads::running() const
{
    const std::scoped_lock lock(m_state->lock);
    return m_state->workers.size();
}

void MtpDetectionThreads::joinFinished(std::unique_lock<std::mutex>& lock)
{
    std::vector<std::shared_ptr<Worker>> finished;
    std::erase_if(m_state->workers, [&](const std::shared_ptr<Worker>& worker) {
        if (!worker->finished)
            return false;
        finished.push_back(worker);
        return true;
    });
    // A finished thread has only its return left; joined without the lock,
    // which it may still be about to let go.
    lock.unlock();
    for (const auto& worker : finished)
        worker->thread.join();
    lock.lock();
}
