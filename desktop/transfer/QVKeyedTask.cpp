#include "QVKeyedTask.h"

#include "OBLClock.h"
#include "OBLTaskQueue.h"

QString QVKeyedTask::addToQueue(const std::shared_ptr<OBLTaskQueue>& queue)
{
    const QString key = queue ? queue->addOperation(shared_from_this()) : QString();
    setUuid(key);
    {
        const std::scoped_lock lock(m_keyMutex);
        m_keyPublished = true;
    }
    m_keyChanged.notify_all();
    return key;
}

void QVKeyedTask::waitForKey()
{
    std::unique_lock lock(m_keyMutex);
    OBLClock::current()->wait(lock, m_keyChanged, [this] { return m_keyPublished; });
}
