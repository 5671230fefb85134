// The media and song caches used by a sync thread and a lookup thread at
// once (run under the thread sanitizer as well).
#include "DCDevice.h"
#include "DCStubServer.h"
#include "DeviceMapMedia.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

TEST(conduoCachesConcurrency, aSyncAndALookupThreadShareTheCaches)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    DCStubServer stub;
    DCDevice device(stub.baseURL());
    device.setInOBL();
    stub.enqueue(DCStubReply::ok("1\t0\t10\tM\ta.mp3\t/sdcard/Music/a.mp3\n"));
    ASSERT_TRUE(device.getMediaFileCollection(2));
    stub.enqueue(DCStubReply::ok("1\tAlbum\tArtist\tA\t1000\n"));
    device.getAudiosCollections();
    QTemporaryDir host;
    QFile song(host.filePath("a.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write(QByteArray(10, 'x'));
    song.close();

    std::atomic<bool> done{false};
    std::thread lookup([&] {
        while (!done) {
            device.mapDeviceMedia(song.fileName(), 2, "/sdcard/Music/a.mp3");
            device.getDeviceAudios();
            device.getAudioByDevicePath("/sdcard/Music/a.mp3");
            device.mediaDic();
        }
    });
    for (int i = 0; i < 200; ++i) {
        const QString path = QStringLiteral("/sdcard/Music/s%1.mp3").arg(i % 7);
        device.updateMediaFileCollection(nullptr, DeviceMapMedia::initWithInfo(path, 10, {}), 1);
        device.updateMediaFileCollection(DeviceMapMedia::initWithInfo(path, 10, {}), nullptr, 2);
    }
    done = true;
    lookup.join();
    EXPECT_EQ(device.getMediaFileCollection(2)->size(), 1);
    EXPECT_EQ(device.getDeviceAudios()->size(), 1);
    OBLSingleton<OBLClock>::replace(nullptr);
}
