#include "PCMediaCollection.h"

#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"

std::shared_ptr<PCMediaCollection> PCMediaCollection::sharedPCMediaCollection()
{
    return OBLSingleton<PCMediaCollection>::instance();
}

void PCMediaCollection::fill(int type)
{
    if (!m_mediaCollection.value(type).isEmpty())
        return;
    try {
        const QString mediaClass = QStringLiteral("mediaClass");
        const VLPredicate predicate
            = type == 0 ? VLPredicate::equal(mediaClass, QStringLiteral("object.item.audioItem.musicTrack"))
                        : VLPredicate::equal(mediaClass, QStringLiteral("object.item.imageItem.photo"))
                              || VLPredicate::equal(mediaClass, QStringLiteral("object.item.videoItem.movie"));
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        QHash<QString, PCMediaFilePtr> table;
        for (const PCMediaFilePtr& item : store->fetchMediaFiles(store->contextForCurrentThread(), predicate)) {
            if (item->mediaID())
                table.insert(*item->mediaID(), item);
        }
        m_mediaCollection.insert(type, std::move(table));
    } catch (const std::exception& e) {
        PCLogControl::outputLog("prepareMediaCollection exception: %s", e.what());
    }
}

PCMediaFilePtr PCMediaCollection::getMediaFromCollection(const QString& mediaID, int mediaCollectionType)
{
    if (!supported(mediaCollectionType)) {
        PCLogControl::outputLog("getMediaFromCollection in unsupport type. [%d]", mediaCollectionType);
        return nullptr;
    }
    PCMediaFilePtr cached;
    {
        const std::scoped_lock lock(m_mutex);
        fill(mediaCollectionType);
        cached = m_mediaCollection.value(mediaCollectionType).value(mediaID);
    }
    return PCMediaFile::initByMediaFile(cached);
}

void PCMediaCollection::prepareMediaCollection(int mediaCollectionType)
{
    if (!supported(mediaCollectionType)) {
        PCLogControl::outputLog("prepareMediaCollection in unsupport type. [%d]", mediaCollectionType);
        return;
    }
    const std::scoped_lock lock(m_mutex);
    fill(mediaCollectionType);
}

void PCMediaCollection::clearMediaCollection(int mediaCollectionType)
{
    if (!supported(mediaCollectionType)) {
        PCLogControl::outputLog("clearMediaCollection in unsupport type. [%d]", mediaCollectionType);
        return;
    }
    const std::scoped_lock lock(m_mutex);
    m_mediaCollection.remove(mediaCollectionType);
}
