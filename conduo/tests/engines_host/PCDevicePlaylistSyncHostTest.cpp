// Playlist synchronisation end to end on the emulated phone: a host playlist
// written to the phone, taken into its media store and read back under the
// phone's name and id; a song the phone's store lost leaves the host
// playlist; a host deletion leaves the phone's store.
#include "FolderDevice.h"

#include "DCError.h"
#include "PlaylistSyncRecorder.h"
#include "RUDURMediaService.h"
#include "WSCollectionOfMSAudio.h"
#include "WSCollectionOfMSPlaylist.h"
#include "WSMSAudio.h"
#include "WSMSPlaylist.h"

#include "TervaneHostRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

QByteArray tinySong()
{
    std::ifstream in(CONDUO_TINY_MP3, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return QByteArray::fromStdString(bytes.str());
}

class conduoPlaylistSyncHost : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desk.isValid());
        std::string failure;
        ASSERT_TRUE(host.seed({}, &failure)) << failure;
        ASSERT_TRUE(host.start()) << host.log();
        QString attachFailure;
        ASSERT_TRUE(device.attach(QString::fromStdString(host.phoneRoot()), host.port(), &attachFailure))
            << qPrintable(attachFailure);
        device.setServiceRoad(true);
    }
    void TearDown() override
    {
        device.detach();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    PCDeviceMusicPtr deskSong(const QString& name, const QByteArray& bytes)
    {
        QFile file(desk.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        auto song = std::make_shared<PCDeviceMusic>();
        song->setHostMediaPath(file.fileName());
        song->setDeviceMediaPath("/storage/emulated/0/Music/" + name);
        song->setSize(bytes.size());
        return song;
    }
    // The phone store's playlist of that name: its id, 0 when none.
    qint64 storeID(const QString& name)
    {
        OBLError error;
        const auto playlists = RUDURMediaServiceGetPlaylists(device, 0, &error);
        EXPECT_TRUE(playlists) << qPrintable(errorDescription(error));
        for (const auto& playlist : playlists ? playlists->items().value_or(QList<std::shared_ptr<WSMSPlaylist>>())
                                              : QList<std::shared_ptr<WSMSPlaylist>>()) {
            if (playlist->name() == name)
                return playlist->_id();
        }
        return 0;
    }
    // The store's songs of a playlist in their play order: (path, audio id).
    QList<std::pair<QString, qint64>> storeSongs(qint64 playlistID)
    {
        OBLError error;
        const auto audios = RUDURMediaServiceGetAudios(device, playlistID, 0, &error);
        EXPECT_TRUE(audios) << qPrintable(errorDescription(error));
        QList<std::shared_ptr<WSMSAudio>> list =
            audios ? audios->items().value_or(QList<std::shared_ptr<WSMSAudio>>()) : QList<std::shared_ptr<WSMSAudio>>();
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& one, const auto& other) { return one->playOrder() < other->playOrder(); });
        QList<std::pair<QString, qint64>> songs;
        for (const auto& audio : list)
            songs.append({audio->data(), audio->_id()});
        return songs;
    }
    static QStringList pathsOf(const QList<std::pair<QString, qint64>>& songs)
    {
        QStringList paths;
        for (const auto& song : songs)
            paths.append(song.first);
        return paths;
    }

    QTemporaryDir desk;
    zuza_test::TervaneHostRunner host;
    FolderDevice device;
    PlaylistSyncRecorder recorder;
};

} // namespace

TEST_F(conduoPlaylistSyncHost, aHostPlaylistGoesToThePhoneAndChangesComeBack)
{
    const QByteArray tiny = tinySong();
    ASSERT_FALSE(tiny.isEmpty());
    auto road = std::make_shared<PCPlaylist>();
    road->setPlaylistName("Road");
    road->setHostPlaylistID("42");
    road->setMusics({deskSong("b.mp3", tiny + "b"), deskSong("a.mp3", tiny)});

    // Operation 1: written, imported by the phone, read back renamed with its id.
    ASSERT_TRUE(device.syncPlaylist(road, internalStorageKey, 1, false, &recorder, {}))
        << qPrintable(errorDescription(recorder.finishError()));
    EXPECT_EQ(recorder.events().first(), "start 1");
    const qint64 id = storeID("Road");
    ASSERT_GT(id, 0);
    EXPECT_EQ(road->devicePlaylistID(), id);
    const auto stored = storeSongs(id);
    EXPECT_EQ(pathsOf(stored), (QStringList{"/storage/emulated/0/Music/b.mp3", "/storage/emulated/0/Music/a.mp3"}));

    const auto read = device.getDevicePlaylists();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1);
    const DevicePlaylistPtr back = read->first();
    EXPECT_EQ(back->playlistName(), "Road");
    EXPECT_EQ(back->devicePlaylistID(), id);
    EXPECT_EQ(back->hostPlaylistID(), "42");
    EXPECT_FALSE(back->playlistFile().contains("00000000_000000")) << qPrintable(back->playlistFile());
    ASSERT_EQ(back->musics().size(), 2);
    EXPECT_EQ(back->musics().at(0)->deviceMediaPath(), "/storage/emulated/0/Music/b.mp3");

    // Operation 2: a song the phone's store dropped leaves the host playlist.
    ASSERT_EQ(stored.size(), 2);
    OBLError error;
    RUDURMediaServiceRemoveAudioFromPlaylist(device, stored.at(1).second, id, false, 0, &error);
    ASSERT_FALSE(isErrorSet(error)) << qPrintable(errorDescription(error));
    device.devicePlaylists(true);
    recorder.clear();
    recorder.beforeSong = [](const PCDeviceMusicPtr& song) { song->setIsInDB(true); };
    ASSERT_TRUE(device.syncPlaylist(road, internalStorageKey, 1, false, &recorder, {}))
        << qPrintable(errorDescription(recorder.finishError()));
    EXPECT_EQ(recorder.events().first(), "start 2");
    ASSERT_EQ(road->musics().size(), 1);
    EXPECT_EQ(road->musics().first()->deviceMediaPath(), "/storage/emulated/0/Music/b.mp3");

    // Operation 6: deleted on the host, gone from the phone's store.
    road->setIsDeleted(true);
    road->setHostLastModifiedDate(QDateTime::currentDateTimeUtc());
    recorder.clear();
    ASSERT_TRUE(device.syncPlaylist(road, internalStorageKey, 1, false, &recorder, {}))
        << qPrintable(errorDescription(recorder.finishError()));
    EXPECT_EQ(recorder.events().first(), "start 6");
    EXPECT_EQ(storeID("Road"), 0);
    EXPECT_TRUE(device.getDevicePlaylists()->isEmpty());
}
