#pragma once
// What the last synchronisation added, updated and deleted in the library,
// music and gallery apart. Filled on the synchronisation's thread, read on
// the main thread at its end.
#include "PCUpdateMedia.h"

#include <QList>

#include <memory>
#include <mutex>

class PCSyncedMedia
{
public:
    using List = QList<PCUpdateMediaPtr>;

    List deletedGalleryArray() const { return get(m_deletedGalleryArray); }
    void setDeletedGalleryArray(List value) { set(m_deletedGalleryArray, std::move(value)); }
    List updatedGalleryArray() const { return get(m_updatedGalleryArray); }
    void setUpdatedGalleryArray(List value) { set(m_updatedGalleryArray, std::move(value)); }
    List addedGalleryArray() const { return get(m_addedGalleryArray); }
    void setAddedGalleryArray(List value) { set(m_addedGalleryArray, std::move(value)); }
    List deletedMusicArray() const { return get(m_deletedMusicArray); }
    void setDeletedMusicArray(List value) { set(m_deletedMusicArray, std::move(value)); }
    List updatedMusicArray() const { return get(m_updatedMusicArray); }
    void setUpdatedMusicArray(List value) { set(m_updatedMusicArray, std::move(value)); }
    List addedMusicArray() const { return get(m_addedMusicArray); }
    void setAddedMusicArray(List value) { set(m_addedMusicArray, std::move(value)); }

    // Appends one item to a list; the transfer callbacks add as they go.
    void appendDeletedGallery(const PCUpdateMediaPtr& item) { append(m_deletedGalleryArray, item); }
    void appendUpdatedGallery(const PCUpdateMediaPtr& item) { append(m_updatedGalleryArray, item); }
    void appendAddedGallery(const PCUpdateMediaPtr& item) { append(m_addedGalleryArray, item); }
    void appendDeletedMusic(const PCUpdateMediaPtr& item) { append(m_deletedMusicArray, item); }
    void appendUpdatedMusic(const PCUpdateMediaPtr& item) { append(m_updatedMusicArray, item); }
    void appendAddedMusic(const PCUpdateMediaPtr& item) { append(m_addedMusicArray, item); }

    void clear()
    {
        const std::scoped_lock lock(m_lock);
        for (List* list : {&m_deletedGalleryArray, &m_updatedGalleryArray, &m_addedGalleryArray,
                           &m_deletedMusicArray, &m_updatedMusicArray, &m_addedMusicArray})
            list->clear();
    }

private:
    List get(const List& list) const
    {
        const std::scoped_lock lock(m_lock);
        return list;
    }
    void set(List& list, List value)
    {
        const std::scoped_lock lock(m_lock);
        list = std::move(value);
    }
    void append(List& list, const PCUpdateMediaPtr& item)
    {
        const std::scoped_lock lock(m_lock);
        list.append(item);
    }

    mutable std::mutex m_lock;
    List m_deletedGalleryArray;
    List m_updatedGalleryArray;
    List m_addedGalleryArray;
    List m_deletedMusicArray;
    List m_updatedMusicArray;
    List m_addedMusicArray;
};

using PCSyncedMediaPtr = std::shared_ptr<PCSyncedMedia>;
