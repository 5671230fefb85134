// The device records: equality and hashes that agree with it, descriptions
// for log lines, the song record's archive, copy and marker image.
#include "DeviceMapMedia.h"
#include "DevicePlaylist.h"
#include "FileProcessInfo.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMusic.h"
#include "PCPlaylist.h"

#include <QCborMap>
#include <QCborValue>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime epoch = QDateTime::fromSecsSinceEpoch(1'400'000'000, QTimeZone::utc());

PCDeviceMusicPtr music(const QString& path, quint64 size, qint64 msecsAfter, const QString& mediaID = QString(),
                       qint64 musicID = 0)
{
    auto song = std::make_shared<PCDeviceMusic>();
    song->setDeviceMediaPath(path);
    song->setSize(size);
    song->setDeviceMediaModifiedDate(epoch.addMSecs(msecsAfter));
    song->setMediaID(mediaID);
    song->setMusicID(musicID);
    return song;
}

PCDeviceMediaPtr media(const QString& path)
{
    auto item = std::make_shared<PCDeviceMedia>();
    item->setDeviceMediaPath(path);
    return item;
}

TEST(conduoPCRecords, songsAreEqualWithinOneSecondAndHashAlikeWhenEqual)
{
    const auto base = music("/mnt/sdcard/a.mp3", 10, 0, "host-1", 4);
    struct Case
    {
        PCDeviceMusicPtr other;
        bool equal;
    };
    const Case cases[] = {
        {music("/mnt/sdcard/a.mp3", 10, 1000, "host-2", 9), true}, // ids differ, the file is the same
        {music("/mnt/sdcard/a.mp3", 10, -1000), true},
        {music("/mnt/sdcard/a.mp3", 10, 1001), false},
        {music("/mnt/sdcard/a.mp3", 11, 0), false},
        {music("/mnt/sdcard/A.mp3", 10, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base->isEqual(*c.other), c.equal) << qPrintable(c.other->description());
        EXPECT_EQ(c.other->isEqual(*base), c.equal);
        if (c.equal) {
            EXPECT_EQ(base->hash(), c.other->hash());
        }
    }
}

TEST(conduoPCRecords, mediaEqualityLooksOnlyAtTheDevicePathAndNotAtTheClass)
{
    const auto song = music("/mnt/sdcard/a.mp3", 10, 0);
    const auto item = media("/mnt/sdcard/a.mp3");
    // Kept as the records always compared: one way round only.
    EXPECT_TRUE(item->isEqual(*song));
    EXPECT_FALSE(song->isEqual(*item));
    EXPECT_EQ(item->hash(), song->hash());
    EXPECT_FALSE(item->isEqual(*media("/mnt/sdcard/b.mp3")));
    EXPECT_FALSE(media(QString())->isEqual(*media(QString())));
}

TEST(conduoPCRecords, mapRecordsCompareFileNamesIgnoringCaseAndFolders)
{
    const auto a = DeviceMapMedia::initWithInfo("/mnt/sdcard/Music/Song.MP3", 100, epoch);
    const auto b = DeviceMapMedia::initWithInfo("/mnt/sdcard/Other/song.mp3", 100, epoch.addDays(3));
    const auto bigger = DeviceMapMedia::initWithInfo("/mnt/sdcard/Music/song.mp3", 101, epoch);
    const auto pathless = std::make_shared<DeviceMapMedia>();
    const auto folder = DeviceMapMedia::initWithInfo("/", 100, epoch);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*bigger));
    EXPECT_FALSE(a->isEqual(*pathless));
    EXPECT_FALSE(pathless->isEqual(*a));
    EXPECT_FALSE(pathless->isEqual(*pathless));
    EXPECT_FALSE(a->isEqual(*music("/mnt/sdcard/Music/Song.MP3", 100, 0)));
    EXPECT_FALSE(folder->isEqual(*DeviceMapMedia::initWithInfo("/", 100, epoch)));
}

TEST(conduoPCRecords, mapRecordsKeepTheirDevicePathPrecomposed)
{
    const QString decomposed = QStringLiteral("/mnt/sdcard/Cafe\u0301.mp3");
    const auto media = DeviceMapMedia::initWithInfo2("7", "Café", "Music", decomposed, 3, epoch);
    EXPECT_EQ(media->deviceMediaPath(), QStringLiteral("/mnt/sdcard/Caf\u00e9.mp3"));
    EXPECT_EQ(media->mId(), "7");
    EXPECT_EQ(media->vFolder(), "Music");
    const auto withHost = DeviceMapMedia::initWithInfo_h("/home/u/a.mp3", decomposed, 3, epoch);
    EXPECT_EQ(withHost->hostMediaPath(), "/home/u/a.mp3");
    EXPECT_EQ(withHost->deviceMediaPath(), media->deviceMediaPath());
}

