#include "OBLEventMapPool.h"

#include "OBLSingleton.h"
#include "PCMapPool.h"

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

// No event keeps statuses of its own yet: events read the state pool.
void OBLEventMapPool::updateAllEventsMapStatus(const std::shared_ptr<PCSyncDevice>& phone)
{
    if (phone)
        m_enabled.store(true);
}

void OBLEventMapPool::clear()
{
    m_enabled.store(false);
}

int OBLEventMapPool::fetchEventMapStatus(const QString&)
{
    return -2;
}

int OBLEventMapPool::fetchMediaMapStatus(const QString& mediaID, const QString& eventID)
{
    if (!m_enabled.load() || mediaID.isEmpty() || eventID.isEmpty())
        return -2;
    return PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(mediaID);
}

// Events keep no statuses of their own yet (they read the state pool), so
// there is nothing to recompute, now or at the end of a batch, nor for the
// events a maker stored.
void OBLEventMapPool::updateEventMapStatusWithGalleryIDs(const QStringList&) {}

void OBLEventMapPool::updateEventArrayMapStatus(const QList<std::shared_ptr<OBLEvent>>&) {}
