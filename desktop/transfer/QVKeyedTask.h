#pragma once
// A task whose body waits for its queue key: the bar it shows and the bar's
// Stop find the task by that key, which the queue hands out only once the
// task is queued, when the task may already be running.
#include "QVOBLTask.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class OBLTaskQueue;

class QVKeyedTask : public QVOBLTask
{
public:
    using QVOBLTask::QVOBLTask;

    // Queues the task, sets its uuid to the queue's key and lets its body go
    // on; the key.
    QString addToQueue(const std::shared_ptr<OBLTaskQueue>& queue);

protected:
    // In main: until addToQueue has set the key (or quit interrupted the clock).
    void waitForKey();

private:
    std::mutex m_keyMutex;
    std::condition_variable m_keyChanged;
    bool m_keyPublished = false;
};
