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
