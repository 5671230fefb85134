// The drag operations on a device whose storage is a host folder: what is
// copied where, the counters, the progress the drag task sees, its cancel,
// the options, playlist moves and merges, phone paths that would leave the
// host folder, and a photo that must not leave its album unless its copy
// arrived.
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCLogCapture.h"
#include "DeviceDragDelegate.h"
#include "FolderDevice.h"

#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

const QString dragMount = QStringLiteral("/storage/emulated/0");

// Answers everything; cancels once isOpCancel was asked cancelAfter times.
class DragRecorder : public DeviceDragDelegate
{
public:
    bool answers(Method) const override { return true; }
    bool isOpCancel() override { return ++asked > cancelAfter; }
    void setProcess(double percent) override { progress.append(percent); }
    bool recordInLocalDevice(const PCDeviceMediaPtr& media) override
    {
        local.append(media->deviceMediaPath());
        return true;
    }
    bool recordInPhotoAlbum(const QString& albumID, const PCDeviceMediaPtr& media) override
    {
        records.append("album " + albumID + " " + media->hostMediaPath());
        return true;
    }
    bool recordInPlaylist(const QString& playlistID, const PCDeviceMediaPtr& media, int dragMediaType) override
    {
        records.append("playlist " + playlistID + " " + media->hostMediaPath() + " " + QString::number(dragMediaType));
        return true;
    }

    int cancelAfter = 1 << 30;
    int asked = 0;
    QList<double> progress;
    QStringList local;
    QStringList records;
};

