// The phone's media store as cached on the device: the plain-text query
// lines, the collection grouped by name, its upkeep by file operations and
// the lookup of a host file's copy, against the loopback stub server.
#include "DCDevice.h"
#include "DCError.h"
#include "DCMediaCollections.h"
#include "DCStubServer.h"
#include "DeviceMapMedia.h"
#include "PCDeviceStorageInfo.h"
#include "PCMediaKey.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(conduoMediaCollections, plainTextLinesNeedTheirExactFieldCountAndDecodeInTheirOwnOrder)
{
    struct MediaCase
    {
        const char* what;
        QString line;
        bool read;
        QString name;
        QString path;
        QString folder;
    };
    const QList<MediaCase> media = {
        {"six fields", "7\t1700000000.5\t1234\tMy%20Music\ta+%20b.mp3\t/sdcard/Rock+%26+Roll%2B1.mp3", true,
         "a  b.mp3", "/sdcard/Rock & Roll+1.mp3", "My Music"},
        {"UTF-8 escapes", "8\t0\t0\t\t%C3%A9.mp3\t/sdcard/%C3%A9.mp3", true, "\u00e9.mp3", "/sdcard/\u00e9.mp3", ""},
        {"five fields", "7\t0\t1\tf\tn.mp3", false, "", "", ""},
        {"seven fields", "7\t0\t1\tf\tn.mp3\t/p/n.mp3\textra", false, "", "", ""},
        {"white space only", " \t ", false, "", "", ""},
    };
    for (const MediaCase& c : media) {
        SCOPED_TRACE(c.what);
        const auto line = DCMediaCollections::parseMediaLine(c.line);
        ASSERT_EQ(line.has_value(), c.read);
        if (!line)
            continue;
        EXPECT_EQ(line->name, c.name);
        EXPECT_EQ(line->path, c.path);
        EXPECT_EQ(line->virtualFolder, c.folder);
    }
    const auto first = DCMediaCollections::parseMediaLine(media[0].line);
    EXPECT_EQ(first->size, 1234u);
    EXPECT_DOUBLE_EQ(first->modified, 1700000000.5);

    // Song titles decode first and turn "+" into spaces after: "%2B" is a space.
    const auto song = DCMediaCollections::parseAudioLine(u"42\tAlbum\tArtist\tA%2BB+C\t%2B215000");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->numericID, 42);
    EXPECT_EQ(song->title, "A B C");
    EXPECT_EQ(song->album, "Album");
    EXPECT_FALSE(DCMediaCollections::parseAudioLine(u"42\tAlbum\tArtist\tTitle"));
    EXPECT_FALSE(DCMediaCollections::parseAudioLine(u"42\tAlbum\tArtist\tTitle\t1\t2"));
    EXPECT_EQ(DCMediaCollections::parseAudioLine(u"1\ta\tb\tc\t215000")->duration, 215000);
}

namespace {

class conduoMediaCollectionsOnDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        device->setInOBL();
    }
    void TearDown() override { OBLSingleton<OBLClock>::replace(nullptr); }

    QString hostFile(const QString& name, qint64 size)
    {
        QDir(host.path()).mkpath(QFileInfo(host.filePath(name)).path());
        QFile file(host.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return file.fileName();
    }

    DCStubServer stub;
    std::shared_ptr<DCDevice> device = std::make_shared<DCDevice>(stub.baseURL());
    QTemporaryDir host;
};

const QByteArray musicReply = "1\t1700000000\t100\tMusic\tSong.mp3\t/sdcard/Music/Song.mp3\n"
                              "2\t1700000000\t200\tMusic\tsong.MP3\t/sdcard/Other/song.MP3\n"
                              "\t1700000000\t300\tMusic\tx.mp3\t/sdcard/x.mp3\n"
                              "bad line\n"
                              "4\t1700000000\t400\tMusic\tnone\t\n";

} // namespace

