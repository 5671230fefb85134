#pragma once
// The entry lists of the older window tree's gallery groups, the merging
// of library changes into a shown list, and counting gallery entries among
// file paths the way the gallery shows them: the shots of one burst count
// once, an old-form highlight-video group (its shot still, video and stills)
// once, a new-form still with its video once. No state between calls; the
// lists belong to the caller.
#include "PCGalleryContent.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class PCBurstName;
class PCGalleryGroupForArray;
class PCGroupContent;
class PCMediaFile;

class PCContentsArray
{
public:
    PCContentsArray() = delete;
    using BurstNames = QList<std::shared_ptr<PCBurstName>>;
    using MediaFiles = QList<std::shared_ptr<PCMediaFile>>;
    using IndexSet = QSet<qsizetype>;

    // --- Group summaries and entry lists ---------------------------------
    // The number of entries an album shows (a burst once, a highlight video
    // with its still and video once) and three preview pictures, from the
    // album's members by name or from the given records.
    static void galleryGroupSummaryAlbum(PCGroupContent& group);
    static void galleryGroupSummaryAlbum(PCGroupContent& group, const MediaFiles& mediaFiles);
    // Exactly three pictures: the IDs' thumbnails in order, then video
    // placeholders, then album placeholders.
    static QList<QImage> thumbnailArrayForMediaIDs(const QStringList& mediaIDs);
    // An album's entries by name, grouped, at most countLimit of them; the
    // library's queued tasks wait meanwhile.
    static PCGalleryContentList galleryGroupAlbum(const QString& albumID, quint32 countLimit, bool isPhotoOnly);
    // An event's entries by name, with their statuses within the event.
    static PCGalleryContentList galleryGroupTime(const QString& eventID, quint32 countLimit, bool isPhotoOnly);
    // Each item's thumbnail from the cache; a video without one gets the
    // video placeholder.
    static void gallerySetThumbnail(const PCGalleryContentList& items);

    // --- Merging library changes into a shown list -----------------------
    // The entries to drop for the removed records; a group losing a member
    // shrinks in place instead.
    static IndexSet getRemovedMedia(const MediaFiles& removed, const PCGalleryContentList& currentArray);
    // Refreshes the entries (or burst members) of the updated records.
    static void updateUpdatedMedia(const MediaFiles& updated, const PCGalleryContentList& currentArray,
                                   bool* isUpdated);
    // Of an event's list: refreshes (with refreshGallery) what is still a
    // photo of the event; answers the entries that no longer belong.
    static IndexSet updateUpdatedMediaForAlbumTime(const MediaFiles& updated, const PCGalleryContentList& currentArray,
                                                   const QString& groupID, bool refreshGallery, bool* isUpdated);
    // Groups the added records that the album holds into the list.
    static void updateAddedMedia(const MediaFiles& added, PCGalleryGroupForArray& galleryContents,
                                 const QString& albumID, bool* isAdded, bool isPhotoOnly);
    static void updateAddedMedia(const MediaFiles& added, PCGalleryContentList& currentArray, const QString& albumID,
                                 bool* isAdded, bool isPhotoOnly);
    // Groups the added records that the event holds into the list.
    static void updateAddedMediaForAlbumTime(const MediaFiles& added, PCGalleryGroupForArray& galleryContents,
                                             const QString& groupName, bool* isAdded, bool isPhotoOnly);
    static void updateAddedMediaForAlbumTime(const MediaFiles& added, PCGalleryContentList& currentArray,
                                             const QString& groupName, bool* isAdded, bool isPhotoOnly);

    // --- Counting ---------------------------------------------------------

    // Entries among the inserted paths that are new, and the rest of the
    // entries of both lists.
    static void getPhotoCount(const QStringList& insertedPaths, const QStringList& existedPaths, qint64& insertedItem,
                              qint64& existedItem);
    static qint64 getPhotoCountPaths(const QStringList& paths, BurstNames& burstNames, QStringList& quovaNames,
                                     QStringList& newQuovaNames);
    static qint64 getPhotoCountPaths(const QStringList& paths);

    // addToArray: record the shot (YES for a later shot of a known burst);
    // otherwise whether the burst was counted already (it is now).
    static bool findBurst(BurstNames& burstNames, const QString& photoName, const QString& photoPath, bool addToArray,
                          QStringList& hasCountBursts);
    static bool findQuova(const QStringList& quovaNames, const QString& filePath, QStringList& hasCountQuovas);
    static bool findNewQuova(const QStringList& newQuovaNames, const QString& filePath, QStringList& hasCountQuovas);
    static qint64 getCountOfQuova(QStringList& quovaNames, QStringList& quovaNormalArray, QStringList& quovaShotArray,
                                  QStringList& quovaVideoArray);
    static qint64 getCountOfNewQuova(QStringList& newQuovaNames, QStringList& quovaShotArray,
                                     QStringList& quovaVideoArray);
    // Whether the file is a highlight video with at least one frame.
    static bool isValidQuovaVideo(const QString& path);
};
