#pragma once
// What the group tests share: a temporary home whose media store and media
// database hold the songs, photos, albums and playlists a case writes, and
// an end that lets the thumbnail cache finish before the home goes.
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "QVThumbnailCache.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace classicgroups {

inline const QString kSongClass = QStringLiteral("object.item.audioItem.musicTrack");
inline const QString kPhotoClass = QStringLiteral("object.item.imageItem.photo");

struct Song
{
    QString id;
    QString album;
    QString artist;
    QString genre;
    qint64 imported = 0; // seconds after the first import
    int plays = 0;
    int track = 1;
    bool cover = false;
};

inline void addSong(const Song& song)
{
    PCMediaFields fields;
    fields.mediaID = song.id;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaClass = kSongClass;
    fields.mediaName = song.id;
    fields.mediaPath = QStringLiteral("/music/") + song.id + QStringLiteral(".mp3");
    if (!song.album.isNull())
        fields.mediaAlbum = song.album;
    if (!song.artist.isNull())
        fields.mediaArtist = song.artist;
    if (!song.genre.isNull())
        fields.mediaGenre = song.genre;
    fields.mediaImportDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + song.imported, Qt::UTC);
    fields.mediaPlayFrequency = song.plays;
    fields.mediaTrackNumber = song.track;
    fields.mediaThumbnail = song.cover ? 1 : 0;
    fields.mediaReleaseDate = QStringLiteral("2001");
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->insertNewObject(fields));
}

inline void addPhoto(const QString& id, const QString& name)
{
    PCMediaFields fields;
    fields.mediaID = id;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaClass = kPhotoClass;
    fields.mediaName = name;
    fields.mediaPath = QStringLiteral("/photos/") + name;
    fields.mediaType = 2;
    fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->insertNewObject(fields));
}

// A photo drawn in its own colour (hue number × hueStep), saved as a JPEG
// in the album's folder, filed in the store and in the album: its ID is
// "<albumID>-p<number>", its date 1,600,000,000 s + number.
inline void addAlbumPhoto(const QString& albumID, const QString& folder, const QString& fileName, int number,
                          int hueStep)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + fileName;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number * hueStep) % 360, 200, 200));
    ASSERT_TRUE(image.save(path, "JPG"));
    const QString id = albumID + QStringLiteral("-p%1").arg(number);
    PCMediaFields fields;
    fields.mediaID = id;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaClass = kPhotoClass;
    fields.mediaName = fileName;
    fields.mediaPath = path;
    fields.mediaSize = QFileInfo(path).size();
    fields.mediaType = 2;
    fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + number, Qt::UTC);
    ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->insertNewObject(fields));
    ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->insertPhotoAlbumIDs(id, fileName, albumID));
}

inline void save()
{
    PCCoreDataMgr::sharedPCCoreDataMgr()->save(nullptr, nullptr);
}

class GroupsHomeTest : public OBLHomeTest
{
protected:
    void TearDown() override
    {
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        OBLHomeTest::TearDown();
    }
};

} // namespace classicgroups
