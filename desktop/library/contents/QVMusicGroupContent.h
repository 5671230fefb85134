#pragma once
// A group of the music pages: an artist, album, genre or playlist. uuid is
// the value the group's songs are matched on (artist, album or genre
// name) or a playlist's ID, rootUUID the group opened in the detail page
// that an album is shown within, and musicPlaylist a playlist group's name;
// a playlist group also carries its playlist's creation and change dates
// (seconds since 1970).
//
// Groups are held by shared pointers. A query fills a group completely
// before it publishes it; afterwards only the main thread changes it. The
// poster list is itself shared: a copy refers to the same list, and a group
// read from a dictionary has none at all.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QVMusicGroupContent;
using QVMusicGroupContentPtr = std::shared_ptr<QVMusicGroupContent>;
using QVMusicGroupList = QList<QVMusicGroupContentPtr>;

class QVMusicGroupContent
{
public:
    // Group types; 2 is the music page's song grouping, which no group has.
    static constexpr int TypeArtist = 0;
    static constexpr int TypeAlbum = 1;
    static constexpr int TypeSongs = 2;
    static constexpr int TypePlaylist = 3;
    static constexpr int TypeGenre = 4;

    // An empty group with an empty poster list.
    QVMusicGroupContent();

    // From a group dictionary (infoForMusicGroup): "PC_Group_Name" names
    // the group by its type; no poster list, counts 0.
    static QVMusicGroupContentPtr initWithDict(const QVariantMap& info);
    // "PC_Group_ID", "PC_Group_Type", "PC_Group_Name" (the ID, by which
    // readers look groups up), "PC_Group_ROOTID", "PC_Group_Extend" (the
    // genre): every key is written, an absent text as the empty text; a
    // group without ID gives an empty map.
    QVariantMap infoForMusicGroup() const;

    // The archive: a version byte and the map of field name to value in a
    // QDataStream; groupYear and the playing marker's image stay behind
    // (its name travels). Bytes that are no such archive give an empty group
    // without poster list.
    QByteArray encodeWithCoder() const;
    static QVMusicGroupContentPtr initWithCoder(const QByteArray& archive);
    QVariantMap archiveMap() const;
    static QVMusicGroupContentPtr initWithArchiveMap(const QVariantMap& map);

    // Every field but the playing marker; the poster list is shared.
    QVMusicGroupContentPtr copy() const;

    // Playing: "icon_playing_selected" when selected, else "icon_playing";
    // not playing clears the marker.
    void updateMusicPlayingImage(bool playing, bool isSelected);

    const QString& uuid() const { return m_uuid; }
    void setUuid(QString value) { m_uuid = std::move(value); }
    int groupType() const { return m_groupType; }
    void setGroupType(int value) { m_groupType = value; }
    const QString& musicArtist() const { return m_musicArtist; }
    void setMusicArtist(QString value) { m_musicArtist = std::move(value); }
    const QString& musicSong() const { return m_musicSong; }
    void setMusicSong(QString value) { m_musicSong = std::move(value); }
    const QString& musicAlbum() const { return m_musicAlbum; }
    void setMusicAlbum(QString value) { m_musicAlbum = std::move(value); }
    const QString& musicGenre() const { return m_musicGenre; }
    void setMusicGenre(QString value) { m_musicGenre = std::move(value); }
    const QString& musicPlaylist() const { return m_musicPlaylist; }
    void setMusicPlaylist(QString value) { m_musicPlaylist = std::move(value); }
    const QString& musicTitle() const { return m_musicTitle; }
    void setMusicTitle(QString value) { m_musicTitle = std::move(value); }
    const QString& musicTime() const { return m_musicTime; }
    void setMusicTime(QString value) { m_musicTime = std::move(value); }
    const QString& musicPlayingImageName() const { return m_musicPlayingImageName; }
    void setMusicPlayingImageName(QString value) { m_musicPlayingImageName = std::move(value); }
    QImage musicPlayingImage() const;
    qint64 musicSongCount() const { return m_musicSongCount; }
    void setMusicSongCount(qint64 value) { m_musicSongCount = value; }
    qint64 musicAlbumCount() const { return m_musicAlbumCount; }
    void setMusicAlbumCount(qint64 value) { m_musicAlbumCount = value; }
    // Up to four song IDs whose covers the tile shows; null after
    // initWithDict.
    const std::shared_ptr<QStringList>& posterMediaFileUUIDS() const { return m_posterMediaFileUUIDS; }
    void setPosterMediaFileUUIDS(std::shared_ptr<QStringList> value) { m_posterMediaFileUUIDS = std::move(value); }
    qint64 createDate() const { return m_createDate; }
    void setCreateDate(qint64 value) { m_createDate = value; }
    qint64 modifyDate() const { return m_modifyDate; }
    void setModifyDate(qint64 value) { m_modifyDate = value; }
    // Milliseconds.
    qint64 playlistDuration() const { return m_playlistDuration; }
    void setPlaylistDuration(qint64 value) { m_playlistDuration = value; }
    const QString& rootUUID() const { return m_rootUUID; }
    void setRootUUID(QString value) { m_rootUUID = std::move(value); }
    const QString& groupYear() const { return m_groupYear; }
    void setGroupYear(QString value) { m_groupYear = std::move(value); }

private:
    struct NoPosters
    {
    };
    explicit QVMusicGroupContent(NoPosters) {}

    QString m_uuid;
    int m_groupType = 0;
    QString m_musicArtist;
    QString m_musicSong;
    QString m_musicAlbum;
    QString m_musicGenre;
    QString m_musicPlaylist;
    QString m_musicTitle;
    QString m_musicTime;
    QString m_musicPlayingImageName;
    qint64 m_musicSongCount = 0;
    qint64 m_musicAlbumCount = 0;
    std::shared_ptr<QStringList> m_posterMediaFileUUIDS;
    qint64 m_createDate = 0;
    qint64 m_modifyDate = 0;
    qint64 m_playlistDuration = 0;
    QString m_rootUUID;
    QString m_groupYear;
};

Q_DECLARE_METATYPE(QVMusicGroupContentPtr)
