// Counting gallery entries among paths the way the gallery shows them, and
// which of them are new to an album.
#include "HighlightVideoWriter.h"
#include "PCBurst.h"
#include "PCContentsArray.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A highlight video with one frame, and one without, in a folder of their own.
class PhotoCountTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        HighlightVideoWriter playable;
        playable.frame(1, "frame");
        ASSERT_TRUE(playable.write(path("QUOVA_0005.mp4")));
        ASSERT_TRUE(HighlightVideoWriter().write(path("QUOVA_0006.mp4")));
    }
    QString path(const char* name) const { return m_dir.path() + u'/' + QLatin1String(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PhotoCountTest, entriesCountAsTheGalleryShowsThem)
{
    const QString videos = m_dir.path();
    struct Case
    {
        const char* what;
        QStringList inserted;
        QStringList existed;
        qint64 inserted_;
        qint64 existed_;
    };
    const Case cases[] = {
        {"a burst inserted whole",
         {"/p/IMAG0001_BURST001.jpg", "/p/IMAG0001_BURST002_COVER.jpg", "/p/IMAG0001_BURST003.jpg"}, {}, 1, 0},
        {"one shot of a burst already there",
         {"/p/IMAG0001_BURST002.jpg"}, {"/p/IMAG0001_BURST001.jpg", "/p/IMAG0001_BURST003.jpg"}, 1, 0},
        {"a burst of one", {"/p/IMAG0002_BURST001.jpg"}, {}, 1, 0},
        {"an old-form group",
         {"/p/IMAG0003_QUOVA0001_SHOT.jpg", "/p/IMAG0003_QUOVAVIDEO.mp4", "/p/IMAG0003_QUOVA0002.jpg",
          "/p/IMAG0003_QUOVA0003.jpg"},
         {}, 1, 0},
        {"an old-form group split over two folders",
         {"/p/IMAG0003_QUOVA0001_SHOT.jpg", "/p/IMAG0003_QUOVAVIDEO.mp4", "/q/IMAG0003_QUOVA0002.jpg",
          "/q/IMAG0003_QUOVA0003.jpg", "/q/IMAG0003_QUOVA0004_SHOT.jpg", "/q/IMAG0003_QUOVAVIDEO.mp4"},
         {}, 2, 0},
        {"an old-form group without its video",
         {"/p/IMAG0004_QUOVA0001_SHOT.jpg", "/p/IMAG0004_QUOVA0002.jpg", "/p/IMAG0004_QUOVA0003.jpg"}, {}, 3, 0},
        {"a new-form pair, folders apart", {"/elsewhere/QUOVA_0005.jpg", videos + "/QUOVA_0005.mp4"}, {}, 1, 0},
        // Whichever of the pair comes first, it counts once.
        {"a new-form pair, the video first", {videos + "/QUOVA_0005.mp4", "/elsewhere/QUOVA_0005.jpg"}, {}, 1, 0},
        {"a new-form still new beside its video", {"/e/QUOVA_0005.jpg"}, {videos + "/QUOVA_0005.mp4"}, 1, 0},
        {"a new-form video without frames", {"/e/QUOVA_0006.jpg", videos + "/QUOVA_0006.mp4"}, {}, 2, 0},
        // An extension written otherwise is a plain file.
        {"a new-form name in capitals", {"/e/QUOVA_0007.JPG"}, {}, 1, 0},
        {"plain files beside existing ones", {"/p/a.jpg"}, {"/p/b.jpg", "/p/c.mp4"}, 1, 2},
        {"nothing", {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        qint64 inserted = -1;
        qint64 existed = -1;
        PCContentsArray::getPhotoCount(c.inserted, c.existed, inserted, existed);
        EXPECT_EQ(inserted, c.inserted_) << c.what;
        EXPECT_EQ(existed, c.existed_) << c.what;
        EXPECT_EQ(PCContentsArray::getPhotoCountPaths(c.inserted + c.existed), c.inserted_ + c.existed_) << c.what;
    }
}

TEST(desktopBurstName, fakeBurstsAreThoseCountedOnce)
{
    QList<std::shared_ptr<PCBurstName>> records;
    for (const quint64 count : {1, 3, 1}) {
        records.append(PCBurstName::burstNameWith(QStringLiteral("IMAG%1").arg(count), QStringLiteral("/P")));
        records.last()->setCount(count);
    }
    PCBurstName::removeFakeBurst(records);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->description(), QStringLiteral("burstName:IMAG3 count:3"));
}

namespace {

// A library of mixed entries, the same every run: bursts over two folders
// (some shots alone, some names in small letters), old-form groups with a
// video, without one or with two, shots standing in for the group before
// them, a folder whose name holds the highlight mark, new-form stills
// sharing or missing their video, and paths given twice.
QStringList mixedLibrary(const QString& videos, int count)
{
    QStringList paths;
    for (int i = 0; paths.size() < count; ++i) {
        const QString folder = i % 7 == 0 ? QStringLiteral("/x_quova/F%1").arg(i % 3) : QStringLiteral("/p/F%1").arg(i % 3);
        const QString number = QStringLiteral("%1").arg(i / 10, 4, 10, QLatin1Char('0'));
        switch (i % 10) {
        case 0:
            paths << folder + "/IMAG" + number + "_BURST001.jpg" << folder + "/imag" + number + "_burst002_cover.jpg";
            break;
        case 1:
            paths << folder + "/IMAG" + number + "_SELFIE001.jpg";
            break;
        case 2:
            paths << folder + "/IMAG" + number + "_QUOVA0001_SHOT.jpg" << folder + "/IMAG" + number + "_QUOVA0002.jpg";
            if (i % 3 != 0)
                paths << folder + "/IMAG" + number + "_QUOVAVIDEO.mp4";
            if (i % 4 == 0)
                paths << folder.toUpper() + "/IMAG" + number + "_QUOVAVIDEO.MP4";
            break;
        case 3:
            paths << folder + "/imag" + number + "_quova0003.jpg" << folder + "/IMAG" + number + "_QUOVA_SHOT.jpg";
            break;
        case 4:
            paths << QStringLiteral("/n%1/QUOVA_0005.jpg").arg(i % 5);
            if (i % 3 == 0)
                paths << videos + "/QUOVA_0005.mp4";
            break;
        case 5:
            paths << QStringLiteral("/n/quova_%1.jpg").arg(i) << videos + "/QUOVA_0006.mp4";
            break;
        case 6:
            paths << folder + "/IMAG" + number + "_BURST003.jpg";
            break;
        case 7:
            if (!paths.isEmpty())
                paths << paths.at(i % paths.size());
            break;
        default:
            paths << folder + QStringLiteral("/plain%1.jpg").arg(i);
            break;
        }
    }
    paths.resize(count);
    return paths;
}

} // namespace

// The counts of a mixed library, and the groups they report, stay what they
// have been, however the lists are split between new and existing.
TEST_F(PhotoCountTest, countsOfAMixedLibraryStayAsTheyWere)
{
    struct Case
    {
        int size;
        int insertedEvery; // every n-th path is new; the rest were there
        qint64 inserted;
        qint64 existed;
        qint64 bursts; // shots in bursts × 100000 + bursts
        qsizetype pairedShots;
        qsizetype pairedStills;
    };
    const Case cases[] = {
        {40, 1, 26, 0, 12 * 100000 + 7, 3, 3},
        {40, 3, 14, 12, 12 * 100000 + 7, 3, 3},
        {400, 2, 146, 112, 112 * 100000 + 59, 31, 26},
        {3000, 5, 495, 1434, 829 * 100000 + 443, 241, 207},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " paths, every " << c.insertedEvery << " new");
        const QStringList paths = mixedLibrary(m_dir.path(), c.size);
        QStringList inserted, existed;
        for (qsizetype i = 0; i < paths.size(); ++i)
            (i % c.insertedEvery == 0 ? inserted : existed).append(paths.at(i));
        qint64 newEntries = -1;
        qint64 oldEntries = -1;
        PCContentsArray::getPhotoCount(inserted, existed, newEntries, oldEntries);
        EXPECT_EQ(newEntries, c.inserted);
        EXPECT_EQ(oldEntries, c.existed);

        PCContentsArray::BurstNames bursts;
        QStringList quovaNames, newQuovaNames;
        EXPECT_EQ(PCContentsArray::getPhotoCountPaths(paths, bursts, quovaNames, newQuovaNames), c.inserted + c.existed);
        qint64 shotsInBursts = 0;
        for (const auto& burst : std::as_const(bursts))
            shotsInBursts += qint64(burst->count());
        EXPECT_EQ(shotsInBursts * 100000 + bursts.size(), c.bursts);
        EXPECT_EQ(quovaNames.size(), c.pairedShots);
        EXPECT_EQ(newQuovaNames.size(), c.pairedStills);
    }
}
