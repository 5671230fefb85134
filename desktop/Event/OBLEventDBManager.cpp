#include "OBLEventDBManager.h"

#include "OBLSingleton.h"

OBLEventDBManager::~OBLEventDBManager() = default;

std::shared_ptr<OBLEventDBManager> OBLEventDBManager::sharedOBLEventDBManager()
{
    return OBLSingleton<OBLEventDBManager>::instance();
}

void OBLEventDBManager::close()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_databasePath.clear();
    }
    OBLSingleton<OBLEventDBManager>::reset();
}

QString OBLEventDBManager::databasePath() const
{
    const std::scoped_lock lock(m_mutex);
    return m_databasePath;
}
