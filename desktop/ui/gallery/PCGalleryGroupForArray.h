#pragma once
// Turns library records into gallery items, the pictures of one burst and
// the files of one highlight video merged into one group item each. Grouping
// is by list position: callers pass the records in the order they want
// (usually by name). Runs on the calling thread; each grouper is its own.
#include "PCGalleryContent.h"

#include <QHash>
#include <QtGlobal>

class PCMediaFile;

class PCGalleryGroupForArray
{
public:
    using MediaFiles = QList<std::shared_ptr<PCMediaFile>>;
    static constexpr quint32 NoLimit = 0xFFFFFFFFu;

    const PCGalleryContentList& array() const { return m_array; }
    // Works on a list the caller shows: what later calls group joins it;
    // takeArray hands it back.
    void setArray(PCGalleryContentList list);
    PCGalleryContentList takeArray();

    // Appends the records' items; with photosOnly plain videos stay out.
    // YES when it stopped at the limit. Statuses from the on-phone pool.
    bool groupMediaFiles(const MediaFiles& mediaFiles, quint32 countLimit, bool isPhotoOnly);
    // The same for the files of one event, their statuses within it.
    bool groupMediaFilesForAlbumTime(const MediaFiles& mediaFiles, quint32 countLimit, bool isPhotoOnly,
                                     const QString& eventID);
    // Every record grouped, no limit; each group's members sorted by path.
    static PCGalleryContentList galleryGroupWithMediaFiles(const MediaFiles& mediaFiles);

private:
    bool loadGroupMediaFiles(const MediaFiles& mediaFiles, quint32 countLimit, bool isPhotoOnly, bool isAlbumTime,
                             const QString& eventID);
    void groupBurst(const PCGalleryContentPtr& item, bool& added);
    PCGalleryContentPtr groupQuova(const PCMediaFile& mediaFile, const PCGalleryContentPtr& item, bool& added,
                                   bool& isQuovaFile);
    void groupNewQuova(const PCMediaFile& mediaFile, const PCGalleryContentPtr& item, bool& added,
                       bool& isQuovaFile);
    // A burst stays a group only when its cover is among its files.
    void checkErrorBurst();
    // Moves every other member of the item's highlight video into it.
    void sweepQuova(const PCGalleryContentPtr& group);
    // Every entry's contentUUIDsAry: its members' IDs, or its own.
    void refreshContentIDs();
    // The first photo of the array that is a burst's group item for the
    // item's burst name and folder, as a walk of the array would find it.
    PCGalleryContentPtr burstGroupOf(const PCGalleryContent& item);
    void appendEntry(const PCGalleryContentPtr& entry);

    PCGalleryContentList m_array;
    // Burst group items by folded folder and burst name, first in the array
    // wins: a library of many bursts would otherwise walk the array for each
    // burst photo. Rebuilt after anything leaves or moves in the array.
    QHash<QString, PCGalleryContentPtr> m_burstGroups;
    bool m_burstGroupsStale = false;
};
