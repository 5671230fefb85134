#pragma once
// A group of the older window tree, each with its own type: 5 photo album,
// 6 event, 8 month, 13 recently played, 14 playlist, 16 album, 17 genre,
// 18 songs, 19 artist, 20 album within a genre, 21 album of an artist.
//
// Groups are held by shared pointers and live on the main thread; the refresh
// operations read the stores on the calling thread's own context. A tile
// that draws a group listens to its notifier: changes of the pictures and of
// the on-phone status reach it on the main thread, whichever thread made
// them.
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class OBLEvent;
class PCGalleryContent;
class PCMediaFile;
class PCMusicContent;

class PCGroupContentNotifier : public QObject
{
    Q_OBJECT
public:
    PCGroupContentNotifier();

signals:
    void groupThumbnailsChanged();
    void groupMapStatusChanged();
};

class PCGroupContent
{
public:
    enum GroupType : qint64 {
        TypeGalleryAlbum = 5,
        TypeGalleryEvent = 6,
        TypeGalleryMonth = 8,
        TypeRecentMusic = 13,
        TypePlaylist = 14,
        TypeMusicAlbum = 16,
        TypeGenre = 17,
        TypeSongs = 18,
        TypeArtist = 19,
        TypeGenreAlbum = 20,
        TypeArtistAlbum = 21,
    };
    // On-phone states of a group and of the media it is made of.
    static constexpr qint64 MapOnPhone = 1;
    static constexpr qint64 MapNotOnPhone = 0;
    static constexpr qint64 MapNoPhone = -1;
    static constexpr qint64 MapNoStatus = -2;

    PCGroupContent();
    ~PCGroupContent();
    PCGroupContent(const PCGroupContent&) = delete;
    PCGroupContent& operator=(const PCGroupContent&) = delete;

    // A copy of every field (the picture list a snapshot); null for null.
    static std::shared_ptr<PCGroupContent> initByOtherPCGroupContent(const std::shared_ptr<PCGroupContent>& other);

    // The thumbnail cache's big square picture of the media, or its default
    // picture of the type (0 photo and video, 1 music, 2 poster) while it
    // holds none; null for no ID. Never waits, never loads.
    static QImage cachedThumbnail(const QString& mediaID, int defaultThumbnailType);
    // "icon_music_thumbnail", loaded once.
    static const QImage& defaultImage();

    // --- Descriptions ------------------------------------------------------
    // The description line for groupKeyword (the order the list is sorted
    // by); a keyword without a text for this type leaves the line as it is.
    void refreshGroupDescription();
    void generateGroupDescription(qint64 keyword);

    // --- Cover pictures ----------------------------------------------------
    // Covers of the songs with cover art, by track number, at most limit of
    // them, then padded with the default image to three.
    static QList<QImage> loadMusicGroupThumbnail_2(const QList<std::shared_ptr<PCMediaFile>>& songs, int limit);
    // The covers of the songs whose field key equals value; a key that is no
    // field of the store gives only default images.
    static QList<QImage> loadMusicGroupThumbnail(const QString& key, const QVariant& value, int limit);
    static QList<QImage> loadPlaylistThumbnail(const QString& playlistID);
    static QList<QImage> loadPhotoAlbumThumbnail(const QString& albumID);
    static QList<QImage> loadPhotoGroupThumbnail_2(const QList<std::shared_ptr<PCMediaFile>>& items);
    static QList<QImage> loadPhotoGroupThumbnail(const QString& key, const QVariant& value);

    // --- Refreshes from the stores (PCGroupContentRefresh.cpp) ---------------
    void refreshGroup();
    void refreshGroup_3();
    void refreshGroup_2();
    void refreshEventGroup(const std::shared_ptr<OBLEvent>& event);
    void refreshGroupPlayCount();
    void refreshGroupMapStatus();
    // From the given members; none falls back to the type's own members.
    void refreshGroupMapStatus(const QList<std::shared_ptr<PCMediaFile>>& members);
    void refreshGroupMapStatus(const QList<std::shared_ptr<PCGalleryContent>>& members);
    void refreshGroupMapStatus(const QList<std::shared_ptr<PCMusicContent>>& members);
    // By the group's own type; the argument is not consulted.
    void refreshGroupMapStatusWithType(qint64 type);
    // Whether the current phone can tell which media it holds.
    static bool isPhoneUsable();

