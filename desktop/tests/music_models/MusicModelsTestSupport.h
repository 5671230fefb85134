#pragma once
// What the music model tests share: library records written straight into
// the media store of a temporary home, songs soft-deleted by their root
// mark, and library playlists in the media database.
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"

#include <QString>

#include <gtest/gtest.h>

namespace MusicModelsSupport {

inline const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");
inline const QString kPhotoClass = QStringLiteral("object.item.imageItem.photo");

// A song record to write, described step by step.
struct Song
{
    explicit Song(QString songID) : id(std::move(songID)) {}
    Song& named(QString value) { name = std::move(value); return *this; }
    Song& onAlbum(QString value) { album = std::move(value); return *this; }
    Song& by(QString value) { artist = std::move(value); return *this; }
    Song& inGenre(QString value) { genre = std::move(value); return *this; }
    Song& withThumbnail(bool value) { thumbnail = value; return *this; }
    Song& lasting(double milliseconds) { duration = milliseconds; return *this; }
    Song& deleted(bool value) { softDeleted = value; return *this; }
    Song& ofClass(QString value) { mediaClass = std::move(value); return *this; }

    QString id;
    QString name;
    QString album;
    QString artist;
    QString genre;
    bool thumbnail = false;
    double duration = 0;
    bool softDeleted = false;
    QString mediaClass = kSongClass;
};

// Written in the calling thread's context; call save() after a batch.
inline void addSong(const Song& song)
{
    PCMediaFields fields;
    fields.mediaID = song.id;
    fields.mediaClass = song.mediaClass;
    fields.mediaPath = QStringLiteral("/music/") + song.id + QStringLiteral(".mp3");
    fields.mediaName = song.name.isNull() ? song.id : song.name;
    if (!song.album.isNull())
        fields.mediaAlbum = song.album;
    if (!song.artist.isNull())
        fields.mediaArtist = song.artist;
    if (!song.genre.isNull())
        fields.mediaGenre = song.genre;
    fields.mediaThumbnail = song.thumbnail ? 1 : 0;
    fields.mediaDuration = song.duration;
    fields.mediaRootID = PCMediaDatabase::defaultRootID + (song.softDeleted ? PCCoreDataMgr::softDeleteMark : QString());
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->insertNewObject(fields));
}

inline void save()
{
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->save(nullptr, nullptr));
}

inline void addPlaylist(const QString& id, const QString& name, const QStringList& songIDs)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    database->insertIntoPlaylist(id, name, PCMediaDatabase::defaultRootID, 0, QDateTime::fromSecsSinceEpoch(1000));
    for (const QString& songID : songIDs)
        database->addMediaToPlaylist(songID, id);
}

} // namespace MusicModelsSupport
