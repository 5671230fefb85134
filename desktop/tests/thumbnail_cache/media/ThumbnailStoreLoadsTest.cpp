// Loads through the real media store: songs with and without covers,
// photos, a video, IDs with no record or two, and a stored big square
// bigger than the square it would be made as.
#include "MediaFixtures.h"
#include "OBLTemporaryHome.h"
#include "QVLoadThumbnailOp.h"
#include "QVThumbnailCache.h"
#include "ThumbnailMediaSupport.h"

#include <QBuffer>
#include <QDir>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4coverart.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>

#include <gtest/gtest.h>

using namespace ThumbnailMediaSupport;

namespace {

QByteArray redJpeg()
{
    QImage red(300, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "JPEG", 90);
    return bytes;
}

bool addApic(const QString& path)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType("image/jpeg");
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    const QByteArray cover = redJpeg();
    frame->setPicture(TagLib::ByteVector(cover.constData(), unsigned(cover.size())));
    file.ID3v2Tag(true)->addFrame(frame);
    return file.save();
}

bool addCovr(const QString& path)
{
    TagLib::MP4::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    const QByteArray cover = redJpeg();
    TagLib::MP4::CoverArtList covers;
    covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG,
                                        TagLib::ByteVector(cover.constData(), unsigned(cover.size()))));
    file.tag()->setItem("covr", TagLib::MP4::Item(covers));
    return file.save();
}

bool reddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

class thumbnailStoreLoads : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        media = homePath() + QStringLiteral("/Media");
        QDir().mkpath(media);
        cache = QVThumbnailCache::sharedQVThumbnailCache();
    }
    void TearDown() override
    {
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        OBLHomeTest::TearDown();
    }
    // The picture the load of (id, type) calls back with.
    QImage loaded(const QString& id, int type)
    {
        QObject context;
        bool called = false;
        QImage picture;
        cache->queryThumbnailByMediaUUID(id, type, 0, &context, [&](const QImage& image) {
            called = true;
            picture = image;
        });
        EXPECT_TRUE(waitFor([&] { return called; }));
        return picture;
    }

    QString media;
    std::shared_ptr<QVThumbnailCache> cache;
};

} // namespace

TEST_F(thumbnailStoreLoads, eachKindOfMediaGivesItsPictureOrNone)
{
    struct Case
    {
        const char* id;
        const char* file;
        QString mediaClass;
        std::function<bool(const QString&)> make;
        bool picture;
        bool cover;
    };
    const Case cases[] = {
        {"song-apic", "apic.mp3", musicClass,
         [](const QString& p) { return MediaFixtures::makeMp3(p, 1) && addApic(p); }, true, true},
        {"song-bare", "bare.mp3", musicClass, [](const QString& p) { return MediaFixtures::makeMp3(p, 1); }, false,
         false},
        {"song-wav", "song.wav", musicClass,
         [](const QString& p) { return MediaFixtures::makeAudio(p, MediaFixtures::Audio::wav, 1); }, false, false},
        {"song-covr", "covr.m4a", musicClass,
         [](const QString& p) { return MediaFixtures::makeAudio(p, MediaFixtures::Audio::m4a, 1) && addCovr(p); },
         true, true},
        {"photo-jpeg", "photo.jpg", photoClass,
         [](const QString& p) { return MediaFixtures::saveImage(MediaFixtures::fourColours(400, 300), p); }, true,
         false},
        {"photo-png", "photo.png", photoClass,
         [](const QString& p) { return MediaFixtures::saveImage(MediaFixtures::fourColours(300, 400), p, "PNG"); },
         true, false},
        {"movie", "clip.mp4", movieClass, [](const QString& p) { return MediaFixtures::makeVideo(p, 320, 240, 10); },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString path = media + QLatin1Char('/') + QString::fromLatin1(c.file);
        ASSERT_TRUE(c.make(path));
        const QString id = QString::fromLatin1(c.id);
        ASSERT_TRUE(addRecord(id, path, c.mediaClass));
        EXPECT_EQ(QVLoadThumbnailOp::hasImage4Audio(path), c.cover);
        const QImage picture = loaded(id, 1);
        EXPECT_EQ(picture.isNull(), !c.picture);
        if (c.picture) {
            EXPECT_EQ(picture.size(), QSize(160, 160));
        }
        if (c.cover) {
            EXPECT_TRUE(reddish(picture.pixel(80, 80)));
        }
        cache->waitForWrites();
        EXPECT_EQ(cache->isThumbnailVaild(id), c.picture);
    }
    // The poster of one photo, and its preview (never enlarged).
    EXPECT_EQ(loaded(QStringLiteral("photo-jpeg"), 2).size(), QSize(240, 80));
    EXPECT_EQ(loaded(QStringLiteral("photo-jpeg"), 3).size(), QSize(400, 300));
}

TEST_F(thumbnailStoreLoads, noRecordOrTwoRecordsGiveNone)
{
    const QString first = media + QStringLiteral("/one.jpg");
    const QString second = media + QStringLiteral("/two.jpg");
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(200, 200), first));
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(200, 200), second));
    ASSERT_TRUE(addRecord(QStringLiteral("twice"), first, photoClass));
    ASSERT_TRUE(addRecord(QStringLiteral("twice"), second, photoClass));
    EXPECT_TRUE(loaded(QStringLiteral("twice"), 1).isNull());
    EXPECT_TRUE(loaded(QStringLiteral("never-recorded"), 1).isNull());
    cache->waitForWrites();
    EXPECT_FALSE(cache->isThumbnailVaild(QStringLiteral("twice")));
}

// The movie queue stores the file's thumbnail of up to 320 pixels as the
// big square: a load hands it over as stored.
TEST_F(thumbnailStoreLoads, aStoredBigSquareLoadsUnscaled)
{
    const QString id = QStringLiteral("stored-big");
    const QString path = QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(320, 240), path));
    QVLoadThumbnailOp operation(*cache, id, 1);
    operation.main();
    EXPECT_EQ(operation.img().size(), QSize(320, 240));
    EXPECT_EQ(cache->cache().objectForKey(QVThumbnailCache::thumbnailUUIDByMediaUUID(id, 1)).size(), QSize(320, 240));
    EXPECT_EQ(cache->queryThumbnailByMediaUUID(id, 1, 0, nullptr, {}).size(), QSize(320, 240));
}
