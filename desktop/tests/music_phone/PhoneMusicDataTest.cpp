// The phone-music data manager on a scripted phone: 64-bit and negative
// playlist IDs, names with "|", values without "|", nothing before a load,
// and a phone vanishing while reloads run in a loop; the folder walker; the
// staged names of phone drags.
#include "DevicePlaylist.h"
#include "OBLMainThread.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCDeviceMusic.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "PCPhoneDragOut.h"
#include "PCSyncDevice.h"
#include "QVFolderWalker.h"
#include "QVMusicPasteboard.h"
#include "QVMusicPhoneViewController.h"
#include "QVMusicPhoneViewDataManager.h"
#include "ScriptedDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

using obltest::spinUntil;

PCDeviceAudioPtr phoneSong(const QString& path, const QString& name)
{
    auto song = std::make_shared<PCDeviceAudio>();
    song->setDevicePath(path);
    song->setDeviceName(name);
    song->setMediaID(path);
    return song;
}

DevicePlaylistPtr phonePlaylist(qint64 id, const QString& name, const QStringList& members = {})
{
    auto playlist = std::make_shared<DevicePlaylist>();
    playlist->setDevicePlaylistID(id);
    playlist->setPlaylistName(name);
    QList<PCDeviceMusicPtr> musics;
    for (const QString& path : members) {
        auto music = std::make_shared<PCDeviceMusic>();
        music->setDeviceMediaPath(path);
        musics.append(music);
    }
    playlist->setMusics(musics);
    return playlist;
}

class musicPhoneData : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        device = std::make_shared<ScriptedDevice>();
        device->setIdentity(QStringLiteral("phone-1"), QStringLiteral("Z1"), QStringLiteral("Phone"));
        const auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/sdcard"), QStringLiteral("internal"),
                                                                    1ULL << 32, 1ULL << 30);
        device->setStorages(internal, nullptr, internal, {internal});
        device->setDeviceAvailable(true);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("phone-1"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internal"));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        manager = QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager();
    }

    void load(const QList<PCDeviceAudioPtr>& songs, const DevicePlaylistList& playlists)
    {
        device->will(QStringLiteral("getDeviceAudios"), QVariant::fromValue(songs));
        device->will(QStringLiteral("devicePlaylists"), QVariant::fromValue(playlists));
        manager->reloadData();
        ASSERT_TRUE(spinUntil([&] { return manager->dataAvailable(); }));
    }

    std::shared_ptr<ScriptedDevice> device;
    PCSyncDevicePtr phone;
    std::shared_ptr<QVMusicPhoneViewDataManager> manager;
};

TEST_F(musicPhoneData, playlistsAreFoundByTheirWholeIDAndName)
{
    EXPECT_FALSE(manager->fetchAllSongs());
    EXPECT_FALSE(manager->fetchPlaylistWithPlaylistID(QStringLiteral("5"), {}));
    EXPECT_FALSE(manager->fetchSongWithDevicePath(QStringLiteral("/sdcard/a.mp3")));

    const qint64 big = (qint64(1) << 31) + 5;
    load({phoneSong(QStringLiteral("/sdcard/a.mp3"), QStringLiteral("a"))},
         {phonePlaylist(big, QStringLiteral("Big")), phonePlaylist(5, QStringLiteral("Five")),
          phonePlaylist(-1, QStringLiteral("Minus")), phonePlaylist(7, QStringLiteral("Rock|Roll")),
          phonePlaylist(9, QStringLiteral("Twin A")), phonePlaylist(9, QStringLiteral("Twin B"))});

    const struct
    {
        const char* viewPathValue;
        const char* found; // none: nullptr
    } cases[] = {
        {"2147483653|Big", "Big"},     {"5|Five", "Five"},          {"-1|Minus", "Minus"},
        {"7|Rock|Roll", "Rock|Roll"},  {"5", "Five"},               {"9|Twin B", "Twin B"},
        {"9|Twin C", nullptr},         {"abc|Five", nullptr},       {"6|Five", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewPathValue);
        const auto [id, name] = QVMusicPhoneViewController::playlistOfViewPathValue(QString::fromUtf8(c.viewPathValue));
        const auto playlist = manager->fetchPlaylistWithPlaylistID(id, name);
        if (!c.found) {
            EXPECT_FALSE(playlist);
            continue;
        }
        ASSERT_TRUE(playlist);
        EXPECT_EQ(playlist->playlistName(), QString::fromUtf8(c.found));
    }
    EXPECT_TRUE(manager->fetchSongWithDevicePath(QStringLiteral("/sdcard/a.mp3")));
    const QVariantMap info = QVMusicPhoneViewDataManager::infoForSong(*manager->deviceSongs().first());
    EXPECT_EQ(info.value(QStringLiteral("PC_Media_Path")).toString(), QStringLiteral("/sdcard/a.mp3"));
}