TEST_F(conduoMediaCollectionsOnDevice, theCollectionIsAskedOnceAndGroupsFilesByTheirFoldedName)
{
    stub.enqueue(DCStubReply::ok(musicReply));
    const PCMediaCollectionPtr music = device->getMediaFileCollection(2);
    ASSERT_TRUE(music);
    ASSERT_EQ(stub.requests().size(), 1);
    const DCStubRequest query = stub.requests().first();
    EXPECT_EQ(query.path, "/MediaService/queryMediaFilesInPlainText");
    EXPECT_TRUE(query.body.contains("<selection>media_type=2</selection>")) << query.body.constData();
    EXPECT_TRUE(query.body.contains("<limit>0</limit>"));

    EXPECT_EQ(music->size(), 2); // "song.mp3" (two files) and "x.mp3"; the line without a path is left out
    EXPECT_EQ(music->value(PCMediaKey("SONG.mp3")).size(), 2);
    EXPECT_EQ(device->mediaDic().value("2"), (QStringList{"song.MP3", "/sdcard/Other/song.MP3"}));
    EXPECT_FALSE(device->mediaDic().contains(""));

    EXPECT_EQ(device->getMediaFileCollection(2), music);
    EXPECT_EQ(stub.requests().size(), 1);
    EXPECT_FALSE(device->getMediaFileCollection(3));

    stub.enqueue(DCStubReply::ok(""));
    ASSERT_TRUE(device->getMediaFileCollection(1));
    EXPECT_TRUE(stub.requests().last().body.contains("<selection>media_type=1 or media_type=3</selection>"));

    device->clearMediaFileCollection();
    stub.setDefaultReply(DCStubReply::withStatus(500));
    EXPECT_FALSE(device->getMediaFileCollection(2));
    stub.setDefaultReply(DCStubReply::ok("\xff\xfe"));
    EXPECT_FALSE(device->getMediaFileCollection(2));
}

TEST_F(conduoMediaCollectionsOnDevice, aHostFileFindsItsCopyByPlannedPathNameAndSize)
{
    stub.enqueue(DCStubReply::ok(musicReply));
    const QString song100 = hostFile("a/song.mp3", 100);
    const QString renamed200 = hostFile("Renamed.mp3", 200);

    struct Case
    {
        const char* what;
        QString hostPath;
        QString planned;
        QString found; // device path; empty for none
    };
    const QList<Case> cases = {
        {"the planned path with the same size", song100, "/sdcard/Music/Song.mp3", "/sdcard/Music/Song.mp3"},
        {"no plan: the first of the name with the size", song100, "", "/sdcard/Music/Song.mp3"},
        {"the planned path's size differs: another of the name", hostFile("b/song.mp3", 200), "/sdcard/Music/Song.mp3",
         "/sdcard/Other/song.MP3"},
        {"a planned name that differs: the host name's group", renamed200, "/sdcard/Music/Song.mp3", ""},
        {"no such size", hostFile("c/song.mp3", 999), "", ""},
        {"no host file", host.filePath("missing.mp3"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DeviceMapMediaPtr found = device->mapDeviceMedia(c.hostPath, 2, c.planned);
        EXPECT_EQ(found ? found->deviceMediaPath() : QString(), c.found);
    }
    EXPECT_FALSE(device->mapDeviceMedia(song100, 5, QString()));
}

TEST_F(conduoMediaCollectionsOnDevice, fileOperationsKeepTheCachedCollectionInStep)
{
    stub.enqueue(DCStubReply::ok(musicReply));
    const PCMediaCollectionPtr before = device->getMediaFileCollection(2);
    ASSERT_TRUE(before);

    device->updateMediaFileCollection(nullptr, DeviceMapMedia::initWithInfo("/sdcard/New/Tune.mp3", 5, {}), 1);
    device->updateMediaFileCollection(DeviceMapMedia::initWithInfo("/sdcard/x.mp3", 0, {}), nullptr, 2);
    device->updateMediaFileCollection(DeviceMapMedia::initWithInfo("/sdcard/Music/Song.mp3", 0, {}),
                                      DeviceMapMedia::initWithInfo("/sdcard/Music/Song2.mp3", 100, {}), 3);
    // A picture has no gallery collection cached: nothing happens.
    device->updateMediaFileCollection(nullptr, DeviceMapMedia::initWithInfo("/sdcard/a.jpg", 5, {}), 1);

    const PCMediaCollectionPtr after = device->getMediaFileCollection(2);
    EXPECT_TRUE(after->value(PCMediaKey("tune.mp3")).contains(PCMediaKey("/sdcard/New/Tune.mp3")));
    EXPECT_FALSE(after->contains(PCMediaKey("x.mp3")));
    EXPECT_EQ(after->value(PCMediaKey("song.mp3")).size(), 1);
    EXPECT_TRUE(after->contains(PCMediaKey("song2.mp3")));
    // The collection handed out earlier is left as it was.
    EXPECT_TRUE(before->contains(PCMediaKey("x.mp3")));
    EXPECT_EQ(stub.requests().size(), 1);
}

namespace {

class SongDevice : public DCDevice
{
public:
    using DCDevice::DCDevice;
    void useStorage(const QString& mountPoint)
    {
        setStorageInfoList({std::make_shared<PCDeviceStorageInfo>(mountPoint, internalStorageKey, 100, 50)});
    }
};

} // namespace

TEST_F(conduoMediaCollectionsOnDevice, songsAreReadForKnownMusicIdsAndListedOutsideTheNotificationsFolder)
{
    SongDevice songs(stub.baseURL());
    songs.setInOBL();
    songs.useStorage("/sdcard");
    songs.getAudiosCollections();
    EXPECT_TRUE(stub.requests().isEmpty()); // nothing before the media ids are known

    stub.enqueue(DCStubReply::ok("1\t0\t10\tM\ta.mp3\t/sdcard/Music/a.mp3\n"
                                 "2\t0\t10\tM\tbell.mp3\t/sdcard/NOTIFICATIONS/bell.mp3\n"
                                 "3\t0\t10\tM\tx.mp3\t/sdcard/notificationsX/x.mp3\n"
                                 "4\t0\t10\tM\tsilent.mp3\t/sdcard/Music/silent.mp3\n"
                                 "5\t0\t10\tM\tp.jpg\t/sdcard/DCIM/p.jpg\n"));
    ASSERT_TRUE(songs.getMediaFileCollection(2));
    stub.enqueue(DCStubReply::ok("1\tAlbum\tArtist\tSong+A\t1000\n"
                                 "2\tA\tB\tBell\t500\n"
                                 "3\tA\tB\tX\t700\n"
                                 "4\tA\tB\tSilent\t0\n"
                                 "5\tA\tB\tPicture\t9\n"
                                 "9\tA\tB\tUnknown\t9\n"));
    songs.getAudiosCollections();
    ASSERT_EQ(stub.requests().size(), 2);
    EXPECT_EQ(stub.requests().last().path, "/MediaService/queryMediaAudiosInPlainText");

    const auto audios = songs.getDeviceAudios();
    ASSERT_TRUE(audios);
    QStringList paths;
    for (const auto& song : *audios)
        paths.append(song->devicePath());
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"/sdcard/Music/a.mp3", "/sdcard/notificationsX/x.mp3"}));

    const PCDeviceAudioPtr a = songs.getAudioByDevicePath("/SDCARD/music/A.MP3");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->deviceName(), "Song A");
    EXPECT_EQ(a->deviceDuration(), 1000);

    // A removed song leaves its folder; added again, the remembered record returns.
    songs.updateMediaFileCollection(DeviceMapMedia::initWithInfo("/sdcard/Music/a.mp3", 10, {}), nullptr, 2);
    EXPECT_EQ(songs.getDeviceAudios()->size(), 1);
    songs.updateMediaFileCollection(nullptr, DeviceMapMedia::initWithInfo("/sdcard/Music/a.mp3", 10, {}), 1);
    EXPECT_EQ(songs.getDeviceAudios()->size(), 2);
    EXPECT_EQ(songs.getAudioByDevicePath("/sdcard/Music/a.mp3"), a);
}

