#include "PCSyncLibraryCache.h"

#include "OBLError.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"

void PCSyncLibraryCache::clearAndSave(int mediaCollectionType)
{
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(mediaCollectionType);
    OBLError error;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    if (!store->save(store->contextForCurrentThread(), &error))
        PCLogControl::outputLog("PCDeviceOperation save failed: %s", qPrintable(error.localizedDescription()));
}
