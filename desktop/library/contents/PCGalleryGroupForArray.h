#pragma once
// Turns library records into gallery items, the pictures of one burst and
// the files of one highlight video merged into one group item each. Grouping
// is by list position: callers pass the records in the order they want
// (usually by name). Runs on the calling thread; each grouper is its own.
#include "PCGalleryContent.h"

#include <QHash>
#include <QtGlobal>

#include <functional>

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
    // The same for count records a caller keeps in a form of its own:
    // recordAt(i) gives the i-th (null to leave it out), read before the
    // next call, so one record may serve every call.
    using RecordAt = std::function<const PCMediaFile*(qsizetype)>;
    static PCGalleryContentList galleryGroupWithRecords(qsizetype count, const RecordAt& recordAt);
    // False for a file name (the record's mediaName) that no burst or
    // highlight video can have: such a file is an item of its own however
    // it is grouped, and no other file joins it.
    static bool mayJoinGroup(const QString& fileName);

private:
    bool loadGroupMediaFiles(qsizetype count, const RecordAt& recordAt, quint32 countLimit, bool isPhotoOnly,
                             bool isAlbumTime, const QString& eventID);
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
    // Into the indexes, and to the array's end when asked.
    void appendEntry(const PCGalleryContentPtr& entry, bool toArray);

    PCGalleryContentList m_array;
    // The entries of one highlight video (folded folder and name) in array
    // order, the first one the group's own walk of the array would meet.
    const PCGalleryContentList& quovaEntriesOf(const PCGalleryContent& item);
    void rebuildIndexes();
    void unindexEntry(const PCGalleryContentPtr& entry);
    void removeEntry(const PCGalleryContentPtr& entry);

    // The photos of each burst and the entries of each highlight video, in
    // array order: a library of many groups would otherwise walk the array
    // for each of their files. Kept in step with every change of the array;
    // rebuilt when the caller hands a list over.
    QHash<QString, PCGalleryContentList> m_burstEntries;
    QHash<QString, PCGalleryContentList> m_quovaEntries;
    bool m_burstGroupsStale = false;
};