TEST_F(conduoMediaCollectionsOnDevice, aRefreshReplacesTheCachedMediaBelowTheFolderOnly)
{
    stub.enqueue(DCStubReply::ok("1\t0\t10\tM\told.mp3\t/sdcard/Music/old.mp3\n"
                                 "2\t0\t10\tM\tdeep.mp3\t/sdcard/Music/Sub/deep.mp3\n"
                                 "3\t0\t10\tM\tkeep.mp3\t/sdcard/MusicOther/keep.mp3\n"));
    ASSERT_TRUE(device->getMediaFileCollection(2));
    const auto attributes = [](qint64 length, bool isDirectory) {
        return DCStubReply::ok("<FileAttributes><isDirectory>" + QByteArray(isDirectory ? "true" : "false")
                               + "</isDirectory><isExists>true</isExists><isFile>"
                               + QByteArray(isDirectory ? "false" : "true") + "</isFile><lastModified>0</lastModified>"
                               + "<length>" + QByteArray::number(length) + "</length></FileAttributes>");
    };
    stub.enqueue(DCStubReply::ok("<DirectoryList><files><file isDirectory=\"false\">new.mp3</file>"
                                 "<file isDirectory=\"true\">.hidden</file></files></DirectoryList>"));
    stub.enqueue(DCStubReply::ok("<DirectoryList><files><file isDirectory=\"false\">h.mp3</file></files>"
                                 "</DirectoryList>"));
    stub.enqueue(attributes(77, false)); // new.mp3
    stub.enqueue(attributes(0, true));   // .hidden
    OBLError error;
    ASSERT_TRUE(device->refreshDeviceFolderFromApkByHttp("/sdcard/Music", false, &error))
        << qPrintable(errorDescription(error));

    const PCMediaCollectionPtr music = device->getMediaFileCollection(2);
    QStringList names = music->keys();
    names.sort();
    EXPECT_EQ(names, (QStringList{"keep.mp3", "new.mp3"}));
    EXPECT_EQ(music->value("new.mp3").value("/sdcard/music/new.mp3")->size(), 77u);
}
