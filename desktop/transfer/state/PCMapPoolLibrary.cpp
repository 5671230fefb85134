// The pool's reach into the library's item cache, in a source of its own:
// the device framework's headers use the cache's class name for a type.
#include "PCMapPool.h"

#include "PCMediaCollection.h"

std::shared_ptr<PCMediaFile> PCMapPool::mediaFromCollection(const QString& mediaID, int collectionType)
{
    return PCMediaCollection::sharedPCMediaCollection()->getMediaFromCollection(mediaID, collectionType);
}

void PCMapPool::clearMediaCollection(int collectionType)
{
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(collectionType);
}
