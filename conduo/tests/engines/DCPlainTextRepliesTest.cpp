// The media service's plain-text replies as the device reads them from the
// loopback stub server: lines of the wrong field count are skipped, and the
// two queries undo "+" and percent escapes in opposite orders.
#include "DCDevice.h"
#include "DCStubServer.h"
#include "DeviceMapMedia.h"
#include "PCDeviceAudio.h"
#include "PCMediaKey.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <gtest/gtest.h>

TEST(conduoPlainTextReplies, fieldCountsAndTheOrderOfPlusAndEscapesHoldOverTheWire)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    DCStubServer stub;
    auto device = std::make_shared<DCDevice>(stub.baseURL());
    device->setInOBL();

    stub.serveDocument("MediaService/queryMediaFilesInPlainText",
                       "1\t1700000000\t10\tMy%20Music\ta+%20b.mp3\t/sdcard/M/a+%20b.mp3\n"
                       "2\t1700000000\t20\tM\tRock+%26+Roll%2B1.mp3\t/sdcard/M/Rock+%26+Roll%2B1.mp3\n"
                       "3\t1700000000\t30\tM\tfive.mp3\n"
                       "4\t1700000000\t40\tM\tseven.mp3\t/sdcard/M/seven.mp3\textra\n"
                       " \t \n"
                       "\n"
                       "5\t1700000000\t50\tM\tlast.mp3\t/sdcard/M/last.mp3");
    stub.serveDocument("MediaService/queryMediaAudiosInPlainText",
                       "1\tAlbum\tArtist\tA%2BB+C\t%2B1000\n"
                       "2\tAlbum\tArtist\tfour fields\n"
                       "5\tAlbum\tArtist\tLast\t2000\textra\n");

    const PCMediaCollectionPtr music = device->getMediaFileCollection(2);
    ASSERT_TRUE(music);
    struct Case
    {
        const char* name;
        const char* path;
        quint64 size; // 0: not read
    };
    const Case cases[] = {
        {"a  b.mp3", "/sdcard/M/a  b.mp3", 10}, // plus first, then %20: two spaces
        {"rock & roll+1.mp3", "/sdcard/M/Rock & Roll+1.mp3", 20},
        {"five.mp3", "", 0},
        {"seven.mp3", "", 0},
        {"last.mp3", "/sdcard/M/last.mp3", 50}, // no line end after the last line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto group = music->value(PCMediaKey(QString::fromUtf8(c.name)));
        if (c.size == 0) {
            EXPECT_TRUE(group.isEmpty());
            continue;
        }
        const DeviceMapMediaPtr media = group.value(PCMediaKey(QString::fromUtf8(c.path)));
        ASSERT_TRUE(media);
        EXPECT_EQ(media->deviceMediaPath(), QString::fromUtf8(c.path));
        EXPECT_EQ(media->size(), c.size);
    }
    EXPECT_EQ(music->size(), 3);

    // Songs: decoded first, then "+" made a space, so "%2B" is a space too.
    device->getAudiosCollections();
    const PCDeviceAudioPtr song = device->getAudioByDevicePath("/sdcard/M/a  b.mp3");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->deviceName(), "A B C");
    EXPECT_EQ(song->deviceDuration(), 1000);
    EXPECT_FALSE(device->getAudioByDevicePath("/sdcard/M/last.mp3")); // six fields
    const auto audios = device->getDeviceAudios();
    ASSERT_TRUE(audios);
    EXPECT_EQ(audios->size(), 1);
    OBLSingleton<OBLClock>::replace(nullptr);
}
