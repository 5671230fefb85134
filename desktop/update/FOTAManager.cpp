#include "FOTAManager.h"

#include "OBLSingleton.h"

std::shared_ptr<FOTAManager> FOTAManager::sharedFOTAManager()
{
    return OBLSingleton<FOTAManager>::instance();
}

void FOTAManager::resetTask(const QString&, const QString&, void*)
{
    const std::scoped_lock lock(m_mutex);
    m_cancelled = false;
    if (!m_working)
        m_sessions.clear();
}

bool FOTAManager::isWorking() const
{
    const std::scoped_lock lock(m_mutex);
    return m_working;
}

void FOTAManager::addSession(const QString& serialNumber, int type)
{
    const std::scoped_lock lock(m_mutex);
    m_sessions.append({serialNumber, type});
}

void FOTAManager::start()
{
    const std::scoped_lock lock(m_mutex);
    ++m_starts;
}

QList<std::pair<QString, int>> FOTAManager::sessions() const
{
    const std::scoped_lock lock(m_mutex);
    return m_sessions;
}

int FOTAManager::startCount() const
{
    const std::scoped_lock lock(m_mutex);
    return m_starts;
}
