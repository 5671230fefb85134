#pragma once
// A song of the music pages and an entry of the player's list: a song of the
// library, built from its media record, or a file on the phone
// (isDeviceMusic), assembled field by field. Songs are held by shared
// pointers; copy() is the song's own copy, which leaves the display state
// (thumbnail, keyword, playing marker) behind. Two songs are the same song
// when their IDs are equal.
//
// A song is built on a query's worker and then handed to the main thread;
// one thread changes it at a time.
#include "PCMediaFields.h"
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class PCMediaFile;
class PCMusicContent;
using PCMusicContentPtr = std::shared_ptr<PCMusicContent>;
using PCMusicContentList = QList<PCMusicContentPtr>;

class PCMusicContent
{
public:
    // The music sort types; each makes its own second line (musicKeyword).
    enum SortType : qint64 {
        SortName = 10,
        SortArtistName = 11,
        SortPlaylistSongLength = 12,
        SortArtistAndAlbum = 13,
        SortAlbumCount = 14,
        SortSongLength = 15,
        SortSongCount = 16,
        SortPlayCount = 17,
        SortFileSize = 18,
        SortTrackNumber = 19,
        SortRecentlyAdded = 20,
    };

    PCMusicContent() = default;

    // From a library record: every field the record gives, the import date
    // and the cover picture (the default picture when the record has none).
    static PCMusicContentPtr initWithMediaFile(const PCMediaFile& file);
    // The same without the cover picture.
    static PCMusicContentPtr initWithMediaFile_2(const PCMediaFile& file);
    // The same of a record's fields as the store reads them.
    static PCMusicContentPtr initWithMediaFields(const PCMediaFields& fields);
    // The same, the fields' texts taken over, without the on-phone status
    // (left 0): a reader of many songs asks the pool for all of theirs at
    // once (PCMapPool::fetchMusicMapStatuses) and sets them.
    static PCMusicContentPtr initWithMediaFieldsLeavingMapStatus(PCMediaFields&& fields);
    // The record's fields the song takes (and its name's fallback, the
    // path): a record read with only these makes the same song.
    static const QStringList& mediaFileKeys();
    // The record's fields only (no import date, no picture).
    static PCMusicContentPtr initWithMediaFile_3(const PCMediaFile& file);
    // From a song-information dictionary (infoForSong); a missing key gives
    // an empty text, 0 or false.
    static PCMusicContentPtr initWithDic(const QVariantMap& info);

    // The archive: a version byte and the map of field name to value in a
    // QDataStream. The thumbnail travels as a mark (the default picture or
    // the song's ID, whose cached picture is read back), never as pixels;
    // isDeviceMusic is not archived. Bytes that are no such archive give an
    // empty song.
    QByteArray encodeWithCoder() const;
    static PCMusicContentPtr initWithCoder(const QByteArray& archive);
    // The archived map itself, for lists of songs in one archive.
    QVariantMap archiveMap() const;
    static PCMusicContentPtr initWithArchiveMap(const QVariantMap& map);

    // A new song with the library fields, the on-phone status and the group;
    // thumbnail, keyword, keyword type, import date, playing marker and
    // isDeviceMusic start empty.
    PCMusicContentPtr copy() const;
    // Same ID; a song without ID equals no song.
    bool isEqual(const PCMusicContent& other) const;

