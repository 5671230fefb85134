// The song model: the second line of every sort type, the dictionary that
// selections and drops pass on, the archive, the copy, equality and the
// refresh from the library record.
#include "MusicModelsTestSupport.h"

#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "QVThumbnailCache.h"

#include <QDateTime>

using namespace MusicModelsSupport;

namespace {

PCMusicContentPtr fullSong()
{
    auto song = std::make_shared<PCMusicContent>();
    song->setMusicUUID(QStringLiteral("id-1"));
    song->setMusicName(QStringLiteral("Zoë's \"song\""));
    song->setMusicAlbum(QStringLiteral("ärzte"));
    song->setMusicArtist(QStringLiteral("Édith"));
    song->setMusicGenre(QStringLiteral("Chanson"));
    song->setMusicKeyword(QStringLiteral("3:35"));
    song->setMusicSize(1572864);
    song->setMusicPlayCount(7);
    song->setMusicDuration(215000);
    song->setMusicTrackNumber(4);
    song->setMusicPath(QStringLiteral("/music/a b.mp3"));
    song->setMusicImportDate(1700000000);
    song->setMusicYear(QStringLiteral("1999"));
    song->setMusicHasThumbnail(0);
    song->setKeywordType(15);
    song->setMusicPlayingImageName(QStringLiteral("icon_playing_selected"));
    song->setMusicMapStatus(1);
    song->setParentGroupName(QStringLiteral("Road"));
    song->setParentGroupUUID(QStringLiteral("P1"));
    song->setIsDeviceMusic(true);
    return song;
}

} // namespace

TEST(musicModelsSong, everySortTypeWritesItsSecondLine)
{
    struct Case
    {
        qint64 sortType;
        qint64 duration;
        qint64 size;
        std::optional<qint64> plays;
        const char* keyword;
    };
    const Case cases[] = {
        {15, 215000, 0, {}, "3:35"},
        {15, 3723000, 0, {}, "1:02:03"},
        {15, 0, 0, {}, "0:00"},
        {15, 3600000, 0, {}, "1:00:00"},
        // A remainder of 59.5 s or more carries into the minute, and the hour.
        {15, 59500, 0, {}, "1:00"},
        {15, 179600, 0, {}, "3:00"},
        {15, 3599500, 0, {}, "1:00:00"},
        {10, 61000, 0, {}, "1:01"},
        {13, 61000, 0, {}, "1:01"},
        {19, 61000, 0, {}, "1:01"},
        {18, 0, 1023, {}, "1023 bytes"},
        {18, 0, 1024, {}, "1.00 KB"},
        {18, 0, 1048575, {}, "1024.00 KB"},
        {18, 0, 1048576, {}, "1.00 MB"},
        {18, 0, 1572864, {}, "1.50 MB"},
        {17, 0, 0, {}, "0 Plays"},
        {17, 0, 0, 1, "1 Play"},
        {17, 0, 0, 2, "2 Plays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        PCMusicContent song;
        song.setMusicDuration(c.duration);
        song.setMusicSize(c.size);
        song.setMusicPlayCount(c.plays);
        song.generateMusicKeyword(c.sortType);
        EXPECT_EQ(song.keywordType(), c.sortType);
        EXPECT_EQ(song.musicKeyword(), QString::fromUtf8(c.keyword));
    }

    PCMusicContent song;
    song.setMusicImportDate(QDateTime(QDate(2024, 2, 29), QTime(12, 0)).toSecsSinceEpoch());
    song.generateMusicKeyword(20);
    EXPECT_EQ(song.musicKeyword(), QStringLiteral("29/02/2024"));
    // Types without a keyword of their own leave the last one in place.
    song.setMusicPlayCount(3);
    song.generateMusicKeyword(17);
    for (const qint64 type : {11, 12, 14, 16, 99}) {
        song.generateMusicKeyword(type);
        EXPECT_EQ(song.musicKeyword(), QStringLiteral("3 Plays")) << type;
    }
}

TEST(musicModelsSong, theDictionaryKeepsEveryKeySoAPhoneSongStaysAPhoneSong)
{
    PCMusicContent phone;
    phone.setMusicUUID(QStringLiteral("/sdcard/Music/a.mp3"));
    phone.setMusicPath(QStringLiteral("/sdcard/Music/a.mp3"));
    phone.setIsDeviceMusic(true); // no album, no name, no group
    const QVariantMap info = phone.infoForSong();
    EXPECT_EQ(info.keys(), (QStringList{"PC_Media_Album", "PC_Media_Duration", "PC_Media_ID", "PC_Media_IsDeviceMusic",
                                        "PC_Media_Path", "musicName", "musicSize", "musicTrackNumber",
                                        "parentGroupName", "parentGroupUUID"}));
    EXPECT_EQ(info.value("PC_Media_Album"), QString());
    const PCMusicContentPtr back = PCMusicContent::initWithDic(info);
    EXPECT_TRUE(back->isDeviceMusic());
    EXPECT_TRUE(back->musicAlbum().isEmpty());
    EXPECT_EQ(back->musicPath(), phone.musicPath());

    const PCMusicContentPtr song = fullSong();
    const PCMusicContentPtr library = PCMusicContent::initWithDic(song->infoForSong());
    EXPECT_EQ(library->musicUUID(), song->musicUUID());
    EXPECT_EQ(library->musicName(), song->musicName());
    EXPECT_EQ(library->musicAlbum(), song->musicAlbum());
    EXPECT_EQ(library->musicDuration(), song->musicDuration());
    EXPECT_EQ(library->musicSize(), song->musicSize());
    EXPECT_EQ(library->musicTrackNumber(), song->musicTrackNumber());
    EXPECT_EQ(library->parentGroupUUID(), song->parentGroupUUID());
    EXPECT_EQ(library->parentGroupName(), song->parentGroupName());

    // Without ID there is no song to describe; a missing key reads as empty.
    EXPECT_TRUE(PCMusicContent().infoForSong().isEmpty());
    const PCMusicContentPtr empty = PCMusicContent::initWithDic({});
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->musicDuration(), 0);
    EXPECT_FALSE(empty->isDeviceMusic());
}

