#include "OBLEventManager.h"

#include "OBLEventMaker.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"

OBLEventManager::~OBLEventManager() = default;

std::shared_ptr<OBLEventManager> OBLEventManager::sharedOBLEventManager()
{
    return OBLSingleton<OBLEventManager>::instance();
}

void OBLEventManager::close()
{
    OBLSingleton<OBLEventManager>::reset();
}

bool OBLEventManager::removeItems(const QStringList& mediaIDs)
{
    if (mediaIDs.isEmpty())
        return true;
    if (OBLEventMaker::sharedOBLEventMaker()->isOperationWorking())
        return false;
    PCLogControl::outputLog("OBLEventManager removeItems: start");
    PCLogControl::outputLog("OBLEventManager removeItems: end");
    return true;
}

int OBLEventManager::eventCount() const
{
    return 0;
}

void OBLEventManager::enumerateEventByType(int, int, const std::function<void(const std::shared_ptr<OBLEvent>&, bool&)>&)
{
}

std::shared_ptr<OBLEvent> OBLEventManager::queryEventByUUID(const QString&) const
{
    return nullptr;
}