    const QString& musicUUID() const { return m_musicUUID; }
    void setMusicUUID(QString value) { m_musicUUID = std::move(value); }
    const QString& musicName() const { return m_musicName; }
    void setMusicName(QString value) { m_musicName = std::move(value); }
    const QString& musicAlbum() const { return m_musicAlbum; }
    void setMusicAlbum(QString value) { m_musicAlbum = std::move(value); }
    // The stored picture, else the default picture.
    QImage musicThumbnail() const;
    void setMusicThumbnail(QImage value);
    // Whether a picture is stored (the default picture counts when set).
    bool hasThumbnail() const { return !m_musicThumbnail.isNull(); }
    const QString& musicArtist() const { return m_musicArtist; }
    void setMusicArtist(QString value) { m_musicArtist = std::move(value); }
    const QString& musicGenre() const { return m_musicGenre; }
    void setMusicGenre(QString value) { m_musicGenre = std::move(value); }
    // The second line under the current sort type.
    const QString& musicKeyword() const { return m_musicKeyword; }
    void setMusicKeyword(QString value) { m_musicKeyword = std::move(value); }
    // Bytes.
    qint64 musicSize() const { return m_musicSize; }
    void setMusicSize(qint64 value) { m_musicSize = value; }
    const std::optional<qint64>& musicPlayCount() const { return m_musicPlayCount; }
    void setMusicPlayCount(std::optional<qint64> value) { m_musicPlayCount = value; }
    // Milliseconds.
    qint64 musicDuration() const { return m_musicDuration; }
    void setMusicDuration(qint64 value) { m_musicDuration = value; }
    qint64 musicTrackNumber() const { return m_musicTrackNumber; }
    void setMusicTrackNumber(qint64 value) { m_musicTrackNumber = value; }
    const QString& musicPath() const { return m_musicPath; }
    void setMusicPath(QString value) { m_musicPath = std::move(value); }
    // Whole seconds since 1970.
    qint64 musicImportDate() const { return m_musicImportDate; }
    void setMusicImportDate(qint64 value) { m_musicImportDate = value; }
    const QString& musicYear() const { return m_musicYear; }
    void setMusicYear(QString value) { m_musicYear = std::move(value); }
    qint64 musicHasThumbnail() const { return m_musicHasThumbnail; }
    void setMusicHasThumbnail(qint64 value) { m_musicHasThumbnail = value; }
    qint64 keywordType() const { return m_keywordType; }
    void setKeywordType(qint64 value) { m_keywordType = value; }
    // The now-playing marker by its image name; empty when none.
    const QString& musicPlayingImageName() const { return m_musicPlayingImageName; }
    void setMusicPlayingImageName(QString value) { m_musicPlayingImageName = std::move(value); }
    QImage musicPlayingImage() const;
    // 1 on the phone, 0 not, -1 no usable phone, -2 invalid song or file.
    int musicMapStatus() const { return m_musicMapStatus; }
    void setMusicMapStatus(int value) { m_musicMapStatus = value; }
    const QString& parentGroupName() const { return m_parentGroupName; }
    void setParentGroupName(QString value) { m_parentGroupName = std::move(value); }
    const QString& parentGroupUUID() const { return m_parentGroupUUID; }
    void setParentGroupUUID(QString value) { m_parentGroupUUID = std::move(value); }
    bool isDeviceMusic() const { return m_isDeviceMusic; }
    void setIsDeviceMusic(bool value) { m_isDeviceMusic = value; }

    // Re-read from the library record of the song's ID, in the calling
    // thread's context; a song whose ID matches no record stays as it is.
    // refresh also reads the cover picture; refresh_2 posts
    // "Message_RefreshTrackField" when the track number changed.
    void refresh();
    void refresh_2();
    void refreshMusicTitle();
    void refreshMusicTag();
    void refreshMusicPlayCount();

    // Sets the keyword type and makes its keyword; a type without keyword
    // leaves the keyword as it was.
    void generateMusicKeyword(qint64 sortType);
    void updateMusicKeyword();
    // The selected flag has no effect on a song.
    void updateMusicPlayingImage(bool playing, bool isSelected);

    // The on-phone status of a song by its media ID and path, keeping its
    // localDevice row in step. A phone whose media list is not read yet, or
    // that leaves during the lookup, gives 0 and nothing is written.
    int currentMusicMapStatus(const QString& mediaID, const QString& mediaPath) const;

    // "PC_Media_ID", "PC_Media_Path", "PC_Media_Duration", "musicSize",
    // "parentGroupUUID", "parentGroupName", "musicName", "musicTrackNumber",
    // "PC_Media_Album", "PC_Media_IsDeviceMusic": every key is written (an
    // absent text as the empty text); a song without ID gives an empty map.
    QVariantMap infoForSong() const;
    // The library's music record of the ID; null for an empty ID.
    std::shared_ptr<PCMediaFile> getMediaFileWithID(const QString& mediaID) const;
    bool isEmpty() const { return m_musicUUID.isEmpty(); }

    // "icon_music_thumbnail", loaded once.
    static QImage defaultImage();

private:
    void copyFromMediaFile(const PCMediaFile& file);
    void copyFromFields(const PCMediaFields& fields);
    // The fields the song takes, copied or moved as Fields is.
    template<class Fields>
    void assignFields(Fields&& fields);
    void applyRefresh(bool withThumbnail, bool announceTrack);
    void loadThumbnailFromCache();

    QString m_musicUUID;
    QString m_musicName;
    QString m_musicAlbum;
    QImage m_musicThumbnail;
    QString m_musicArtist;
    QString m_musicGenre;
    QString m_musicKeyword;
    qint64 m_musicSize = 0;
    std::optional<qint64> m_musicPlayCount;
    qint64 m_musicDuration = 0;
    qint64 m_musicTrackNumber = 0;
    QString m_musicPath;
    qint64 m_musicImportDate = 0;
    QString m_musicYear;
    qint64 m_musicHasThumbnail = 0;
    qint64 m_keywordType = 0;
    QString m_musicPlayingImageName;
    int m_musicMapStatus = 0;
    QString m_parentGroupName;
    QString m_parentGroupUUID;
    bool m_isDeviceMusic = false;
};

Q_DECLARE_METATYPE(PCMusicContentPtr)
