#pragma once
// The library caches a synchronisation touches, reached from sources that
// also see the device framework (whose media collection is PCDeviceMediaCollection).
namespace PCSyncLibraryCache {
// Empties the media collection's cache of that kind (0 music, 1 gallery)
// and saves the calling thread's media store.
void clearAndSave(int mediaCollectionType);
} // namespace PCSyncLibraryCache