class conduoDrag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pause after a finished drag takes no time.
        OBLSingleton<OBLClock>::replace(clock);
        ASSERT_TRUE(phone.isValid());
        ASSERT_TRUE(host.isValid());
        device = std::make_shared<FolderDevice>(
            QList<FolderBackedDevice::Storage>{{internalStorageKey, dragMount, phone.path()}});
    }

    void TearDown() override { OBLSingleton<OBLClock>::replace(nullptr); }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void onPhone(const QString& relative, const QByteArray& bytes) { write(phone.filePath(relative), bytes); }
    QByteArray phoneFile(const QString& relative) const { return read(phone.filePath(relative)); }
    QString onHost(const QString& relative, const QByteArray& bytes)
    {
        write(host.filePath(relative), bytes);
        return host.filePath(relative);
    }
    // Every file below the host folder, relative to it.
    QStringList hostFiles() const
    {
        QStringList files;
        QDirIterator it(host.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(host.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    PCDeviceMediaPtr song(const QString& hostPath, const QString& deviceRelative) const
    {
        auto music = std::make_shared<PCDeviceMusic>();
        music->setHostMediaPath(hostPath);
        music->setDeviceMediaPath(dragMount + "/" + deviceRelative);
        return music;
    }
    static PCSyncItemCountPtr counter(int count)
    {
        auto item = std::make_shared<PCSyncItemCount>();
        item->setItemCount(count);
        return item;
    }
    static std::pair<int, int> counted(const PCSyncItemCountPtr& item) { return {item->itemSuc(), item->itemFail()}; }

    DevicePlaylistPtr phonePlaylist(qint64 id, const QString& name, const QStringList& relatives)
    {
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setIsNew(true);
        playlist->setDevicePlaylistID(id);
        playlist->setHostPlaylistID(QString::number(id + 100));
        playlist->setPlaylistName(name);
        QList<PCDeviceMusicPtr> songs;
        for (const QString& relative : relatives) {
            auto music = std::make_shared<PCDeviceMusic>();
            music->setDeviceMediaPath(dragMount + "/" + relative);
            songs.append(music);
        }
        playlist->setMusics(songs);
        OBLError error;
        EXPECT_TRUE(device->addDevicePlaylist(playlist, &error)) << qPrintable(errorDescription(error));
        return playlist;
    }
    // The songs of the phone's playlist of that name as read back, relative to the mount point.
    QStringList songsOf(const QString& name)
    {
        const auto playlists = device->getDevicePlaylists();
        for (const DevicePlaylistPtr& playlist : playlists.value_or(DevicePlaylistList())) {
            if (playlist->playlistName() != name)
                continue;
            QStringList paths;
            for (const PCDeviceMusicPtr& music : playlist->musics())
                paths.append(music->deviceMediaPath().mid(dragMount.size() + 1));
            return paths;
        }
        return {"<no playlist>"};
    }

    std::shared_ptr<OBLInstantClock> clock = std::make_shared<OBLInstantClock>();
    QTemporaryDir phone;
    QTemporaryDir host;
    FolderDevicePtr device;
    DCLogCapture log;
};

TEST_F(conduoDrag, songsSentAreCountedAndProgressLeavesRoomForThePlaylist)
{
    const QList<PCDeviceMediaPtr> songs = {song(onHost("a.mp3", "a"), "Music/a.mp3"),
                                           song(host.filePath("gone.mp3"), "Music/gone.mp3"),
                                           song(onHost("c.mp3", "c"), "Music/c.mp3")};
    songs.at(0)->setDeviceMediaModifiedDate(QDateTime::fromSecsSinceEpoch(1));
    const PCSyncItemCountPtr items = counter(3);
    DragRecorder delegate;
    const auto done = device->sendMusicArrayToDevice(songs, items, true, &delegate, {{"DragOpType", 1}});
    EXPECT_EQ(done, (QList<PCDeviceMediaPtr>{songs.at(0), songs.at(2)}));
    EXPECT_EQ(counted(items), std::make_pair(2, 1));
    EXPECT_EQ(delegate.progress, (QList<double>{0.0, 25.0, 50.0}));
    EXPECT_EQ(delegate.local, (QStringList{dragMount + "/Music/a.mp3", dragMount + "/Music/c.mp3"}));
    EXPECT_EQ(phoneFile("Music/c.mp3"), "c");
    EXPECT_GT(songs.at(0)->deviceMediaModifiedDate().toSecsSinceEpoch(), 1);
    EXPECT_FALSE(songs.at(2)->deviceMediaModifiedDate().isValid());
    EXPECT_EQ(log.count("sendMusicArrayToDevice: Music:error:*"), 1);

    // Without the record flag nothing is recorded, without a counter record nothing listed.
    DragRecorder quiet;
    EXPECT_TRUE(device->sendMusicArrayToDevice(songs.mid(0, 1), nullptr, false, &quiet,
                                               {{"DragOpType", 1}, {"OverWrite", 1}})
                    .isEmpty());
    EXPECT_EQ(device->callsOf("sendFile").size(), 4);
    EXPECT_TRUE(quiet.local.isEmpty());
}

TEST_F(conduoDrag, aSongOnThePhoneIsKeptRenamedOrOverwrittenAsTheOptionsSay)
{
    onPhone("Music/song.mp3", "old");
    const QString hostSong = onHost("song.mp3", "new");
    struct Case
    {
        const char* options;
        QVariantMap otherData;
        const char* sentAs; // nullptr: nothing sent
        QByteArray phoneSong;
    };
    const QList<Case> cases = {
        {"default", {}, nullptr, "old"},
        {"DragMediaType 3", {{"DragMediaType", 3}}, "Music/song_1.mp3", "old"},
        {"OverWrite 1", {{"OverWrite", "1"}}, "Music/song.mp3", "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        device->clearCalls();
        const PCDeviceMediaPtr item = song(hostSong, "Music/song.mp3");
        const PCSyncItemCountPtr items = counter(1);
        const auto done = device->sendMusicArrayToDevice({item}, items, false, nullptr, c.otherData);
        EXPECT_EQ(done.size(), 1);
        EXPECT_EQ(counted(items), std::make_pair(1, 0));
        const QStringList sends = device->callsOf("sendFile");
        if (c.sentAs) {
            EXPECT_EQ(sends, QStringList{"sendFile(" + hostSong + ", " + dragMount + "/" + c.sentAs + ", YES)"});
            EXPECT_EQ(item->deviceMediaPath(), dragMount + "/" + c.sentAs);
        } else {
            EXPECT_TRUE(sends.isEmpty());
        }
        EXPECT_EQ(phoneFile("Music/song.mp3"), c.phoneSong);
    }
}

TEST_F(conduoDrag, dragMediaType1CancelsEveryDragBeforeItStarts)
{
    const QString hostSong = onHost("a.mp3", "a");
    onPhone("DCIM/Camera/p.jpg", "p");
    const QVariantMap cancel{{"DragMediaType", 1}};
    DragRecorder delegate;
    const PCSyncItemCountPtr items = counter(1);
    EXPECT_TRUE(device->sendMusicArrayToDevice({song(hostSong, "Music/a.mp3")}, items, true, &delegate, cancel).isEmpty());
    EXPECT_FALSE(device->dragMediaToAlbum(dragMount + "/DCIM/Album", {song(hostSong, "x")}, items, &delegate, cancel));
    OBLError error;
    EXPECT_FALSE(device->dragPhoneMediaFromDevice(1, "7", host.path(), {dragMount + "/DCIM/Camera/p.jpg"}, items,
                                                  &error, &delegate, cancel));
    EXPECT_FALSE(device->dragAlbumFromDutToDut(host.filePath("stage"), dragMount + "/DCIM/Album",
                                               {dragMount + "/DCIM/Camera/p.jpg"}, items, &error, &delegate, cancel));
    for (const char* line : {"sendMusicArrayToDevice: DragTypeCancel", "dragMediaToAlbum: DragTypeCancel",
                             "dragPhoneMediaFromDevice: DragTypeCancel", "dragAlbumFromDutToDut: DragTypeCancel"})
        EXPECT_EQ(log.count(line), 1) << line;
    EXPECT_TRUE(device->calls().isEmpty());
    EXPECT_TRUE(delegate.progress.isEmpty());
    EXPECT_EQ(delegate.asked, 0);
    EXPECT_EQ(counted(items), std::make_pair(0, 0));
}

TEST_F(conduoDrag, songsDraggedOntoAPlaylistJoinItOnceIgnoringCase)
{
    phonePlaylist(3, "Road", {"Music/B.mp3"});
    onPhone("Music/B.mp3", "b");
    const QList<PCDeviceMediaPtr> songs = {song(onHost("a.mp3", "a"), "Music/a.mp3"),
                                           song(onHost("b.mp3", "b"), "Music/b.mp3"),
                                           song(onHost("c.mp3", "c"), "Music/c.mp3")};
    const PCSyncItemCountPtr items = counter(3);
    DragRecorder delegate;
    device->devicePlaylists(true);
    const OBLClock::TimePoint start = clock->now();
    EXPECT_TRUE(device->dragMusicToDevicePlaylist("Road", songs, items, &delegate, {}));
    EXPECT_GE(clock->now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(songsOf("Road"), (QStringList{"Music/B.mp3", "Music/a.mp3", "Music/c.mp3"}));
    EXPECT_EQ(counted(items), std::make_pair(3, 0));
    EXPECT_EQ(delegate.progress, (QList<double>{0.0, 25.0, 50.0, 100.0}));
    EXPECT_EQ(log.count("dragMusicToDevicePlaylist:[" + dragMount + "/Music/b.mp3] already in playlist,skip it."), 1);
    EXPECT_EQ(device->callsOf("writeDevicePlaylistWithOutU3N").size(), 1);

    // A name no playlist has makes a new one; a cancel after the first song still adds that one.
    DragRecorder cancelling;
    cancelling.cancelAfter = 1;
    EXPECT_TRUE(device->dragMusicToDevicePlaylist("Fresh", songs, counter(3), &cancelling, {}));
    EXPECT_EQ(songsOf("Fresh"), QStringList{"Music/a.mp3"});
    EXPECT_EQ(log.count("dragMusicToDevicePlaylist: num > 0, so add to playlist"), 1);
    // A cancel before any song adds nothing.
    DragRecorder refusing;
    refusing.cancelAfter = 0;
    EXPECT_FALSE(device->dragMusicToDevicePlaylist("Other", songs, counter(3), &refusing, {}));
    EXPECT_EQ(songsOf("Other"), QStringList{"<no playlist>"});
}

TEST_F(conduoDrag, photosDraggedToAnAlbumByNameOrWholePath)
{
    auto photo = [&](const QString& relative, const QString& mediaID = QString()) {
        auto media = std::make_shared<PCDeviceMedia>();
        media->setHostMediaPath(onHost(relative, relative.toUtf8()));
        media->setMediaID(mediaID);
        return media;
    };
    const QString album = dragMount + "/DCIM/Trip";
    const auto first = photo("pics/a.jpg", "41");
    const auto missing = std::make_shared<PCDeviceMedia>();
    missing->setHostMediaPath(host.filePath("pics/none.jpg"));
    const auto second = photo("pics/b.jpg");
    const PCSyncItemCountPtr items = counter(3);
    DragRecorder delegate;
    EXPECT_TRUE(device->dragMediaToAlbum(album, {first, missing, second}, items, &delegate, {}));
    EXPECT_EQ(phoneFile("DCIM/Trip/a.jpg"), "pics/a.jpg");
    EXPECT_EQ(phoneFile("DCIM/Trip/b.jpg"), "pics/b.jpg");
    EXPECT_EQ(counted(items), std::make_pair(2, 1));
    EXPECT_EQ(delegate.progress, (QList<double>{0.0, float(100.0f / 3.0f), float(200.0f / 3.0f), 100.0}));
    EXPECT_EQ(delegate.local, QStringList{QString()}); // only the item with a library id
    // The result is that of the last item.
    EXPECT_FALSE(device->dragMediaToAlbum(album, {second, missing}, counter(2), nullptr, {}));

    // RootFlag keeps the whole host path; DragMediaType 3 finds a free name.
    EXPECT_TRUE(device->dragMediaToAlbum(album, {first}, counter(1), nullptr, {{"RootFlag", true}}));
    EXPECT_EQ(phoneFile("DCIM/Trip" + first->hostMediaPath()), "pics/a.jpg");
    EXPECT_TRUE(device->dragMediaToAlbum(album, {first}, counter(1), nullptr, {{"DragMediaType", 3}}));
    EXPECT_EQ(phoneFile("DCIM/Trip/a_1.jpg"), "pics/a.jpg");
}

TEST_F(conduoDrag, phoneMediaReachTheHostWithTheirRecords)
{
    onPhone("DCIM/Camera/p.jpg", "photo");
    onPhone("Music/Rock/s.mp3", "song");
    auto audio = std::make_shared<PCDeviceAudio>();
    audio->setDevicePath(dragMount + "/Music/Rock/s.mp3");

    DragRecorder delegate;
    const PCSyncItemCountPtr photos = counter(2);
    OBLError error;
    EXPECT_TRUE(device->dragPhoneMediaFromDevice(1, "album-7", host.filePath("in"),
                                                 {dragMount + "/DCIM/Camera/none.jpg", dragMount + "/DCIM/Camera/p.jpg"},
                                                 photos, &error, &delegate, {}));
    EXPECT_EQ(read(host.filePath("in/p.jpg")), "photo");
    EXPECT_EQ(counted(photos), std::make_pair(1, 1));
    EXPECT_TRUE(isErrorSet(error)); // the missing photo's
    EXPECT_EQ(delegate.progress, (QList<double>{0.0, 50.0, 100.0}));

    // Songs keep their phone folders below the host folder; a free host name with DragMediaType 3.
    error = OBLError();
    EXPECT_TRUE(device->dragPhoneMediaFromDevice(2, "list-9", host.filePath("in"), {QVariant::fromValue(audio)},
                                                 counter(1), &error, &delegate, {}));
    const QString songCopy = host.filePath("in") + dragMount + "/Music/Rock/s.mp3";
    EXPECT_EQ(read(songCopy), "song");
    EXPECT_TRUE(device->dragPhoneMediaFromDevice(1, "album-7", host.filePath("in"), {dragMount + "/DCIM/Camera/p.jpg"},
                                                 counter(1), &error, &delegate, {{"DragMediaType", 3}}));
    EXPECT_EQ(read(host.filePath("in/p_1.jpg")), "photo");
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_EQ(delegate.records, (QStringList{"album album-7 " + host.filePath("in/p.jpg"),
                                             "playlist list-9 " + songCopy + " 0",
                                             "album album-7 " + host.filePath("in/p_1.jpg")}));
    EXPECT_EQ(delegate.local.size(), 3);

    // Kind 0 records nothing; an empty list is NO yet reports the end.
    DragRecorder plain;
    EXPECT_TRUE(device->dragPhoneMediaFromDevice(0, "x", host.filePath("plain"), {dragMount + "/DCIM/Camera/p.jpg"},
                                                 counter(1), nullptr, &plain, {}));
    EXPECT_TRUE(plain.local.isEmpty());
    EXPECT_TRUE(plain.records.isEmpty());
    DragRecorder empty;
    EXPECT_FALSE(device->dragPhoneMediaFromDevice(1, "x", host.filePath("in"), {}, counter(0), nullptr, &empty, {}));
    EXPECT_EQ(empty.progress, QList<double>{100.0});
}

TEST_F(conduoDrag, aPhonePathThatWouldLeaveTheHostFolderFailsItsItem)
{
    // The phone vouches for every path; the host side must still refuse.
    DeviceScriptRow attributes;
    attributes.operation = "attributesOfItemAtDevicePath";
    attributes.answer = QVariantMap{{CFileManager::fileSizeKey, 4}};
    device->script().add(attributes);
    onPhone("Music/a.mp3", "song");
    const QString inside = host.filePath("drop/in");
    struct Case
    {
        const char* name;
        int kind;
        QString devicePath;
    };
    const QList<Case> cases = {
        {"a parent step", 2, dragMount + "/Music/../../../../../../a.mp3"},
        {"a current step", 2, dragMount + "/Music/./a.mp3"},
        {"an empty part", 2, dragMount + "//Music/a.mp3"},
        {"a NUL", 2, dragMount + "/Music/a" + QChar(u'\0') + ".mp3"},
        {"a name that is a parent step", 1, dragMount + "/Music/.."},
        {"no name", 1, dragMount + "/Music/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->clearCalls();
        auto audio = std::make_shared<PCDeviceAudio>();
        audio->setDevicePath(c.devicePath);
        const QVariant item = c.kind == 2 ? QVariant::fromValue(audio) : QVariant(c.devicePath);
        const PCSyncItemCountPtr items = counter(1);
        OBLError error;
        EXPECT_FALSE(device->dragPhoneMediaFromDevice(c.kind, "id", inside, {item}, items, &error, nullptr, {}));
        EXPECT_EQ(error.domain(), CFileManager::errorDomain);
        EXPECT_EQ(counted(items), std::make_pair(0, 0));
        EXPECT_TRUE(device->callsOf("getFile").isEmpty());
        EXPECT_TRUE(hostFiles().isEmpty());
    }
}

TEST_F(conduoDrag, photosMoveBetweenAlbumsThroughTheStagingFolder)
{
    onPhone("DCIM/A/one.jpg", "1");
    onPhone("DCIM/A/two.jpg", "2");
    onPhone("DCIM/B/two.jpg", "old two");
    onPhone("DCIM/B/here.jpg", "h");
    const QString staging = host.filePath("stage");
    const PCSyncItemCountPtr items = counter(3);
    DragRecorder delegate;
    OBLError error;
    EXPECT_TRUE(device->dragAlbumFromDutToDut(
        staging, dragMount + "/DCIM/B",
        {dragMount + "/DCIM/A/one.jpg", dragMount + "/dcim/b/here.jpg", dragMount + "/DCIM/A/two.jpg"}, items, &error,
        &delegate, {{"DragMediaType", 3}}));
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_EQ(counted(items), std::make_pair(3, 0));
    EXPECT_EQ(phoneFile("DCIM/B/one.jpg"), "1");
    EXPECT_EQ(phoneFile("DCIM/B/two_1.jpg"), "2");
    EXPECT_EQ(phoneFile("DCIM/B/two.jpg"), "old two");
    EXPECT_EQ(phoneFile("DCIM/B/here.jpg"), "h");
    EXPECT_EQ(phoneFile("DCIM/A/one.jpg"), "<missing>");
    EXPECT_EQ(phoneFile("DCIM/A/two.jpg"), "<missing>");
    EXPECT_TRUE(QDir(staging).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(delegate.progress, (QList<double>{0.0, float(100.0f / 3.0f), float(200.0f / 3.0f), 100.0}));

    // Every photo already there: NO, and each counted.
    const PCSyncItemCountPtr already = counter(2);
    EXPECT_FALSE(device->dragAlbumFromDutToDut(staging, dragMount + "/DCIM/B/",
                                               {dragMount + "/DCIM/B/one.jpg", dragMount + "/DCIM/B/here.jpg"},
                                               already, &error, nullptr, {}));
    EXPECT_EQ(counted(already), std::make_pair(2, 0));
}

TEST_F(conduoDrag, aPhotoStaysInItsAlbumUnlessItsCopyArrived)
{
    onPhone("DCIM/A/one.jpg", "1");
    onPhone("DCIM/A/two.jpg", "2");
    onPhone("DCIM/A/three.jpg", "3");
    const QString staging = host.filePath("stage");
    // one: the fetch fails; two: the send fails; three: moves.
    DeviceScriptRow fetch;
    fetch.operation = "getFile";
    fetch.arguments = {"*", dragMount + "/DCIM/A/one.jpg"};
    fetch.error = createDCError(45);
    DeviceScriptRow send;
    send.operation = "sendFile";
    send.arguments = {"*", dragMount + "/DCIM/B/two.jpg", "*"};
    send.error = createDCError(44);
    device->script({fetch, send});
    const PCSyncItemCountPtr items = counter(3);
    OBLError error;
    EXPECT_TRUE(device->dragAlbumFromDutToDut(
        staging, dragMount + "/DCIM/B",
        {dragMount + "/DCIM/A/one.jpg", dragMount + "/DCIM/A/two.jpg", dragMount + "/DCIM/A/three.jpg"}, items,
        &error, nullptr, {}));
    EXPECT_EQ(counted(items), std::make_pair(1, 2));
    EXPECT_EQ(error.code(), 44); // the last failed item's
    EXPECT_EQ(device->callsOf("sendFile").size(), 2); // none for the photo that was not fetched
    EXPECT_EQ(device->callsOf("removeFileAtDevicePath"), QStringList{"removeFileAtDevicePath(" + dragMount + "/DCIM/A/three.jpg)"});
    EXPECT_EQ(phoneFile("DCIM/A/one.jpg"), "1");
    EXPECT_EQ(phoneFile("DCIM/A/two.jpg"), "2");
    EXPECT_EQ(phoneFile("DCIM/B/three.jpg"), "3");
    EXPECT_EQ(phoneFile("DCIM/B/one.jpg"), "<missing>");
    EXPECT_TRUE(QDir(staging).entryList(QDir::Files).isEmpty());

    // The last photo failing makes the result NO.
    onPhone("DCIM/A/four.jpg", "4");
    EXPECT_FALSE(device->dragAlbumFromDutToDut(staging, dragMount + "/DCIM/B",
                                               {dragMount + "/DCIM/A/four.jpg", dragMount + "/DCIM/A/two.jpg"},
                                               counter(2), &error, nullptr, {}));
}

TEST_F(conduoDrag, songsMoveOrCopyBetweenPhonePlaylists)
{
    // A playlist read back keeps only the songs the phone holds.
    for (const char* name : {"Music/x.mp3", "Music/y.mp3", "Music/z.mp3"})
        onPhone(name, "s");
    phonePlaylist(4, "From", {"Music/x.mp3", "Music/y.mp3", "Music/z.mp3"});
    phonePlaylist(5, "To", {"Music/y.mp3"});
    auto audio = [](const QString& relative, qint64 id) {
        auto record = std::make_shared<PCDeviceAudio>();
        record->setDevicePath(dragMount + "/" + relative);
        record->setDeivceAudioID(id);
        return record;
    };
    const QList<PCDeviceAudioPtr> dragged = {audio("Music/x.mp3", 11), audio("Music/y.mp3", 12)};

    const PCSyncItemCountPtr items = counter(2);
    DragRecorder delegate;
    EXPECT_TRUE(device->dragPlaylistFromDutToDut("To", "4", false, dragged, items, nullptr, &delegate, {}));
    EXPECT_EQ(songsOf("To"), (QStringList{"Music/y.mp3", "Music/x.mp3"}));
    EXPECT_EQ(songsOf("From"), (QStringList{"Music/x.mp3", "Music/y.mp3", "Music/z.mp3"}));
    EXPECT_EQ(counted(items), std::make_pair(2, 0));
    EXPECT_EQ(delegate.progress, (QList<double>{1.0, 100.0}));
    EXPECT_EQ(log.count("dragPlaylistFromDutToDut: [" + dragMount + "/Music/y.mp3] already in playlist"), 1);

    // Moving takes both out of the source; a new target is added with the phone's import.
    EXPECT_TRUE(device->dragPlaylistFromDutToDut("New", "4", true, dragged, counter(2), nullptr, nullptr, {}));
    EXPECT_EQ(songsOf("New"), (QStringList{"Music/x.mp3", "Music/y.mp3"}));
    EXPECT_EQ(songsOf("From"), QStringList{"Music/z.mp3"});
    EXPECT_EQ(device->callsOf("addDevicePlaylistWithM3U").size(), 1);

    // An unknown source fails; no target name succeeds without anything done.
    EXPECT_FALSE(device->dragPlaylistFromDutToDut("To", "99", true, dragged, counter(2), nullptr, nullptr, {}));
    EXPECT_EQ(log.count("dragPlaylistFromDutToDut: can not find fromPlaylist"), 1);
    EXPECT_TRUE(device->dragPlaylistFromDutToDut("", "4", true, dragged, counter(2), nullptr, nullptr, {}));
    EXPECT_EQ(songsOf("From"), QStringList{"Music/z.mp3"});
}

TEST_F(conduoDrag, aHostPlaylistMergesAfterTheHostsSongsInOrder)
{
    onPhone("Music/c.mp3", "c");
    onPhone("Music/a.mp3", "phone a");
    onPhone("Music/d.mp3", "d");
    phonePlaylist(6, "Mix", {"Music/c.mp3", "Music/a.mp3", "Music/d.mp3"});
    auto hostPlaylist = [&] {
        auto playlist = std::make_shared<DevicePlaylist>();
        playlist->setPlaylistName("Mix");
        QList<PCDeviceMusicPtr> songs;
        for (const auto& [hostName, relative] : {std::pair{"b.mp3", "Music/b.mp3"}, std::pair{"a.mp3", "Music/A.mp3"},
                                                std::pair{"c.mp3", "Music/c.mp3"}}) {
            auto music = std::make_shared<PCDeviceMusic>();
            music->setHostMediaPath(onHost(hostName, "host"));
            music->setDeviceMediaPath(dragMount + "/" + relative);
            songs.append(music);
        }
        playlist->setMusics(songs);
        return playlist;
    };

    std::atomic<bool> cancel{false};
    EXPECT_TRUE(device->sendPlaylist(hostPlaylist(), false, &cancel, {}));
    EXPECT_EQ(songsOf("Mix"), (QStringList{"Music/b.mp3", "Music/A.mp3", "Music/c.mp3", "Music/d.mp3"}));
    // Only the songs missing on the phone were sent.
    EXPECT_EQ(device->callsOf("sendFile").size(), 2);
    EXPECT_EQ(phoneFile("Music/c.mp3"), "c");

    device->clearCalls();
    EXPECT_TRUE(device->sendPlaylist(hostPlaylist(), true, &cancel, {}));
    EXPECT_EQ(songsOf("Mix"), (QStringList{"Music/b.mp3", "Music/A.mp3", "Music/c.mp3"}));
    EXPECT_EQ(device->callsOf("sendFile").size(), 3);
    EXPECT_EQ(phoneFile("Music/c.mp3"), "host");

    // A new one joins the device's playlists.
    auto fresh = hostPlaylist();
    fresh->setPlaylistName("Fresh");
    EXPECT_TRUE(device->sendPlaylist(fresh, false, nullptr, {}));
    const auto cached = device->devicePlaylists(false);
    ASSERT_TRUE(cached.has_value());
    EXPECT_TRUE(std::any_of(cached->cbegin(), cached->cend(),
                            [](const DevicePlaylistPtr& p) { return p->playlistName() == "Fresh" && p->noUpdate(); }));

    // A set cancel flag stops it before the phone's playlists are read.
    device->clearCalls();
    cancel = true;
    EXPECT_FALSE(device->sendPlaylist(hostPlaylist(), false, &cancel, {}));
    EXPECT_TRUE(device->callsOf("devicePlaylists").isEmpty());
    EXPECT_TRUE(device->callsOf("getDevicePlaylists").isEmpty());
    EXPECT_EQ(log.count("sendPlaylist: User Cancel"), 1);
}

TEST_F(conduoDrag, newPlaylistsAreMadeWithAHostIdAndSavedOnRequest)
{
    const DevicePlaylistPtr unsaved = device->getNewEmptyPlaylist("Empty");
    EXPECT_TRUE(unsaved->isNew());
    EXPECT_EQ(unsaved->devicePlaylistID(), -1);
    EXPECT_FALSE(QUuid::fromString(unsaved->hostPlaylistID()).isNull());
    EXPECT_EQ(songsOf("Empty"), QStringList{"<no playlist>"});

    const DevicePlaylistPtr saved = device->createNewEmptyPlaylist("Saved");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(songsOf("Saved"), QStringList{});
    device->will("addDevicePlaylist", false, createDCError(21));
    EXPECT_EQ(device->createNewEmptyPlaylist("Refused"), nullptr);
    EXPECT_EQ(log.count("createNewEmptyPlaylist failed,error:*"), 1);
}

} // namespace