TEST(musicModelsSong, theArchiveKeepsEveryFieldButThePhoneMarkAndThePixels)
{
    const PCMusicContentPtr song = fullSong();
    const PCMusicContentPtr back = PCMusicContent::initWithCoder(song->encodeWithCoder());
    EXPECT_EQ(back->musicUUID(), song->musicUUID());
    EXPECT_EQ(back->musicName(), song->musicName());
    EXPECT_EQ(back->musicAlbum(), song->musicAlbum());
    EXPECT_EQ(back->musicArtist(), song->musicArtist());
    EXPECT_EQ(back->musicGenre(), song->musicGenre());
    EXPECT_EQ(back->musicKeyword(), song->musicKeyword());
    EXPECT_EQ(back->musicSize(), song->musicSize());
    EXPECT_EQ(back->musicPlayCount(), song->musicPlayCount());
    EXPECT_EQ(back->musicDuration(), song->musicDuration());
    EXPECT_EQ(back->musicTrackNumber(), song->musicTrackNumber());
    EXPECT_EQ(back->musicPath(), song->musicPath());
    EXPECT_EQ(back->musicImportDate(), song->musicImportDate());
    EXPECT_EQ(back->musicYear(), song->musicYear());
    EXPECT_EQ(back->keywordType(), song->keywordType());
    EXPECT_EQ(back->musicPlayingImageName(), song->musicPlayingImageName());
    EXPECT_EQ(back->musicMapStatus(), song->musicMapStatus());
    EXPECT_EQ(back->parentGroupName(), song->parentGroupName());
    EXPECT_EQ(back->parentGroupUUID(), song->parentGroupUUID());
    // The thumbnail went as the getter answered it: the default picture.
    EXPECT_TRUE(back->hasThumbnail());
    EXPECT_FALSE(back->musicThumbnail().isNull());
    EXPECT_EQ(back->musicThumbnail(), PCMusicContent::defaultImage());
    EXPECT_FALSE(back->isDeviceMusic());

    const PCMusicContentPtr noise = PCMusicContent::initWithCoder(QByteArray("not an archive"));
    EXPECT_TRUE(noise->isEmpty());
    EXPECT_FALSE(noise->hasThumbnail());
}

