// The metadata readers over files made by lame, libavcodec, Qt and exiftool:
// the parsers' values and fall-backs, the AAC file type, and the records the
// metadata reader stores.
#include "MediaFixtures.h"

#include "OBLTemporaryHome.h"
#include "PCAudioParser.h"
#include "PCImageParser.h"
#include "PCLogControl.h"
#include "PCMediaData.h"
#include "PCMediaDataItem.h"
#include "PCMediaFile.h"
#include "PCMovieParser.h"
#include "QVThumbnailCache.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <typeinfo>

using namespace MediaFixtures;

namespace {

class MediaTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // With TZ unset, glibc's tzset() frees and copies its zone text at
        // every local-time conversion, under a lock of its own the thread
        // sanitizer cannot see; the same zone named keeps it to reads.
        m_savedTz = qgetenv("TZ");
        if (m_savedTz.isEmpty())
            qputenv("TZ", ":/etc/localtime");
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(m_logMutex);
            m_log.append(QString::fromStdString(line));
        });
    }
    void TearDown() override
    {
        PCLogControl::setTestLineSink({});
        // Background thumbnail writes finish inside this case's home.
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        if (m_savedTz.isEmpty())
            qunsetenv("TZ");
        OBLHomeTest::TearDown();
    }

    QString file(const QString& name) const { return homePath() + QLatin1Char('/') + name; }
    bool logged(const QString& line)
    {
        const std::scoped_lock lock(m_logMutex);
        return m_log.contains(line);
    }
    std::shared_ptr<PCMediaDataItem> read(const QString& id, const QString& path)
    {
        const auto reader = PCMediaData::sharedPCMediaData();
        reader->readMediaData(id, path);
        return reader->cachedRecord(path);
    }

    std::mutex m_logMutex;
    QStringList m_log;
    QByteArray m_savedTz;
};

using desktopMediaAudioParser = MediaTest;
using desktopMediaImageParser = MediaTest;
using desktopMediaMovieParser = MediaTest;
using desktopMediaData = MediaTest;

} // namespace