    // The count texts: "Song"/"Songs" and "ITEM_NUMBER"/"ITEMS_NUMBER"
    // with the count.
    static QString songsCountText(qint64 count);
    static QString itemCountText(qint64 count);
    // The count with the singular key's text for exactly one and the
    // plural's for any other number; a text without "%1" follows the count.
    static QString countText(const char* singular, const char* plural, qint64 count);

    // Groups with identities compare them; otherwise their names decide.
    bool isEqual(const PCGroupContent& other) const;
    QString description() const;

    // --- Fields -------------------------------------------------------------
    const QString& groupName() const { return m_groupName; }
    void setGroupName(QString value) { m_groupName = std::move(value); }
    const QString& groupDescription() const { return m_groupDescription; }
    void setGroupDescription(QString value) { m_groupDescription = std::move(value); }
    // The default image while none is set.
    const QImage& groupThumbnail() const;
    void setGroupThumbnail(QImage value);
    const QList<QImage>& groupThumbnails() const { return m_groupThumbnails; }
    void setGroupThumbnails(QList<QImage> value);
    qint64 groupType() const { return m_groupType; }
    void setGroupType(qint64 value) { m_groupType = value; }
    qint64 groupCreateDate() const { return m_groupCreateDate; }
    void setGroupCreateDate(qint64 value) { m_groupCreateDate = value; }
    qint64 groupModifyDate() const { return m_groupModifyDate; }
    void setGroupModifyDate(qint64 value) { m_groupModifyDate = value; }
    qint64 groupContensCount() const { return m_groupContensCount; }
    void setGroupContensCount(qint64 value) { m_groupContensCount = value; }
    qint64 groupDuration() const { return m_groupDuration; }
    void setGroupDuration(qint64 value) { m_groupDuration = value; }
    qint64 groupAlbums() const { return m_groupAlbums; }
    void setGroupAlbums(qint64 value) { m_groupAlbums = value; }
    qint64 groupKeyword() const { return m_groupKeyword; }
    void setGroupKeyword(qint64 value) { m_groupKeyword = value; }
    qint64 groupPlayCounts() const { return m_groupPlayCounts; }
    void setGroupPlayCounts(qint64 value) { m_groupPlayCounts = value; }
    const QString& groupArtist() const { return m_groupArtist; }
    void setGroupArtist(QString value) { m_groupArtist = std::move(value); }
    const QString& groupGenre() const { return m_groupGenre; }
    void setGroupGenre(QString value) { m_groupGenre = std::move(value); }
    const QString& groupYear() const { return m_groupYear; }
    void setGroupYear(QString value) { m_groupYear = std::move(value); }
    const QString& groupUUID() const { return m_groupUUID; }
    void setGroupUUID(QString value) { m_groupUUID = std::move(value); }
    qint64 groupMapStatus() const { return m_groupMapStatus; }
    void setGroupMapStatus(qint64 value);
    const QString& latestImportDateMediaID() const { return m_latestImportDateMediaID; }
    void setLatestImportDateMediaID(QString value) { m_latestImportDateMediaID = std::move(value); }

    // A field by its name (the sort keys of the group lists); invalid for a
    // name that is none.
    QVariant valueForKey(const QString& key) const;

    PCGroupContentNotifier* notifier() const { return m_notifier.get(); }

private:
    void notify(void (PCGroupContentNotifier::*signal)());

    QString m_groupName;
    QString m_groupDescription;
    QImage m_groupThumbnail;
    QList<QImage> m_groupThumbnails;
    qint64 m_groupType = 0;
    qint64 m_groupCreateDate = 0;
    qint64 m_groupModifyDate = 0;
    qint64 m_groupContensCount = 0;
    qint64 m_groupDuration = 0;
    qint64 m_groupAlbums = 0;
    qint64 m_groupKeyword = 0;
    qint64 m_groupPlayCounts = 0;
    QString m_groupArtist;
    QString m_groupGenre;
    QString m_groupYear;
    QString m_groupUUID;
    qint64 m_groupMapStatus = 0;
    QString m_latestImportDateMediaID;
    std::unique_ptr<PCGroupContentNotifier> m_notifier;
};

using PCGroupContentPtr = std::shared_ptr<PCGroupContent>;
using PCGroupContentList = QList<PCGroupContentPtr>;

Q_DECLARE_METATYPE(PCGroupContentPtr)
