#pragma once
// The process-wide cache of library items by ID, one table per collection
// type (0 music, 1 gallery), each filled with one store fetch at its first
// use and forgotten when the library changes. Lookups hand out copies.
// Lock order: this cache's lock before the store's.
#include "PCMediaFile.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class PCMediaCollection
{
public:
    static std::shared_ptr<PCMediaCollection> sharedPCMediaCollection();

    // A copy of the cached item, filling the type's table first when it is
    // missing or empty; null when the type has no such item.
    PCMediaFilePtr getMediaFromCollection(const QString& mediaID, int mediaCollectionType);
    void prepareMediaCollection(int mediaCollectionType);
    void clearMediaCollection(int mediaCollectionType);

private:
    static bool supported(int type) { return type == 0 || type == 1; }
    void fill(int type);

    std::mutex m_mutex;
    QHash<int, QHash<QString, PCMediaFilePtr>> m_mediaCollection;
};
