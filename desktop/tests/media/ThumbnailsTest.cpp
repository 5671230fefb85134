// The platform's file thumbnails and the thumbnail cache's synchronous and
// pending adds.
#include "MediaFixtures.h"

#include "OBLImageFile.h"
#include "OBLQuickLook.h"
#include "OBLTemporaryHome.h"
#include "QVThumbnailCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

using namespace MediaFixtures;

namespace {

using desktopQuickLook = OBLHomeTest;
using desktopThumbnailCacheSync = OBLHomeTest;
using desktopImageFile = OBLHomeTest;

QImage solid(QRgb colour)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes zeros over the file's first bytes, in place: what a reader reads
// from the disk afterwards no longer says what the picture is.
void blankHead(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(QByteArray(64, '\0')), 64);
    file.close();
}

} // namespace

// Qt chooses a picture's handler under a lock of the whole process: the
// bytes it looks at there are read before, not from the disk under the lock.
TEST_F(desktopImageFile, theHandlerIsChosenFromTheHeadReadBeforeTheReaderWasMade)
{
    const struct
    {
        const char* name;
        const char* format;
        QByteArray expected;
    } cases[] = {
        {"photo.jpg", "JPEG", "jpeg"},
        {"drawing.png", "PNG", "png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = homePath() + "/" + c.name;
        ASSERT_TRUE(saveImage(fourColours(40, 20), path, c.format));
        OBLImageFile file(path);
        QImageReader late(path);
        blankHead(path);
        EXPECT_FALSE(late.canRead()) << "a reader made before the change reads the disk's new bytes";
        EXPECT_TRUE(file.reader().canRead());
        EXPECT_EQ(file.reader().format(), c.expected);
    }
    EXPECT_FALSE(OBLImageFile(homePath() + "/missing.png").reader().canRead());
    EXPECT_TRUE(OBLImageFile::formatOf(homePath() + "/missing.png").isEmpty());
}

// Left by the processor inside Qt's lock, a thread of lowered priority would
// have every other thread's pictures wait for its next turn.
TEST_F(desktopImageFile, aThreadOfLoweredPriorityHasItsHandlerChosenAtTheProgramsOwn)
{
    OBLImageFile::loadImageHandlers();
    const QString path = homePath() + "/named-wrong.gif";
    ASSERT_TRUE(saveImage(fourColours(40, 20), path, "PNG"));
    const struct
    {
        const char* name;
        int lowered;
        bool elsewhere;
    } cases[] = {{"as the program", 0, false}, {"lowered", 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t self = 0;
        pid_t chosenOn = 0;
        QByteArray format;
        QSize size;
        bool lowered = true;
        std::thread worker([&] {
            self = gettid();
            if (c.lowered)
                lowered = setpriority(PRIO_PROCESS, id_t(self), getpriority(PRIO_PROCESS, id_t(self)) + c.lowered) == 0;
            OBLImageFile file(path);
            chosenOn = file.chosenOn();
            format = file.reader().format();
            size = file.reader().read().size();
        });
        worker.join();
        ASSERT_TRUE(lowered);
        EXPECT_EQ(chosenOn != self, c.elsewhere);
        EXPECT_EQ(format, QByteArray("png"));
        EXPECT_EQ(size, QSize(40, 20));
    }
}

TEST_F(desktopImageFile, everyPicturePluginIsLoadedBeforeAnyPictureIsRead)
{
    OBLImageFile::loadImageHandlers();
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    const QStringList libraries = plugins.entryList({QStringLiteral("*.so")}, QDir::Files);
    ASSERT_FALSE(libraries.isEmpty()) << qPrintable(plugins.path());
    for (const QString& library : libraries)
        EXPECT_TRUE(mapped.contains(plugins.filePath(library).toUtf8())) << qPrintable(library);
}

TEST_F(desktopQuickLook, picturesVideosAndCoversFitTheBoxAndOtherFilesHaveNone)
{
    const QString home = homePath();
    ASSERT_TRUE(saveImage(fourColours(400, 200), home + "/wide.png", "PNG"));
    ASSERT_TRUE(saveImage(fourColours(40, 20), home + "/small.jpg"));
    // Stored sideways with orientation 6 (turn 90° clockwise to view).
    ASSERT_TRUE(saveImage(fourColours(200, 100), home + "/turned.jpg"));
    ASSERT_TRUE(exiftool(home + "/turned.jpg", {"-Orientation#=6"}));
    ASSERT_TRUE(makeVideo(home + "/clip.mp4", 96, 64, 3));
    ASSERT_TRUE(saveImage(fourColours(300, 300), home + "/cover.jpg"));
    ASSERT_TRUE(makeMp3(home + "/covered.mp3", 1.0, {"--ti", home + "/cover.jpg"}));
    ASSERT_TRUE(makeMp3(home + "/bare.mp3", 1.0));
    ASSERT_TRUE(makeAudio(home + "/tone.wav", Audio::wav, 0.2));

    const struct
    {
        const char* name;
        QSize box;
        QSize expected;
    } cases[] = {
        {"wide.png", {160, 160}, {160, 80}}, {"small.jpg", {160, 160}, {40, 20}},
        {"turned.jpg", {100, 100}, {50, 100}}, {"clip.mp4", {48, 48}, {48, 32}},
        {"covered.mp3", {320, 320}, {300, 300}}, {"covered.mp3", {100, 50}, {50, 50}},
        {"bare.mp3", {160, 160}, {0, 0}},         {"tone.wav", {160, 160}, {0, 0}},
        {"missing.jpg", {160, 160}, {0, 0}},      {"wide.png", {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        const QImage image = OBLQuickLook::thumbnailOfFile(home + QLatin1Char('/') + QString::fromLatin1(c.name), c.box);
        // A null image is 0 × 0.
        EXPECT_EQ(image.size(), c.expected) << c.name;
    }
    // Turned upright: the stored top-left red lies at the top right.
    const QImage turned = OBLQuickLook::thumbnailOfFile(home + "/turned.jpg", QSize(100, 100));
    EXPECT_GT(qRed(turned.pixel(40, 5)), 200);
    EXPECT_LT(qGreen(turned.pixel(40, 5)), 80);
    EXPECT_GT(qBlue(turned.pixel(5, 5)), 200);
}

TEST_F(desktopThumbnailCacheSync, aSynchronousAddReplacesEveryTypeAndWinsOverEarlierQueuedWrites)
{
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    const QString id = QStringLiteral("MEDIA-1");
    const QString small = QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 0);
    const QString big = QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1);
    ASSERT_TRUE(cache->addThumbnail(solid(qRgb(255, 0, 0)), id, 0));
    cache->waitForWrites();
    ASSERT_TRUE(QFileInfo::exists(small));

    // Queued writes of the same ID that have not run must not land after it.
    for (int i = 0; i < 20; ++i)
        cache->addThumbnail(solid(qRgb(0, 0, 255)), id, 1);
    ASSERT_TRUE(cache->syncAddThumbnail(solid(qRgb(0, 255, 0)), id, 1));
    EXPECT_FALSE(QFileInfo::exists(small));
    EXPECT_TRUE(cache->thumbnailForMediaUUID(id, 0).isNull());
    cache->waitForWrites();
    const QImage written(big);
    ASSERT_FALSE(written.isNull());
    EXPECT_GT(qGreen(written.pixel(5, 5)), 200);
    EXPECT_LT(qBlue(written.pixel(5, 5)), 60);
    EXPECT_GT(qGreen(cache->thumbnailForMediaUUID(id, 1).pixel(5, 5)), 200);

    EXPECT_FALSE(cache->syncAddThumbnail(QImage(), id, 1));
    EXPECT_FALSE(cache->syncAddThumbnail(solid(qRgb(1, 2, 3)), QStringLiteral(".."), 1));
    cache->removeThumbnailByMediaUUIDs({id});
    EXPECT_FALSE(QFileInfo::exists(big));
    // No temporary files are left beside the thumbnails.
    EXPECT_EQ(QDir(QFileInfo(big).absolutePath()).entryList(QDir::Files), QStringList());
}

TEST_F(desktopThumbnailCacheSync, pendingThumbnailsAreMadeOnceAtTheFirstLookupAndLeaveMemoryOnceWritten)
{
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    const auto path = [](const char* id) { return QVThumbnailCache::thumbnailFilePathByMediaUUID(QString::fromLatin1(id), 1); };
    std::atomic<int> made = 0;
    auto hold = holdThumbnailQueue();
    ASSERT_TRUE(cache->addPendingThumbnail(
        [&made] {
            ++made;
            return solid(qRgb(255, 0, 0));
        },
        QStringLiteral("PENDING"), 1));
    ASSERT_TRUE(cache->addPendingThumbnail([] { return QImage(); }, QStringLiteral("FAILED"), 1));
    ASSERT_TRUE(cache->addThumbnail(solid(qRgb(0, 0, 255)), QStringLiteral("QUEUED"), 1));
    EXPECT_FALSE(cache->addPendingThumbnail({}, QStringLiteral("EMPTY"), 1));
    EXPECT_FALSE(cache->addPendingThumbnail([] { return solid(0); }, QStringLiteral(".."), 1));

    // Before the queue reaches them, a lookup makes the thumbnail itself.
    ASSERT_FALSE(QFileInfo::exists(path("PENDING")));
    EXPECT_GT(qRed(cache->thumbnailForMediaUUID(QStringLiteral("PENDING"), 1).pixel(5, 5)), 200);
    EXPECT_TRUE(cache->thumbnailForMediaUUID(QStringLiteral("FAILED"), 1).isNull());
    hold.reset();
    cache->waitForWrites();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(QFileInfo::exists(path("FAILED")));

    // Once written, each is answered from its file alone: a file deleted
    // behind the cache's back is gone from memory too.
    ASSERT_TRUE(cache->syncAddThumbnail(solid(qRgb(0, 255, 0)), QStringLiteral("SYNC"), 1));
    for (const char* id : {"PENDING", "QUEUED", "SYNC"}) {
        ASSERT_TRUE(QFileInfo::exists(path(id))) << id;
        EXPECT_EQ(cache->thumbnailForMediaUUID(QString::fromLatin1(id), 1).size(), QSize(32, 32)) << id;
        QFile::remove(path(id));
        EXPECT_TRUE(cache->thumbnailForMediaUUID(QString::fromLatin1(id), 1).isNull()) << id;
    }
}

TEST_F(desktopThumbnailCacheSync, aRemovalBeforeTheQueueReachesAPendingThumbnailLeavesNothing)
{
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    const QString id = QStringLiteral("GONE");
    std::atomic<int> made = 0;
    auto hold = holdThumbnailQueue();
    for (const int type : {0, 1}) {
        ASSERT_TRUE(cache->addPendingThumbnail(
            [&made] {
                ++made;
                return solid(qRgb(255, 0, 0));
            },
            id, type));
    }
    cache->removeThumbnailByMediaUUIDs({id});
    EXPECT_TRUE(cache->thumbnailForMediaUUID(id, 1).isNull());
    hold.reset();
    cache->waitForWrites();
    EXPECT_EQ(made, 0);
    for (const int type : {0, 1}) {
        EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, type)));
        EXPECT_TRUE(cache->thumbnailForMediaUUID(id, type).isNull());
    }
}

TEST_F(desktopThumbnailCacheSync, queuedThumbnailsWaitForTheEndOfEveryHoldButLookupsDoNot)
{
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    std::atomic<int> made = 0;
    auto first = QVThumbnailCache::holdWrites();
    auto second = QVThumbnailCache::holdWrites();
    for (const char* id : {"HELD-A", "HELD-B"}) {
        ASSERT_TRUE(cache->addPendingThumbnail(
            [&made] {
                ++made;
                return solid(qRgb(0, 0, 255));
            },
            QString::fromLatin1(id), 1));
    }
    EXPECT_FALSE(cache->thumbnailForMediaUUID(QStringLiteral("HELD-A"), 1).isNull());
    EXPECT_EQ(made, 1);
    first = {};
    EXPECT_EQ(made, 1);
    for (const char* id : {"HELD-A", "HELD-B"})
        EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QString::fromLatin1(id), 1)));

    second = {};
    cache->waitForWrites();
    EXPECT_EQ(made, 2);
    for (const char* id : {"HELD-A", "HELD-B"})
        EXPECT_TRUE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QString::fromLatin1(id), 1))) << id;
}
