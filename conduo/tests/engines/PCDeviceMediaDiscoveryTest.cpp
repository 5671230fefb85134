// Finding media on the folder device: the hidden-path filters, import
// discovery with its excluded folders, the space of each media type and the
// query.
#include "PCDeviceMediaFixture.h"
#include "PCMediaKey.h"

namespace {

class conduoPCDeviceMediaDiscovery : public PCDeviceMediaFixture
{
};

} // namespace

TEST_F(conduoPCDeviceMediaDiscovery, hiddenAndPrivatePathsAreFilteredOut)
{
    const QStringList paths{"a.mp3",        "x/.nomedia",     "x/b.mp3",   "x2/c.mp3",     "cache",
                            "cache/d.mp3",  "caches/e.mp3",   ".hid",      ".hid/f.mp3",   "g/.h.mp3", "Media/audio/i.mp3"};
    EXPECT_EQ(device->filterMediaPaths(paths),
              (QStringList{"a.mp3", "x2/c.mp3", "caches/e.mp3", "Media/audio/i.mp3"}));
    const QStringList full{onPhone("Media/audio/i.mp3"), onPhone("Media/audiobook/j.mp3")};
    EXPECT_EQ(device->filterImportMediaPaths(full, 1), full) << "the work folders are parts, not prefixes";

    // The folder-relative form asks the phone which entries are folders.
    writePhone("Music/a.mp3", "a");
    writePhone("Music/x/.nomedia", "");
    writePhone("Music/x/b.mp3", "b");
    writePhone("Music/y/.nomedia/c.mp3", "c");
    writePhone("Music/y/d.mp3", "d");
    writePhone("Music/.z/e.mp3", "e");
    writePhone("Music/Cache/f.mp3", "f");
    writePhone("Music/Media/audio/g.mp3", "g");
    writePhone("Music/Media/audiobook/h.mp3", "h");
    const QStringList relative{"a.mp3", "x/.nomedia", "x/b.mp3", "y/.nomedia", "y/.nomedia/c.mp3", "y/d.mp3",
                               ".z",    ".z/e.mp3",   "Cache",   "Cache/f.mp3", "Media/audio/g.mp3",
                               "Media/audiobook/h.mp3"};
    EXPECT_EQ(device->filterImportMediaPaths_New(onPhone("Music"), relative, 1),
              (QStringList{"a.mp3", "y/d.mp3", "Media/audiobook/h.mp3"}));

    writePhone("Music/.nomedia", "");
    EXPECT_EQ(device->filterImportMediaPaths_New(onPhone("Music"), relative, 1), QStringList());
    EXPECT_EQ(device->filterImportMediaPaths_New(onPhone(".private"), {"a.mp3"}, 1), QStringList());
}

TEST_F(conduoPCDeviceMediaDiscovery, importDiscoveryLeavesOutTheExcludedFolders)
{
    const PCDeviceStorageInfoPtr storage = device->storageForKey(internalStorageKey);
    writePhone("Download/a.pdf", "a");
    writePhone("Download/.hidden.pdf", "h");
    writePhone("Download/b.jpg", "b");
    writePhone("Downloads/sub/c.docx", "c");
    writePhone("Documents/d.pdf", "d");
    QStringList documents = device->findMediasToImport(5, storage).value_or(QStringList{"nothing"});
    documents.sort();
    EXPECT_EQ(documents, (QStringList{onPhone("Download/a.pdf"), onPhone("Downloads/sub/c.docx")}));

    QList<PCDeviceAudioPtr> songs;
    for (const QString& path : {onPhone("Music/a.mp3"), onPhone("Ringtones/r.mp3"), onPhone("RingtonesMore/s.mp3"),
                                onPhone("notifications/n.mp3"), QString("/storage/emulated/01/t.mp3"), QString("/other/u.mp3")}) {
        auto song = std::make_shared<PCDeviceAudio>();
        song->setDevicePath(path);
        songs << song;
    }
    device->script({{.operation = "getDeviceAudios", .answer = QVariant::fromValue(songs)}});
    EXPECT_EQ(device->findMediasToImport(1, storage),
              (QStringList{onPhone("Music/a.mp3"), onPhone("RingtonesMore/s.mp3")}));

    auto gallery = std::make_shared<PCDeviceMediaCollection>();
    for (const QString& path : {onPhone("DCIM/Camera/P.jpg"), onPhone("Movies/m.mp4"), onPhone("Movies2/m.mp4")})
        (*gallery)[PCMediaKey(QFileInfo(path).fileName())][PCMediaKey(path)] = DeviceMapMedia::initWithInfo(path, 1, {});
    device->script({{.operation = "getMediaFileCollection", .answer = QVariant::fromValue(gallery)}});
    QStringList pictures = device->findMediasToImport(2, storage).value_or(QStringList{"nothing"});
    pictures.sort();
    EXPECT_EQ(pictures, (QStringList{onPhone("DCIM/Camera/P.jpg"), onPhone("Movies2/m.mp4")}));
    EXPECT_EQ(device->findMediasToImport(3, storage), QStringList());
}

TEST_F(conduoPCDeviceMediaDiscovery, sizesCountTheVisibleFilesOfEachType)
{
    writePhone("mobile/music/a.mp3", "12345");
    writePhone("mobile/music/sub/b.mp3", "123");
    writePhone("mobile/music/.hidden/c.mp3", "123456789");
    writePhone("mobile/music/d.jpg", "12");
    writePhone("mobile/gallery/p.jpg", "1234567");
    writePhone("My Documents/Documents/r.pdf", "1");
    QList<quint64> sizes;
    for (const PCDeviceMediaStorageInfoPtr& info : device->deviceMediaInfos(internalStorageKey))
        sizes << info->storageSize();
    EXPECT_EQ(sizes, (QList<quint64>{8, 7, 0, 0, 1, 0}));
    EXPECT_EQ(device->deviceMediaInfo(externalStorageKey, 1)->storageSize(), 0u);
    EXPECT_EQ(device->deviceMediaInfo(internalStorageKey, 2)->storageType(), 2);
}

TEST_F(conduoPCDeviceMediaDiscovery, theQueryReportsEachFileUntilTheDelegateStops)
{
    writePhone("Download/a.pdf", "12");
    writePhone("Downloads/b.pdf", "123");
    MediaQueryRecorder recorder;
    EXPECT_TRUE(device->queryMedia(5, internalStorageKey, &recorder, {}));
    EXPECT_EQ(recorder.events, (QStringList{onPhone("Download/a.pdf") + " 2", onPhone("Downloads/b.pdf") + " 3"}));
    MediaQueryRecorder stopping;
    stopping.replies = {false};
    EXPECT_TRUE(device->queryMedia(5, internalStorageKey, &stopping, {}));
    EXPECT_EQ(stopping.events.size(), 1);
    EXPECT_FALSE(device->queryMedia(5, QVariant(), &stopping, {}));

    device->setStorages({});
    MediaQueryRecorder none;
    EXPECT_TRUE(device->queryMedia(5, internalStorageKey, &none, {}));
    EXPECT_TRUE(none.events.isEmpty());
}
