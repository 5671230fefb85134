// Every reader over cut and mutated copies of each kind of media file. Run
// under AddressSanitizer and UndefinedBehaviorSanitizer (build-address/) it
// is the readers' fuzzing; everywhere it checks that a damaged file gives
// the readers' nil, 0 or a logged refusal, never a half-filled record.
#include "MediaFixtures.h"

#include "OBLQuickLook.h"
#include "OBLTemporaryHome.h"
#include "PCAudioParser.h"
#include "PCImageParser.h"
#include "PCLogControl.h"
#include "PCMediaData.h"
#include "PCMediaDataItem.h"
#include "PCMovieParser.h"
#include "QVThumbnailCache.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace MediaFixtures;

namespace {

class desktopMediaMutations : public OBLHomeTest
{
protected:
    void TearDown() override
    {
        // Background thumbnail writes finish inside this case's home.
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        OBLHomeTest::TearDown();
    }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Cuts at the start, inside the headers and through the body; copies with
// bytes overwritten, bytes inserted and runs of 0xFF (large sizes and
// lengths in most box and frame headers).
QList<QByteArray> variantsOf(const QByteArray& seed)
{
    QList<QByteArray> out;
    for (const qsizetype cut : {qsizetype(0), qsizetype(1), qsizetype(8), qsizetype(64), seed.size() / 4,
                                seed.size() / 2, seed.size() * 3 / 4, seed.size() - 1})
        out.append(seed.left(cut));
    QRandomGenerator random(20261214); // the same copies on every run
    for (int i = 0; i < 24; ++i) {
        QByteArray copy = seed;
        const int edits = 1 + int(random.bounded(8));
        for (int e = 0; e < edits && !copy.isEmpty(); ++e) {
            // Most damage near the start, where the headers are.
            const qsizetype range = random.bounded(2) ? std::min<qsizetype>(copy.size(), 512) : copy.size();
            const qsizetype at = random.bounded(int(range));
            switch (random.bounded(3)) {
            case 0:
                copy[at] = char(random.bounded(256));
                break;
            case 1:
                copy.insert(at, char(random.bounded(256)));
                break;
            default:
                for (qsizetype k = at; k < std::min(copy.size(), at + 4); ++k)
                    copy[k] = char(0xff);
            }
        }
        out.append(copy);
    }
    return out;
}

void readEveryWay(const QString& path, int variant)
{
    {
        PCAudioParser audio;
        const bool opened = audio.open(path);
        const double duration = audio.getAudioDuration();
        EXPECT_GE(duration, 0);
        (void)audio.getAudioTitle();
        (void)audio.getAudioArtist();
        (void)audio.getAudioYear();
        (void)audio.getAudioTrackNumber();
        (void)audio.getAudioBitrates();
        if (!opened) {
            EXPECT_EQ(duration, 0);
            EXPECT_TRUE(audio.getAudioTitle().isNull());
        }
    }
    {
        PCMovieParser movie(path);
        const bool opened = movie.open();
        EXPECT_GE(movie.getMovieDuration(), 0);
        if (!opened) {
            EXPECT_EQ(movie.getMovieDuration(), 0);
            EXPECT_EQ(movie.getMovieRes(), QSize());
        }
        (void)movie.isAudio();
    }
    {
        PCImageParser image(path);
        const bool opened = image.open();
        (void)image.getExifOriginalDate();
        double latitude = 255;
        double longitude = 255;
        image.getLatitude(&latitude, &longitude);
        EXPECT_GE(image.getImageWidth(), 0);
        if (!opened) {
            EXPECT_EQ(image.getImageWidth(), 0);
            EXPECT_EQ(latitude, 255);
        }
        (void)image.getImageThumbnail();
    }
    const QImage thumbnail = OBLQuickLook::thumbnailOfFile(path, QSize(320, 320));
    EXPECT_LE(thumbnail.width(), 320);
    EXPECT_LE(thumbnail.height(), 320);

    const auto reader = PCMediaData::sharedPCMediaData();
    reader->clear();
    const QString id = QStringLiteral("MUT%1").arg(variant);
    reader->readMediaData(id, path);
    if (const auto record = reader->cachedRecord(path)) {
        EXPECT_EQ(record->mediaID(), id);
        EXPECT_TRUE(record->mediaClass());
        EXPECT_TRUE(record->mediaLatitude());
        if (record->mediaClass() == QStringLiteral("object.item.audioItem.musicTrack")) {
            EXPECT_GE(*record->mediaDuration(), 1000);
        }
    }
}

} // namespace

TEST_F(desktopMediaMutations, damagedFilesGiveNothingOrWholeRecords)
{
    PCLogControl::setTestLineSink([](const std::string&) {});
    const QString home = homePath();
    QImage cover = fourColours(64, 48);
    ASSERT_TRUE(saveImage(cover, home + "/cover.jpg"));
    ASSERT_TRUE(makeMp3(home + "/seed.mp3", 1.3, {"--tt", "T", "--ta", "A", "--ti", home + "/cover.jpg"}));
    ASSERT_TRUE(makeAudio(home + "/seed.m4a", Audio::m4a, 1.2));
    ASSERT_TRUE(makeAudio(home + "/seed.aac", Audio::adts, 1.2));
    ASSERT_TRUE(makeAudio(home + "/seed.wav", Audio::wav, 0.3));
    ASSERT_TRUE(makeVideo(home + "/seed.mp4", 32, 24, 6));
    ASSERT_TRUE(saveImage(fourColours(40, 30), home + "/seed.jpg"));
    ASSERT_TRUE(exiftool(home + "/seed.jpg", {"-DateTimeOriginal=2015:06:07 08:09:10", "-GPSLatitude=10",
                                              "-GPSLatitudeRef=S", "-GPSLongitude=20", "-GPSLongitudeRef=W",
                                              "-Orientation#=6"}));
    ASSERT_TRUE(saveImage(fourColours(20, 10), home + "/seed.png", "PNG"));
    QFile::copy(committed("tiny.mp3"), home + "/tiny.mp3");

    int variant = 0;
    for (const char* name : {"seed.mp3", "tiny.mp3", "seed.m4a", "seed.aac", "seed.wav", "seed.mp4", "seed.jpg",
                             "seed.png"}) {
        const QString seedPath = home + QLatin1Char('/') + QString::fromLatin1(name);
        const QByteArray seed = contents(seedPath);
        ASSERT_FALSE(seed.isEmpty()) << name;
        const QString target = home + QStringLiteral("/damaged.") + seedPath.section(QLatin1Char('.'), -1);
        for (const QByteArray& bytes : variantsOf(seed)) {
            ASSERT_TRUE(write(target, bytes));
            SCOPED_TRACE(testing::Message() << name << " variant " << variant);
            readEveryWay(target, variant++);
        }
        QFile::remove(target);
    }
    PCLogControl::setTestLineSink({});
}