TEST_F(musicPhoneData, aPhoneVanishingDuringReloadsPublishesEmptyLists)
{
    // Every read answers while the phone is there; the fifth reading of the
    // songs finds it gone, on the loader's thread, while the main thread
    // keeps asking for reloads and reading the lists.
    DeviceScriptRow vanishing;
    vanishing.operation = QStringLiteral("getDeviceAudios");
    vanishing.atCall = 5;
    vanishing.vanish = true;
    DeviceScriptRow songs;
    songs.operation = QStringLiteral("getDeviceAudios");
    songs.answer = QVariant::fromValue(QList<PCDeviceAudioPtr>{phoneSong(QStringLiteral("/sdcard/a.mp3"), QStringLiteral("a"))});
    DeviceScriptRow playlists;
    playlists.operation = QStringLiteral("devicePlaylists");
    playlists.answer = QVariant::fromValue(DevicePlaylistList{phonePlaylist(1, QStringLiteral("P"))});
    device->script({vanishing, songs, playlists});

    manager->reloadData();
    ASSERT_TRUE(spinUntil([&] { return manager->dataAvailable(); }));
    ASSERT_EQ(manager->deviceSongs().size(), 1);
    ASSERT_EQ(manager->devicePlaylists().size(), 1);
    for (int round = 0; round < 20; ++round) {
        manager->reloadData();
        // Read while loads run: never more than the phone had.
        EXPECT_LE(manager->deviceSongs().size(), 1);
        EXPECT_LE(manager->devicePlaylists().size(), 1);
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }
    manager->waitForLoads();
    ASSERT_TRUE(spinUntil([&] { return manager->dataAvailable(); }));
    EXPECT_FALSE(device->available());
    EXPECT_TRUE(manager->deviceSongs().isEmpty());
    EXPECT_TRUE(manager->devicePlaylists().isEmpty());
    EXPECT_TRUE(manager->fetchAllSongs().has_value());
    EXPECT_FALSE(manager->fetchPlaylistWithPlaylistID(QStringLiteral("1"), QStringLiteral("P")));
}

// Music three levels deep, a link loop and a text file: exactly the music.
TEST(musicPhoneWalk, walkTakesTheMusicAtAnyDepthAndFollowsNoLinks)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString deep = root.path() + QStringLiteral("/drop/one/two/three");
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const QString& file : {deep + QStringLiteral("/deep.mp3"), root.path() + QStringLiteral("/drop/top.mp3"),
                                root.path() + QStringLiteral("/drop/notes.txt")}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/drop"), root.path() + QStringLiteral("/drop/one/loop")));
    const QStringList files = QVMusicPasteboard::musicFilesOfDrop({root.path() + QStringLiteral("/drop")});
    EXPECT_EQ(files, (QStringList{deep + QStringLiteral("/deep.mp3"), root.path() + QStringLiteral("/drop/top.mp3")}));

    // The walk stops at its limit, and says so.
    std::mutex logLock;
    QStringList log;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock lock(logLock);
        log.append(QString::fromStdString(line));
    });
    EXPECT_EQ(QVFolderWalker::walk({root.path() + QStringLiteral("/drop")}, nullptr, 2).size(), 2);
    PCLogControl::setTestLineSink({});
    const std::scoped_lock lock(logLock);
    EXPECT_EQ(log.filter(QStringLiteral("QVFolderWalker stopped after 2 files")).size(), 1);
}

// Copies a phone path's last component into the folder, as the queued
// drag does.
class NamedStager : public PCPhoneDragOut::Stager
{
public:
    void stagePhoneMedia(const QStringList& phonePaths, const QString& folder,
                         const std::shared_ptr<PCSyncDevice>&) override
    {
        for (const QString& path : phonePaths) {
            QFile out(QDir(folder).filePath(QFileInfo(path).fileName()));
            if (out.open(QIODevice::WriteOnly))
                out.write(path.toUtf8());
        }
    }
};

TEST_F(musicPhoneData, phoneDragsStageFilesNamedAfterTheirPaths)
{
    auto dragOut = std::make_shared<PCPhoneDragOut>();
    dragOut->setStager(std::make_shared<NamedStager>());
    // Tags "a/b" and ".." never name the files; repeats are numbered.
    const QStringList paths{QStringLiteral("/sdcard/Music/x.mp3"), QStringLiteral("/sdcard/Other/x.mp3"),
                            QStringLiteral("/sdcard/Third/X.mp3"), QStringLiteral("/sdcard/..")};
    const PCPhoneDragOut::DragData data = dragOut->dragDataOfPhoneMedia(paths, phone);
    ASSERT_TRUE(data.mimeData);
    QStringList names;
    QStringList contents;
    for (const QUrl& url : data.mimeData->urls()) {
        EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), QFileInfo(data.stagingFolder).absoluteFilePath());
        names.append(QFileInfo(url.toLocalFile()).fileName());
        QFile in(url.toLocalFile());
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        contents.append(QString::fromUtf8(in.readAll()));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("x.mp3"), QStringLiteral("x_1.mp3"), QStringLiteral("X_2.mp3")}));
    EXPECT_EQ(contents, paths.first(3));
    dragOut->dragEnded(data.stagingFolder);
    // Kept for the receiver until the next drag.
    EXPECT_TRUE(QFileInfo::exists(data.stagingFolder));
    dragOut->dragDataOfPhoneMedia({}, nullptr);
    EXPECT_FALSE(QFileInfo::exists(data.stagingFolder));
}

} // namespace
