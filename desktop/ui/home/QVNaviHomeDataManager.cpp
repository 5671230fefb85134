#include "QVNaviHomeDataManager.h"

#include "OBLSingleton.h"

QVNaviHomeDataManager::~QVNaviHomeDataManager() = default;

std::shared_ptr<QVNaviHomeDataManager> QVNaviHomeDataManager::sharedQVNaviHomeDataManager()
{
    return OBLSingleton<QVNaviHomeDataManager>::instance();
}

void QVNaviHomeDataManager::notifyDeviceMounted(const std::any&)
{
    m_buttonState.store(2);
}

void QVNaviHomeDataManager::notifyDeviceAPKReady(const std::any&)
{
    m_buttonState.store(1);
}

void QVNaviHomeDataManager::notifyDeviceVanished(const std::any&)
{
    m_buttonState.store(0);
}
