#include "OBLEventMapPool.h"

#include "OBLSingleton.h"

OBLEventMapPool::~OBLEventMapPool() = default;

std::shared_ptr<OBLEventMapPool> OBLEventMapPool::sharedOBLEventMapPool()
{
    return OBLSingleton<OBLEventMapPool>::instance();
}

void OBLEventMapPool::updateDeviceEventScanner(bool) {}

void OBLEventMapPool::startBatchUpdate()
{
    ++m_batchDepth;
}

void OBLEventMapPool::endBatchUpdate()
{
    if (m_batchDepth.load() > 0)
        --m_batchDepth;
}
