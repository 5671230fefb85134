// The device's playlist cache shared by a playlist synchronisation, which
// adds and drops playlists, and a thread that looks playlists up meanwhile;
// also run under the thread sanitizer.
#include "FolderDevice.h"
#include "PlaylistSyncRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

TEST(conduoPlaylistCacheConcurrency, aSyncAddsAndDropsPlaylistsWhileAnotherThreadLooksThemUp)
{
    QTemporaryDir phone;
    QTemporaryDir desk;
    ASSERT_TRUE(phone.isValid() && desk.isValid());
    const QString mount = QStringLiteral("/storage/emulated/0");
    auto device = std::make_shared<FolderDevice>(QList<FolderBackedDevice::Storage>{{internalStorageKey, mount, phone.path()}});
    QFile song(desk.filePath("s.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write("song");
    song.close();
    ASSERT_TRUE(device->devicePlaylists(false));

    std::atomic<bool> done{false};
    std::atomic<int> lookups{0};
    std::thread lookup([&] {
        while (!done.load()) {
            for (int i = 0; i < 4; ++i) {
                if (const DevicePlaylistPtr found = device->findDevicePlaylist(QStringLiteral("P%1").arg(i))) {
                    EXPECT_EQ(found->playlistName(), QStringLiteral("P%1").arg(i));
                }
            }
            ++lookups;
        }
    });
    PlaylistSyncRecorder recorder;
    constexpr int rounds = 16;
    for (int i = 0; i < rounds; ++i) {
        auto music = std::make_shared<PCDeviceMusic>();
        music->setHostMediaPath(song.fileName());
        music->setDeviceMediaPath(mount + QStringLiteral("/Music/s.mp3"));
        auto playlist = std::make_shared<PCPlaylist>();
        playlist->setPlaylistName(QStringLiteral("P%1").arg(i));
        playlist->setHostPlaylistID(QString::number(i + 1));
        playlist->setMusics({music});
        EXPECT_TRUE(device->syncPlaylist(playlist, internalStorageKey, 1, false, &recorder, {}));
        if (i % 2 == 1) {
            playlist->setIsDeleted(true);
            playlist->setHostLastModifiedDate(QDateTime::currentDateTimeUtc());
            EXPECT_TRUE(device->syncPlaylist(playlist, internalStorageKey, 1, false, &recorder, {}));
        }
    }
    done = true;
    lookup.join();
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(recorder.finishes(), rounds + rounds / 2);
    const auto cached = device->devicePlaylists(false);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), rounds / 2);
    for (const DevicePlaylistPtr& playlist : *cached)
        EXPECT_EQ(playlist->playlistName().mid(1).toInt() % 2, 0) << qPrintable(playlist->playlistName());
}