TEST(musicModelsSong, aCopyLeavesTheDisplayStateBehindAndSongsAreEqualByID)
{
    const PCMusicContentPtr song = fullSong();
    song->setMusicThumbnail(PCMusicContent::defaultImage());
    const PCMusicContentPtr copy = song->copy();
    EXPECT_EQ(copy->musicUUID(), song->musicUUID());
    EXPECT_EQ(copy->musicPath(), song->musicPath());
    EXPECT_EQ(copy->musicArtist(), song->musicArtist());
    EXPECT_EQ(copy->musicPlayCount(), song->musicPlayCount());
    EXPECT_EQ(copy->musicMapStatus(), song->musicMapStatus());
    EXPECT_EQ(copy->parentGroupUUID(), song->parentGroupUUID());
    EXPECT_TRUE(copy->musicKeyword().isEmpty());
    EXPECT_EQ(copy->keywordType(), 0);
    EXPECT_EQ(copy->musicImportDate(), 0);
    EXPECT_FALSE(copy->hasThumbnail());
    EXPECT_TRUE(copy->musicPlayingImageName().isEmpty());
    EXPECT_FALSE(copy->isDeviceMusic());

    PCMusicContent renamed;
    renamed.setMusicUUID(song->musicUUID());
    renamed.setMusicName(QStringLiteral("other"));
    EXPECT_TRUE(renamed.isEqual(*song));
    EXPECT_FALSE(PCMusicContent().isEqual(PCMusicContent()));

    song->updateMusicPlayingImage(true, false);
    EXPECT_EQ(song->musicPlayingImageName(), QStringLiteral("icon_playing_selected"));
    EXPECT_FALSE(song->musicPlayingImage().isNull());
    song->updateMusicPlayingImage(false, true);
    EXPECT_TRUE(song->musicPlayingImageName().isEmpty());
}

class musicModelsSongStore : public OBLHomeTest
{
};

TEST_F(musicModelsSongStore, aRefreshReadsTheLibraryRecordAndAnnouncesANewTrackNumber)
{
    addSong(Song(QStringLiteral("s1")).named(QStringLiteral("New")).onAlbum(QStringLiteral("Al")).by(QStringLiteral("Ar")).inGenre(QStringLiteral("Ge")).lasting(61000));
    addSong(Song(QStringLiteral("gone")).deleted(true));
    save();
    int announced = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("Message_RefreshTrackField"), [&](const OBLNotification&) { ++announced; });

    PCMusicContent song;
    song.setMusicUUID(QStringLiteral("s1"));
    song.setMusicTrackNumber(3);
    song.refreshMusicTitle();
    EXPECT_EQ(song.musicName(), QStringLiteral("New"));
    EXPECT_TRUE(song.musicAlbum().isEmpty());
    song.refresh_2();
    EXPECT_EQ(song.musicAlbum(), QStringLiteral("Al"));
    EXPECT_EQ(song.musicArtist(), QStringLiteral("Ar"));
    EXPECT_EQ(song.musicGenre(), QStringLiteral("Ge"));
    EXPECT_EQ(song.musicDuration(), 61000);
    EXPECT_EQ(song.musicTrackNumber(), 0);
    EXPECT_EQ(announced, 1);
    song.refresh();
    EXPECT_EQ(announced, 1); // unchanged now

    // A soft-deleted record and an unknown ID leave the song as it was.
    for (const char* id : {"gone", "unknown"}) {
        PCMusicContent other;
        other.setMusicUUID(QString::fromLatin1(id));
        other.setMusicName(QStringLiteral("kept"));
        other.refresh();
        other.refreshMusicTag();
        EXPECT_EQ(other.musicName(), QStringLiteral("kept")) << id;
    }
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);

    PCMediaFile file;
    file.setMediaID(QStringLiteral("s2"));
    file.setMediaName(QStringLiteral("From record"));
    file.setMediaDuration(1234.9);
    file.setMediaImportDate(QDateTime::fromSecsSinceEpoch(1000));
    const PCMusicContentPtr built = PCMusicContent::initWithMediaFile(file);
    EXPECT_EQ(built->musicDuration(), 1234);
    EXPECT_EQ(built->musicImportDate(), 1000);
    EXPECT_TRUE(built->hasThumbnail()); // the default picture: no cover art recorded
    EXPECT_EQ(PCMusicContent::initWithMediaFile_3(file)->musicImportDate(), 0);
}

TEST_F(musicModelsSongStore, aCoverTravelsAsItsSongsIDAndComesBackFromTheCache)
{
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(red, QStringLiteral("s3"), 1));
    PCMediaFile file;
    file.setMediaID(QStringLiteral("s3"));
    file.setMediaThumbnail(1);
    const PCMusicContentPtr song = PCMusicContent::initWithMediaFile(file);
    ASSERT_TRUE(song->hasThumbnail());
    // Thumbnails are stored compressed: red within a few steps.
    const auto isRed = [](QRgb pixel) { return qRed(pixel) > 240 && qGreen(pixel) < 16 && qBlue(pixel) < 16; };
    EXPECT_TRUE(isRed(song->musicThumbnail().pixel(4, 4)));
    const QByteArray archive = song->encodeWithCoder();
    EXPECT_LT(archive.size(), 1024); // a mark, not the pixels
    const PCMusicContentPtr back = PCMusicContent::initWithCoder(archive);
    EXPECT_TRUE(isRed(back->musicThumbnail().pixel(4, 4)));
}