TEST(conduoPCRecords, descriptionsFollowTheLogFormats)
{
    const auto song = music("/mnt/sdcard/a.mp3", 10, 0, QString(), 42);
    song->setHostMediaPath("/home/u/a.mp3");
    EXPECT_EQ(song->description(), "PCDeviceMusic /mnt/sdcard/a.mp3:::/home/u/a.mp3 musicID->42 size->10 "
                                   "hostMediaModifiedDate->(null) deviceMediaModifiedDate->2014-05-13 16:53:20 +0000");
    EXPECT_EQ(media("/x")->description(),
              "PCDeviceMusic /x:::(null) size->0 hostMediaModifiedDate->(null) deviceMediaModifiedDate->(null)");
    EXPECT_EQ(DeviceMapMedia::initWithInfo("/mnt/sdcard/b.mp3", 5, epoch)->description(),
              "DeviceMapMedia: /mnt/sdcard/b.mp3 size->5 lastModifyDate->2014-05-13 16:53:20 +0000");
    EXPECT_EQ(FileProcessInfo("/a", "/b", true).description(), "FileProcessInfo /a->/b isFolder[1]");
    // A "%1" in a path stays a path.
    EXPECT_EQ(FileProcessInfo("/100%1", "/%2", false).description(), "FileProcessInfo /100%1->/%2 isFolder[0]");

    PCDeviceAudio audio;
    audio.setMediaID("12");
    audio.setDevicePath("/mnt/sdcard/c.mp3");
    EXPECT_EQ(audio.description(), "PCDeviceAudio mediaID:12 devicePath:/mnt/sdcard/c.mp3");

    DevicePlaylist list;
    list.setPlaylistName("Mix");
    list.setMusics({music("/m/1.mp3", 1, 0)});
    EXPECT_EQ(list.description(),
              "DevicePlaylist \"Mix\": 1 musics {(\n    " + list.musics().first()->description() + "\n)}, version (null)");
    PCPlaylist host;
    host.setPlaylistName("Mix");
    host.setLastSyncedDate(epoch);
    EXPECT_EQ(host.description(), "PCPlaylist \"Mix\": 0 musics {(\n)}, 0 deviceMusics {(\n)}, last synced at "
                                  "2014-05-13 16:53:20 +0000, last modifed at (null), device side version (null)");
}

TEST(conduoPCRecords, freshRecordsStartAsTheirInitialisersSay)
{
    EXPECT_EQ(PCDeviceMusic().type(), 1);
    EXPECT_EQ(PCDeviceMedia().type(), 0);
    const DevicePlaylist list;
    EXPECT_FALSE(list.isDeleted());
    EXPECT_FALSE(list.isNew());
    EXPECT_EQ(list.devicePlaylistID(), 0);
    EXPECT_EQ(FileProcessInfo("/a", "/b", false).fileOpType(), 0);
}

PCDeviceAudioPtr fullAudio()
{
    auto audio = std::make_shared<PCDeviceAudio>();
    audio->setMediaID("31");
    audio->setDeviceAlbum("Album");
    audio->setDeviceArtist("Artist");
    audio->setDevicePath("/mnt/sdcard/Music/x.mp3");
    audio->setDeviceName("Title");
    audio->setDeviceDuration(215000);
    audio->setDeivceAudioID(31);
    audio->setDeviceModifiedDate(1'400'000'000);
    audio->setDeviceSize(5'000'000'000LL);
    audio->updateMusicPlayingImage(true, false);
    return audio;
}

TEST(conduoPCRecords, songArchivesHoldTheNineFieldsUnderTheirKeys)
{
    const auto audio = fullAudio();
    const QByteArray archive = audio->encodeWithCoder();
    const QCborMap map = QCborValue::fromCbor(archive).toMap();
    EXPECT_EQ(map.keys().size(), 9);
    for (const char* key : {"MediaID", "deviceAlbum", "deviceArtist", "devicePath", "deviceName", "deviceDuration",
                            "deivceAudioID", "deviceModifiedDate", "deviceSize"})
        EXPECT_TRUE(map.contains(QLatin1StringView(key))) << key;
    EXPECT_EQ(map.value(QLatin1StringView("deviceSize")).toInteger(), 5'000'000'000LL);

    const auto decoded = PCDeviceAudio::initWithCoder(archive);
    EXPECT_EQ(decoded->encodeWithCoder(), archive);
    EXPECT_TRUE(decoded->musicPlayingImage().isNull());
}

TEST(conduoPCRecords, archivesWithoutAKeyOrOfAnotherFormLeaveFieldsEmpty)
{
    QCborMap map = QCborValue::fromCbor(fullAudio()->encodeWithCoder()).toMap();
    map.remove(QLatin1StringView("deviceSize"));
    map.insert(QLatin1StringView("deviceDuration"), QStringLiteral("long"));
    const auto decoded = PCDeviceAudio::initWithCoder(map.toCborValue().toCbor());
    EXPECT_EQ(decoded->deviceSize(), 0);
    EXPECT_EQ(decoded->deviceDuration(), 0);
    EXPECT_EQ(decoded->deviceName(), "Title");

    const auto garbage = PCDeviceAudio::initWithCoder("not a keyed archive");
    ASSERT_TRUE(garbage);
    EXPECT_TRUE(garbage->MediaID().isNull());
    EXPECT_EQ(garbage->deivceAudioID(), 0);
}

TEST(conduoPCRecords, copiesCarryAllTenFieldsAndTheMarkerComesFromTheApplicationImages)
{
    const auto audio = fullAudio();
    ASSERT_FALSE(audio->musicPlayingImage().isNull());
    EXPECT_EQ(audio->musicPlayingImage().size(), QSize(16, 16));
    const auto copy = audio->copy();
    EXPECT_NE(copy.get(), audio.get());
    EXPECT_EQ(copy->encodeWithCoder(), audio->encodeWithCoder());
    EXPECT_EQ(copy->musicPlayingImage(), audio->musicPlayingImage());
    audio->updateMusicPlayingImage(false, true);
    EXPECT_TRUE(audio->musicPlayingImage().isNull());
    EXPECT_FALSE(copy->musicPlayingImage().isNull());
}

} // namespace