TEST_F(desktopMediaAudioParser, aacNamesInAnyCaseOpenAsAACWithWholeSecondsAndNoTag)
{
    ASSERT_TRUE(makeAudio(file("tone.aac"), Audio::adts, 3.9));
    QFile::copy(file("tone.aac"), file("tone.AAC"));
    QFile::copy(file("tone.aac"), file("tone.Aac"));
    for (const char* name : {"tone.aac", "tone.AAC", "tone.Aac"}) {
        PCAudioParser parser;
        ASSERT_TRUE(parser.open(file(name))) << name;
        EXPECT_EQ(parser.getAudioDuration(), 3000) << name;
        EXPECT_TRUE(parser.getAudioTitle().isNull());
        EXPECT_EQ(parser.getAudioArtist(), QStringLiteral("Unknown Artist"));
        EXPECT_EQ(parser.getAudioAlbum(), QStringLiteral("Unknown Album"));
        EXPECT_EQ(parser.getAudioGenre(), QStringLiteral("Unknown Genre"));
        EXPECT_EQ(parser.getAudioYear(), QStringLiteral("Unknown"));
        EXPECT_EQ(parser.getAudioTrackNumber(), 0xFFFFFFFFu);
        EXPECT_EQ(parser.getAudioBitrates(), 0);
    }
    // Tags cannot go into a raw AAC file: the save fails and leaves it alone.
    const QByteArray before = [&] { QFile f(file("tone.aac")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    {
        PCAudioParser parser;
        ASSERT_TRUE(parser.open(file("tone.aac")));
        parser.setAudioTitle(QStringLiteral("x"));
        EXPECT_FALSE(parser.save());
    }
    QFile after(file("tone.aac"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(desktopMediaAudioParser, aDoubleExtensionIsReadByItsLastOneAndNoExtensionIsLeftToTagLib)
{
    ASSERT_TRUE(makeMp3(file("x.aac.mp3"), 2.5, {"--tt", "Twice"}));
    {
        PCAudioParser parser;
        ASSERT_TRUE(parser.open(file("x.aac.mp3")));
        EXPECT_EQ(parser.getAudioTitle(), QStringLiteral("Twice"));
        EXPECT_EQ(parser.getAudioSampleRate(), 44100);
        EXPECT_EQ(parser.getAudioDuration(), 2000);
    }
    // TagLib recognises a name without extension by its content.
    QFile::copy(file("x.aac.mp3"), file("noextension"));
    PCAudioParser parser;
    ASSERT_TRUE(parser.open(file("noextension")));
    EXPECT_EQ(parser.getAudioTitle(), QStringLiteral("Twice"));
}

TEST_F(desktopMediaAudioParser, untaggedAndTaggedSongs)
{
    ASSERT_TRUE(makeMp3(file("plain.mp3"), 1.2));
    ASSERT_TRUE(makeMp3(file("tagged.mp3"), 3.5,
                        {"--tt", "Título", "--ta", "Artist", "--tl", "Album", "--ty", "1999", "--tn", "7", "--tg", "Rock"}));
    {
        PCAudioParser parser;
        ASSERT_TRUE(parser.open(file("plain.mp3")));
        EXPECT_TRUE(parser.getAudioTitle().isNull());
        EXPECT_EQ(parser.getAudioArtist(), QStringLiteral("Unknown Artist"));
        EXPECT_EQ(parser.getAudioAlbum(), QStringLiteral("Unknown Album"));
        EXPECT_EQ(parser.getAudioGenre(), QStringLiteral("Unknown Genre"));
        EXPECT_EQ(parser.getAudioYear(), QStringLiteral("Unknown"));
        EXPECT_EQ(parser.getAudioTrackNumber(), 0xFFFFFFFFu);
        EXPECT_EQ(parser.getAudioDuration(), 1000);
        EXPECT_NEAR(parser.getAudioBitrates(), 64, 2);
    }
    {
        PCAudioParser parser;
        ASSERT_TRUE(parser.open(file("tagged.mp3")));
        EXPECT_EQ(parser.getAudioTitle(), QStringLiteral("Título"));
        EXPECT_EQ(parser.getAudioArtist(), QStringLiteral("Artist"));
        EXPECT_EQ(parser.getAudioAlbum(), QStringLiteral("Album"));
        EXPECT_EQ(parser.getAudioGenre(), QStringLiteral("Rock"));
        EXPECT_EQ(parser.getAudioYear(), QStringLiteral("1999"));
        EXPECT_EQ(parser.getAudioTrackNumber(), 7u);
        EXPECT_EQ(parser.getAudioDuration(), 3000);
        // Tags written through the parser come back.
        parser.setAudioTitle(QStringLiteral("Nuevo"));
        parser.setAudioTrackNumber(9);
        EXPECT_TRUE(parser.save());
    }
    PCAudioParser parser;
    ASSERT_TRUE(parser.open(file("tagged.mp3")));
    EXPECT_EQ(parser.getAudioTitle(), QStringLiteral("Nuevo"));
    EXPECT_EQ(parser.getAudioTrackNumber(), 9u);
}

// The parser reads a song through a stream of its own that keeps the file's
// head: whatever the layout (a tag that ends past the head, tags at both
// ends, the index before or after the media data), it reads what TagLib
// reads from the file by its name.
TEST_F(desktopMediaAudioParser, aSongReadsAsTagLibReadsItByName)
{
    // A cover of noise, too big for the head, so the tag runs past it.
    QImage noise(320, 320, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate());
    ASSERT_TRUE(noise.save(file("cover.jpg"), "JPEG", 100));
    ASSERT_GT(QFileInfo(file("cover.jpg")).size(), 96 * 1024);
    const QStringList tags{"--tt", "Título", "--ta", "Artist", "--tl", "Album", "--ty", "2001", "--tn", "3", "--tg", "Jazz"};
    const struct
    {
        const char* name;
        std::function<bool(const QString&)> make;
    } songs[] = {
        {"short.mp3", [&](const QString& path) { return makeMp3(path, 1.2, tags); }},
        // Tags at both ends.
        {"long.mp3", [&](const QString& path) { return makeMp3(path, 14, tags + QStringList{"--add-id3v2"}); }},
        {"id3v1-only.mp3", [&](const QString& path) { return makeMp3(path, 3, tags + QStringList{"--id3v1-only"}); }},
        {"cover.mp3", [&](const QString& path) { return makeMp3(path, 2, tags + QStringList{"--ti", file("cover.jpg")}); }},
        {"plain.m4a", [](const QString& path) { return makeAudio(path, Audio::m4a, 3); }},
        {"plain.wav", [](const QString& path) { return makeAudio(path, Audio::wav, 2); }},
        {"read-only.mp3",
         [&](const QString& path) {
             return makeMp3(path, 2, tags) && QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
         }},
    };
    for (const auto& song : songs) {
        SCOPED_TRACE(song.name);
        const QString path = file(QLatin1String(song.name));
        ASSERT_TRUE(song.make(path));
        const TagLib::FileRef byName(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
        ASSERT_FALSE(byName.isNull());
        PCAudioParser parser;
        ASSERT_TRUE(parser.open(path));
        ASSERT_NE(parser.audioFile(), nullptr);
        EXPECT_EQ(typeid(*parser.audioFile()), typeid(*byName.file()));
        EXPECT_EQ(parser.audioFile()->readOnly(), byName.file()->readOnly());
        const TagLib::Tag* tag = byName.tag();
        const auto text = [](const TagLib::String& value) { return QString::fromStdString(value.to8Bit(true)); };
        EXPECT_EQ(parser.getAudioTitle(), tag->title().isEmpty() ? QString() : text(tag->title()));
        if (!tag->artist().isEmpty()) {
            EXPECT_EQ(parser.getAudioArtist(), text(tag->artist()));
        }
        if (!tag->album().isEmpty()) {
            EXPECT_EQ(parser.getAudioAlbum(), text(tag->album()));
        }
        if (!tag->genre().isEmpty()) {
            EXPECT_EQ(parser.getAudioGenre(), text(tag->genre()));
        }
        if (tag->track() != 0) {
            EXPECT_EQ(parser.getAudioTrackNumber(), tag->track());
        }
        const TagLib::AudioProperties* audio = byName.audioProperties();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(parser.getAudioDuration(), audio->length() * 1000.0);
        EXPECT_EQ(parser.getAudioBitrates(), audio->bitrate());
        EXPECT_EQ(parser.getAudioSampleRate(), audio->sampleRate());
    }
    // Of the tagged songs, the values are the ones written.
    PCAudioParser parser;
    ASSERT_TRUE(parser.open(file("cover.mp3")));
    EXPECT_EQ(parser.getAudioTitle(), QStringLiteral("Título"));
    EXPECT_EQ(parser.getAudioGenre(), QStringLiteral("Jazz"));
    EXPECT_EQ(parser.getAudioTrackNumber(), 3u);
}

TEST_F(desktopMediaAudioParser, twoThreadsTakeTurnsAndASecondParserOnOneThreadIsRefused)
{
    ASSERT_TRUE(makeMp3(file("a.mp3"), 1.2));
    std::atomic<bool> secondMade = false;
    std::thread other;
    {
        PCAudioParser first;
        ASSERT_TRUE(first.isAdmitted());
        other = std::thread([&] {
            PCAudioParser second;
            secondMade = true;
            EXPECT_TRUE(second.isAdmitted());
            EXPECT_TRUE(second.open(file("a.mp3")));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(secondMade);
        {
            PCAudioParser again;
            EXPECT_FALSE(again.isAdmitted());
            EXPECT_FALSE(again.open(file("a.mp3")));
        }
        EXPECT_TRUE(logged(QStringLiteral("PCAudioParser refused: this thread holds an audio parser already")));
        EXPECT_TRUE(first.open(file("a.mp3")));
    }
    other.join();
    EXPECT_TRUE(secondMade);
    PCAudioParser afterwards;
    EXPECT_TRUE(afterwards.isAdmitted());
}

TEST_F(desktopMediaMovieParser, durationSizeAndFailures)
{
    ASSERT_TRUE(makeVideo(file("clip.mp4"), 64, 48, 25));
    ASSERT_TRUE(makeVideo(file("wide.mp4"), 64, 48, 5, 2, 1));
    {
        PCMovieParser movie(file("clip.mp4"));
        EXPECT_EQ(movie.getMovieDuration(), 0);
        EXPECT_TRUE(movie.isAudio());
        ASSERT_TRUE(movie.open());
        EXPECT_NEAR(movie.getMovieDuration(), 2.5, 0.15);
        EXPECT_EQ(movie.getMovieRes(), QSize(64, 48));
        EXPECT_FALSE(movie.isAudio());
    }
    PCMovieParser wide(file("wide.mp4"));
    ASSERT_TRUE(wide.open());
    EXPECT_EQ(wide.getMovieRes(), QSize(128, 48));

    ASSERT_TRUE(makeAudio(file("tone.wav"), Audio::wav, 1.0));
    PCMovieParser sound(file("tone.wav"));
    ASSERT_TRUE(sound.open());
    EXPECT_TRUE(sound.isAudio());

    QFile junk(file("junk.mp4"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'z'));
    junk.close();
    PCMovieParser broken(file("junk.mp4"));
    EXPECT_FALSE(broken.open());
    EXPECT_TRUE(logged(QStringLiteral("MovieParser QT canInitWithFile:%1 return NO").arg(file("junk.mp4"))));
    PCMovieParser missing(file("missing.mp4"));
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(missing.getMovieRes(), QSize());
}

TEST_F(desktopMediaImageParser, sizeDatesAndPositions)
{
    ASSERT_TRUE(saveImage(fourColours(40, 30), file("exif.jpg")));
    ASSERT_TRUE(exiftool(file("exif.jpg"), {"-DateTimeOriginal=2015:06:07 08:09:10", "-ModifyDate=2014:03:01 10:20:30",
                                            "-GPSLatitude=10.5", "-GPSLatitudeRef=S", "-GPSLongitude=20.25",
                                            "-GPSLongitudeRef=W"}));
    ASSERT_TRUE(saveImage(fourColours(30, 40), file("tiff.jpg")));
    ASSERT_TRUE(exiftool(file("tiff.jpg"), {"-ModifyDate=2014:03:01 10:20:30", "-GPSLatitude=1", "-GPSLongitude=2",
                                            "-GPSLongitudeRef=E"}));
    ASSERT_TRUE(saveImage(fourColours(8, 8), file("plain.png"), "PNG"));

    PCImageParser exif(file("exif.jpg"));
    EXPECT_EQ(exif.getImageWidth(), 0);
    ASSERT_TRUE(exif.open());
    EXPECT_EQ(exif.getImageWidth(), 40);
    EXPECT_EQ(exif.getImageHeight(), 30);
    EXPECT_EQ(exif.getExifOriginalDate(), QDateTime(QDate(2015, 6, 7), QTime(8, 9, 10)));
    double latitude = 255;
    double longitude = 255;
    exif.getLatitude(&latitude, &longitude);
    EXPECT_DOUBLE_EQ(latitude, -10.5);
    EXPECT_DOUBLE_EQ(longitude, -20.25);

    // No original date: the TIFF date; a missing latitude reference writes
    // neither coordinate.
    PCImageParser tiff(file("tiff.jpg"));
    ASSERT_TRUE(tiff.open());
    EXPECT_EQ(tiff.getExifOriginalDate(), QDateTime(QDate(2014, 3, 1), QTime(10, 20, 30)));
    latitude = longitude = 255;
    tiff.getLatitude(&latitude, &longitude);
    EXPECT_EQ(latitude, 255);
    EXPECT_EQ(longitude, 255);

    // An EXIF block longer than the first reads of the head, behind another
    // segment: the frame and the block are found all the same.
    ASSERT_TRUE(saveImage(fourColours(50, 20), file("long.jpg")));
    ASSERT_TRUE(exiftool(file("long.jpg"), {"-DateTimeOriginal=2015:06:07 08:09:10", "-GPSLatitude=1",
                                            "-GPSLatitudeRef=N", "-GPSLongitude=2", "-GPSLongitudeRef=E",
                                            "-UserComment=" + QString(60000, QLatin1Char('x'))}));
    ASSERT_GT(QFileInfo(file("long.jpg")).size(), 60000);
    PCImageParser longHead(file("long.jpg"));
    ASSERT_TRUE(longHead.open());
    EXPECT_EQ(longHead.getImageWidth(), 50);
    EXPECT_EQ(longHead.getImageHeight(), 20);
    EXPECT_EQ(longHead.getExifOriginalDate(), QDateTime(QDate(2015, 6, 7), QTime(8, 9, 10)));
    latitude = longitude = 255;
    longHead.getLatitude(&latitude, &longitude);
    EXPECT_DOUBLE_EQ(latitude, 1);
    EXPECT_DOUBLE_EQ(longitude, 2);
    latitude = longitude = 255;

    PCImageParser plain(file("plain.png"));
    ASSERT_TRUE(plain.open());
    EXPECT_FALSE(plain.getExifOriginalDate().isValid());
    plain.getLatitude(&latitude, &longitude);
    EXPECT_EQ(latitude, 255);
    EXPECT_EQ(plain.getImageThumbnail().size(), QSize(8, 8));

    PCImageParser missing(file("missing.jpg"));
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(missing.getImageThumbnail().isNull());
}

TEST_F(desktopMediaImageParser, theTIFFDateIsLocalTime)
{
    // Qt reads TZ again at each conversion.
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    ASSERT_TRUE(saveImage(fourColours(8, 8), file("t.jpg")));
    ASSERT_TRUE(exiftool(file("t.jpg"), {"-ModifyDate=2014:03:01 10:20:30"}));
    PCImageParser parser(file("t.jpg"));
    ASSERT_TRUE(parser.open());
    EXPECT_EQ(parser.getExifOriginalDate().toUTC(), QDateTime(QDate(2014, 3, 1), QTime(1, 20, 30), Qt::UTC));
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
}

TEST_F(desktopMediaData, songRecords)
{
    QImage cover = fourColours(300, 200);
    ASSERT_TRUE(saveImage(cover, file("cover.jpg")));
    ASSERT_TRUE(makeMp3(file("covered.mp3"), 2.2, {"--tt", "With Cover", "--tn", "3", "--ti", file("cover.jpg")}));
    ASSERT_TRUE(makeMp3(file("Plain Song.mp3"), 1.5));
    ASSERT_TRUE(makeAudio(file("tone.aac"), Audio::adts, 3.9));
    ASSERT_TRUE(makeAudio(file("tone.m4a"), Audio::m4a, 2.3));
    const QDateTime modified(QDate(2020, 5, 6), QTime(7, 8, 9));
    ASSERT_TRUE(setModified(file("covered.mp3"), modified));

    const auto covered = read(QStringLiteral("ID-COVER"), file("covered.mp3"));
    ASSERT_TRUE(covered);
    EXPECT_EQ(covered->mediaName(), QStringLiteral("With Cover"));
    EXPECT_EQ(covered->mediaPath(), file("covered.mp3"));
    EXPECT_EQ(covered->mediaClass(), QStringLiteral("object.item.audioItem.musicTrack"));
    EXPECT_EQ(covered->mediaDuration(), 2000.0);
    EXPECT_EQ(covered->mediaTrackNumber(), 3);
    EXPECT_EQ(covered->mediaSample(), 44100);
    EXPECT_NEAR(*covered->mediaBitrate(), 64, 2);
    EXPECT_EQ(covered->mediaRes(), QString());
    EXPECT_EQ(covered->mediaThumbnail(), 1);
    EXPECT_EQ(covered->mediaLatitude(), QStringLiteral("255.000000"));
    EXPECT_EQ(covered->mediaLongitude(), QStringLiteral("255.000000"));
    EXPECT_EQ(covered->mediaDate(), modified);
    EXPECT_EQ(covered->mediaOriginalDate(), modified);
    EXPECT_EQ(covered->mediaMonthYearDate(), PCMediaData::mediaMonthYearDate(modified));
    EXPECT_EQ(covered->mediaSize(), QFileInfo(file("covered.mp3")).size());
    EXPECT_EQ(covered->mediaRating(), 0);
    EXPECT_EQ(covered->mediaCityAndCountry(), QString());
    EXPECT_FALSE(covered->mediaType());
    EXPECT_FALSE(covered->mediaParentID());
    const QImage thumbnail(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("ID-COVER"), 1));
    EXPECT_EQ(thumbnail.size(), QSize(160, 160));

    // No tag: placeholders, -1 track, the name without its extension; no
    // cover art and no thumbnail file gives 0, an existing file gives 1.
    const auto plain = read(QStringLiteral("ID-PLAIN"), file("Plain Song.mp3"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->mediaName(), QStringLiteral("Plain Song"));
    EXPECT_EQ(plain->mediaTrackNumber(), -1);
    EXPECT_EQ(plain->mediaReleaseDate(), QStringLiteral("Unknown"));
    EXPECT_EQ(plain->mediaArtist(), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(plain->mediaThumbnail(), 0);
    ASSERT_TRUE(QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(cover, QStringLiteral("ID-PLAIN"), 1));
    EXPECT_EQ(read(QStringLiteral("ID-PLAIN"), file("Plain Song.mp3"))->mediaThumbnail(), 1);

    const auto aac = read(QStringLiteral("ID-AAC"), file("tone.aac"));
    ASSERT_TRUE(aac);
    EXPECT_EQ(aac->mediaDuration(), 3000.0);
    EXPECT_EQ(aac->mediaName(), QStringLiteral("tone"));
    EXPECT_EQ(aac->mediaTrackNumber(), -1);
    EXPECT_EQ(aac->mediaProtocol(), QString());

    const auto m4a = read(QStringLiteral("ID-M4A"), file("tone.m4a"));
    ASSERT_TRUE(m4a);
    EXPECT_EQ(m4a->mediaDuration(), 2000.0);
    EXPECT_EQ(m4a->mediaThumbnail(), 0);
}

TEST_F(desktopMediaData, refusedFilesStoreNothingAndSayWhy)
{
    QFile empty(file("silent.mp3"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write(QByteArray(512, '\0'));
    empty.close();
    QFile::copy(file("silent.mp3"), file("noise.aac"));
    QFile::copy(file("silent.mp3"), file("notes.txt"));
    QFile::copy(file("silent.mp3"), file("data.xyz"));
    QFile::copy(file("silent.mp3"), file("broken.jpg"));
    struct Case
    {
        const char* name;
        QString line;
    } cases[] = {
        {"silent.mp3", QStringLiteral("readMediaData failed:%1 with zero duration")},
        {"noise.aac", QStringLiteral("readMediaData failed:%1 with zero duration")},
        {"notes.txt", QStringLiteral("readMediaData file:%1 invalid mediaclass:object.item.")},
        {"data.xyz", QStringLiteral("readMediaData file:%1 get mimeType failed")},
        {"broken.jpg", QStringLiteral("readMediaData failed:%1 image parser failed")},
        {"gone.mp3", QStringLiteral("readMediaData attributesOfItemAtPath:%1 error:No such file or directory")},
    };
    for (const Case& c : cases) {
        const QString path = file(c.name);
        EXPECT_FALSE(read(QStringLiteral("ID"), path)) << c.name;
        EXPECT_TRUE(logged(c.line.arg(path))) << qPrintable(c.line.arg(path));
        EXPECT_TRUE(logged(QStringLiteral("readMediaData:%1").arg(path)));
        auto record = std::make_shared<PCMediaFile>();
        record->setMediaID(QStringLiteral("ID"));
        record->setMediaPath(path);
        EXPECT_FALSE(PCMediaData::sharedPCMediaData()->getMediaData(record)) << c.name;
    }
}

// Musepack streams (which TagLib finds by their content whatever the name)
// whose first packet claims a size that leaves its data 2^64 - 3, 2^64 - 1
// or 2^63 bytes long, in files of 219 bytes and more; the first made the
// program die at every start of the library scan.
TEST_F(desktopMediaData, songsThatNameBytesBeyondAnyFileAreRefusedAndTheNextSongIsRead)
{
    const auto musepack = [](const QByteArray& size, qsizetype length) {
        QByteArray bytes = QByteArrayLiteral("MPCKSH") + size;
        for (qsizetype i = bytes.size(); i < length; ++i)
            bytes.append(char(i % 251 % 0x7F));
        return bytes;
    };
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"wrapped.m4a", musepack(QByteArray(1, '\0'), 219)},
        {"largest.m4a", musepack(QByteArray(1, '\x02'), 219)},
        // 2^63 + 12 in ten 7-bit groups.
        {"half.m4a", musepack(QByteArray("\x81\x80\x80\x80\x80\x80\x80\x80\x80\x0C", 10), 100000)},
    };
    ASSERT_TRUE(makeAudio(file("tone.m4a"), Audio::m4a, 2.3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QLatin1String(c.name));
        QFile song(path);
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
        ASSERT_EQ(song.write(c.bytes), c.bytes.size());
        song.close();
        {
            PCAudioParser parser;
            EXPECT_FALSE(parser.open(path));
            EXPECT_FALSE(parser.audioFile());
        }
        EXPECT_TRUE(logged(QStringLiteral("PCAudioParser open: %1 names lengths or positions beyond any file; not read").arg(path)));
        EXPECT_FALSE(read(QStringLiteral("ID-HOSTILE"), path));
        EXPECT_TRUE(logged(QStringLiteral("readMediaData failed:%1 with zero duration").arg(path)));
        const auto next = read(QStringLiteral("ID-NEXT"), file("tone.m4a"));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->mediaDuration(), 2000.0);
    }
}

TEST_F(desktopMediaData, videoRecords)
{
    ASSERT_TRUE(makeVideo(file("Clip One.mp4"), 64, 48, 20));
    const auto video = read(QStringLiteral("VID1"), file("Clip One.mp4"));
    ASSERT_TRUE(video);
    EXPECT_NEAR(*video->mediaDuration(), 2.0, 0.15);
    EXPECT_EQ(video->mediaRes(), QStringLiteral("64x48"));
    EXPECT_EQ(video->mediaThumbnail(), 1);
    EXPECT_EQ(video->mediaGalleryType(), 1);
    EXPECT_EQ(video->mediaName(), QStringLiteral("Clip One.mp4"));
    EXPECT_EQ(video->mediaTrackNumber(), 0);
    EXPECT_EQ(video->mediaAlbum(), QString());
    EXPECT_EQ(video->mediaLatitude(), QStringLiteral("255.000000"));
    EXPECT_EQ(QImage(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("VID1"), 1)).size(), QSize(160, 160));


    // A video that does not open is still a record, without size or thumbnail.
    QFile junk(file("junk.3gp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(100, 'j'));
    junk.close();
    const auto broken = read(QStringLiteral("VID3"), file("junk.3gp"));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->mediaDuration(), 0.0);
    EXPECT_EQ(broken->mediaRes(), QString());
    EXPECT_EQ(broken->mediaThumbnail(), 0);
}

TEST_F(desktopMediaData, pictureRecords)
{
    const QDateTime exifDate(QDate(2016, 4, 10), QTime(12, 0, 0));
    struct Case
    {
        const char* name;
        QDateTime modified;
        bool exifTaken;
    } cases[] = {
        {"day.jpg", exifDate.addDays(1), false},
        {"dayAndSecond.jpg", exifDate.addDays(1).addSecs(1), true},
        {"hour.jpg", exifDate.addSecs(3600), false},
        {"before.jpg", exifDate.addDays(-1).addSecs(-1), true},
        {"month.jpg", exifDate.addMonths(1), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(saveImage(fourColours(200, 100), file(c.name)));
        ASSERT_TRUE(exiftool(file(c.name), {"-DateTimeOriginal=2016:04:10 12:00:00", "-GPSLatitude=10",
                                            "-GPSLatitudeRef=S", "-GPSLongitude=3", "-GPSLongitudeRef=E"}));
        ASSERT_TRUE(setModified(file(c.name), c.modified));
        const auto picture = read(QString::fromLatin1(c.name), file(c.name));
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->mediaOriginalDate(), c.exifTaken ? exifDate : c.modified) << c.name;
        EXPECT_EQ(picture->mediaDate(), c.modified);
        EXPECT_EQ(picture->mediaRes(), QStringLiteral("200x100"));
        EXPECT_EQ(picture->mediaLatitude(), QStringLiteral("-10.000000"));
        EXPECT_EQ(picture->mediaLongitude(), QStringLiteral("3.000000"));
        EXPECT_EQ(picture->mediaName(), QString::fromLatin1(c.name));
        EXPECT_FALSE(picture->mediaThumbnail());
        EXPECT_FALSE(picture->mediaArtist());
        EXPECT_FALSE(picture->mediaDuration());
        EXPECT_EQ(picture->mediaAlbum(), QString());
    }
    ASSERT_TRUE(saveImage(fourColours(100, 100), file("plain.png"), "PNG"));
    const auto plain = read(QStringLiteral("PNG1"), file("plain.png"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->mediaLatitude(), QStringLiteral("255.000000"));
    EXPECT_EQ(plain->mediaLongitude(), QStringLiteral("255.000000"));
    // The thumbnail covers 160 × 160 from the middle: red on the left, green
    // on the right of the upper half.
    // The cache holds it at once; its file follows in the background.
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    const QImage thumbnail = cache->thumbnailForMediaUUID(QStringLiteral("PNG1"), 1);
    ASSERT_EQ(thumbnail.size(), QSize(160, 160));
    cache->waitForWrites();
    EXPECT_EQ(QImage(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("PNG1"), 1)).size(), QSize(160, 160));
    EXPECT_GT(qRed(thumbnail.pixel(20, 20)), 200);
    EXPECT_GT(qGreen(thumbnail.pixel(140, 20)), 200);
    EXPECT_GT(qBlue(thumbnail.pixel(20, 140)), 200);
}

TEST_F(desktopMediaData, theMonthTextFollowsTheMonthTheYearAndTheLocale)
{
    const QLocale before;
    const QDateTime dates[] = {QDateTime(QDate(2024, 1, 31), QTime(23, 0)), QDateTime(QDate(2024, 2, 1), QTime(0, 0)),
                               QDateTime(QDate(2024, 2, 15), QTime(12, 0)), QDateTime(QDate(2023, 2, 15), QTime(12, 0)),
                               QDateTime()};
    for (const char* name : {"en_US", "fr_FR", "de_DE", "en_US"}) {
        QLocale::setDefault(QLocale(QLatin1String(name)));
        for (const QDateTime& date : dates)
            EXPECT_EQ(PCMediaData::mediaMonthYearDate(date), QLocale().toString(date, QStringLiteral("MMMM, yyyy")))
                << name << " " << qPrintable(date.toString(Qt::ISODate));
    }
    QLocale::setDefault(before);
}

TEST_F(desktopMediaData, picturesAskForThumbnailsNearTheirFinalSize)
{
    const struct
    {
        QSize pixels;
        QSize request;
    } cases[] = {
        {{2000, 1000}, {320, 160}}, {{1000, 2000}, {160, 320}}, {{1000, 1000}, {1000, 1000}},
        {{1001, 1000}, {160, 160}}, {{0, 10}, {}},              {{10, 0}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCMediaData::thumbnailRequestSize(c.pixels), c.request) << c.pixels.width() << "x" << c.pixels.height();
    // Small pictures: Qt scales large ones on a thread pool of its own, whose
    // hand-overs the thread sanitizer cannot see.
    for (const QSize size : {QSize(400, 200), QSize(200, 400), QSize(250, 250)}) {
        const QString name = QStringLiteral("p%1x%2.jpg").arg(size.width()).arg(size.height());
        ASSERT_TRUE(saveImage(fourColours(size.width(), size.height()), file(name)));
        ASSERT_TRUE(read(name, file(name)));
        EXPECT_EQ(QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(name, 1).size(), QSize(160, 160));
    }
}

TEST_F(desktopMediaData, theTwentySecondReadEmptiesTheCacheAndGetMediaDataKeepsTheCallersFields)
{
    const auto reader = PCMediaData::sharedPCMediaData();
    ASSERT_TRUE(saveImage(fourColours(16, 16), file("0.png"), "PNG"));
    for (int i = 1; i < 22; ++i)
        QFile::copy(file("0.png"), file(QStringLiteral("%1.png").arg(i)));
    for (int i = 0; i < 21; ++i)
        reader->readMediaData(QStringLiteral("IMG%1").arg(i), file(QStringLiteral("%1.png").arg(i)));
    EXPECT_EQ(reader->cachedRecordCount(), 21);
    reader->readMediaData(QStringLiteral("IMG21"), file(QStringLiteral("21.png")));
    EXPECT_EQ(reader->cachedRecordCount(), 1);
    reader->clear();
    EXPECT_EQ(reader->cachedRecordCount(), 0);

    auto record = std::make_shared<PCMediaFile>();
    record->setMediaID(QStringLiteral("IMG5"));
    record->setMediaPath(file(QStringLiteral("5.png")));
    record->setMediaType(2);
    record->setMediaParentID(QStringLiteral("PARENT"));
    record->setMediaRootID(QStringLiteral("ROOT"));
    record->setMediaThumbnail(7);
    const auto filled = reader->getMediaData(record);
    ASSERT_EQ(filled, record);
    EXPECT_EQ(record->mediaType(), 2);
    EXPECT_EQ(record->mediaParentID(), QStringLiteral("PARENT"));
    EXPECT_EQ(record->mediaRootID(), QStringLiteral("ROOT"));
    EXPECT_EQ(record->mediaThumbnail(), 7); // pictures leave it unset
    EXPECT_EQ(record->mediaRes(), QStringLiteral("16x16"));
    EXPECT_EQ(record->mediaPath(), file(QStringLiteral("5.png")));
    EXPECT_TRUE(reader->cachedRecord(file(QStringLiteral("5.PNG"))));
}

TEST_F(desktopMediaData, readsOnFourThreadsAtOnce)
{
    ASSERT_TRUE(makeMp3(file("s.mp3"), 1.2, {"--tt", "S"}));
    ASSERT_TRUE(saveImage(fourColours(64, 32), file("p.jpg")));
    ASSERT_TRUE(makeVideo(file("v.mp4"), 32, 24, 3));
    const QString sources[] = {file("s.mp3"), file("p.jpg"), file("v.mp4")};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; i < 6; ++i) {
                const QString& source = sources[(t + i) % 3];
                const QString copy = file(QStringLiteral("t%1_%2.%3").arg(t).arg(i).arg(QFileInfo(source).suffix()));
                QFile::copy(source, copy);
                auto record = std::make_shared<PCMediaFile>();
                record->setMediaID(QStringLiteral("T%1-%2").arg(t).arg(i));
                record->setMediaPath(copy);
                // Another thread may empty the cache between the read and the
                // look-up; a record that comes back is whole.
                if (const auto filled = PCMediaData::sharedPCMediaData()->getMediaData(record)) {
                    EXPECT_TRUE(filled->mediaClass());
                    EXPECT_TRUE(filled->mediaOriginalDate());
                }
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
}

TEST_F(desktopMediaData, aCamerasOwnThumbnailIsTakenUprightAndOtherPicturesAreDecoded)
{
    // Each picture is 400 × 300 turned a quarter clockwise by its orientation.
    // The source the thumbnail must come from shows the four colours, the
    // other a flat grey.
    QImage grey(400, 300, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(saveImage(fourColours(160, 120), file("camera.thumb")));
    ASSERT_TRUE(saveImage(grey.scaled(160, 160), file("square.thumb")));
    ASSERT_TRUE(saveImage(grey.scaled(80, 60), file("small.thumb")));
    const struct
    {
        const char* name;
        const char* thumbnail;
        QSize exifThumbnail; // as the parser gives it, upright
        bool fromExif;
    } cases[] = {
        {"camera.jpg", "camera.thumb", {120, 160}, true},
        {"none.jpg", nullptr, {0, 0}, false},
        {"letterboxed.jpg", "square.thumb", {0, 0}, false},
        {"small.jpg", "small.thumb", {60, 80}, false}, // smaller than the box
    };
    // The reads leave their thumbnails pending on the held queue: a lookup
    // right after a read makes them.
    auto hold = holdThumbnailQueue();
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(saveImage(c.fromExif ? grey : fourColours(400, 300), file(name)));
        QStringList tags = {"-Orientation#=6"};
        if (c.thumbnail)
            tags.append(QStringLiteral("-ThumbnailImage<=") + file(QString::fromLatin1(c.thumbnail)));
        ASSERT_TRUE(exiftool(file(name), tags));

        PCImageParser parser(file(name));
        ASSERT_TRUE(parser.open());
        EXPECT_EQ(parser.getExifThumbnail().size(), c.exifThumbnail) << c.name;

        const auto picture = read(name, file(name));
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->mediaRes(), QStringLiteral("400x300"));
        EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(name, 1))) << c.name;
        const QImage thumbnail = QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(name, 1);
        ASSERT_EQ(thumbnail.size(), QSize(160, 160)) << c.name;
        // Upright: blue top left, red top right, yellow bottom left, green
        // bottom right.
        const QRgb topLeft = thumbnail.pixel(20, 20);
        const QRgb topRight = thumbnail.pixel(140, 20);
        const QRgb bottomLeft = thumbnail.pixel(20, 140);
        const QRgb bottomRight = thumbnail.pixel(140, 140);
        EXPECT_TRUE(qBlue(topLeft) > 200 && qRed(topLeft) < 60) << c.name;
        EXPECT_TRUE(qRed(topRight) > 200 && qGreen(topRight) < 60) << c.name;
        EXPECT_TRUE(qRed(bottomLeft) > 200 && qGreen(bottomLeft) > 200 && qBlue(bottomLeft) < 60) << c.name;
        EXPECT_TRUE(qGreen(bottomRight) > 200 && qRed(bottomRight) < 60) << c.name;
    }
    hold.reset();
    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
    for (const auto& c : cases) {
        const QImage written(QVThumbnailCache::thumbnailFilePathByMediaUUID(QString::fromLatin1(c.name), 1));
        EXPECT_EQ(written.size(), QSize(160, 160)) << c.name;
        EXPECT_GT(qBlue(written.pixel(20, 20)), 200) << c.name;
    }
}
