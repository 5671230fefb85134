#include "PCMediaFile.h"


#include <gtest/gtest.h>

namespace {

// A record with every field set to a value of its type.
PCMediaFilePtr fullRecord()
{
    auto file = std::make_shared<PCMediaFile>();
    file->setMediaID(QStringLiteral("id-1"));
    file->setMediaParentID(QStringLiteral("parent"));
    file->setMediaRootID(QStringLiteral("root<flag=1>"));
    file->setMediaProtocol(QStringLiteral("http-get:*:audio/mpeg:*"));
    file->setMediaName(QStringLiteral("Song"));
    file->setMediaPath(QStringLiteral("/Music/Song.MP3"));
    file->setMediaClass(QStringLiteral("object.item.audioItem.musicTrack"));
    file->setMediaSize(5'000'000'000LL);
    file->setMediaAlbum(QStringLiteral("Album"));
    file->setMediaArtist(QStringLiteral("Artist"));
    file->setMediaDuration(3000.5);
    file->setMediaGenre(QStringLiteral("Genre"));
    file->setMediaDate(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
    file->setMediaMonthYearDate(QStringLiteral("January, 2020"));
    file->setMediaRes(QString());
    file->setMediaTrackNumber(-1);
    file->setMediaBitrate(128);
    file->setMediaSample(44100);
    file->setMediaType(1);
    file->setMediaThumbnail(0);
    file->setMediaLongitude(QStringLiteral("255.000000"));
    file->setMediaLatitude(QStringLiteral("-10.000000"));
    file->setMediaCityAndCountry(QString());
    file->setMediaRating(0);
    file->setMediaPlayFrequency(7);
    file->setMediaImportDate(QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC));
    file->setMediaReleaseDate(QStringLiteral("2019"));
    file->setMediaOriginalDate(QDateTime(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC));
    return file;
}

int setFieldCount(const PCMediaFields& fields)
{
    int count = 0;
    PCMediaFields::forEach(fields, [&](const char*, const auto& field) { count += field.has_value(); });
    return count;
}

TEST(desktopPCMediaFile, archiveKeepsEveryFieldAndAbsentStaysAbsent)
{
    const PCMediaFilePtr file = fullRecord();
    ASSERT_EQ(setFieldCount(file->fields()), 28);
    const PCMediaFilePtr back = PCMediaFile::initWithCoder(file->encodeWithCoder());
    EXPECT_EQ(back->fields(), file->fields());
    // An empty text is kept as a value, not lost as absent.
    ASSERT_TRUE(back->mediaRes().has_value());
    EXPECT_TRUE(back->mediaRes()->isEmpty());

    auto sparse = std::make_shared<PCMediaFile>();
    sparse->setMediaPath(QStringLiteral("/a/b.mp3"));
    const PCMediaFilePtr sparseBack = PCMediaFile::initWithCoder(sparse->encodeWithCoder());
    EXPECT_EQ(setFieldCount(sparseBack->fields()), 1);
    EXPECT_FALSE(sparseBack->mediaSize().has_value());

    for (const QByteArray& junk : {QByteArray(), QByteArray("\xff\xff\xff\xff", 4), file->encodeWithCoder().left(40)})
        EXPECT_EQ(setFieldCount(PCMediaFile::initWithCoder(junk)->fields()), 0);
}

TEST(desktopPCMediaFile, copiesAreDeepAndDBCopyNamesBlankRecordsAfterTheirFile)
{
    auto stored = std::make_shared<PCMediaFile>();
    stored->setMediaName(QStringLiteral("  "));
    stored->setMediaPath(QStringLiteral("/a/b/song one.mp3"));
    EXPECT_EQ(PCMediaFile::initByDBFile(stored)->mediaName(), QStringLiteral("song one"));
    EXPECT_EQ(PCMediaFile::initByMediaFile(stored)->mediaName(), QStringLiteral("  "));

    const PCMediaFilePtr copy = PCMediaFile::initByMediaFile(stored);
    copy->setMediaName(QStringLiteral("changed"));
    EXPECT_EQ(stored->mediaName(), QStringLiteral("  "));

    EXPECT_EQ(PCMediaFile::initByMediaFile(PCMediaFilePtr()), nullptr);
    EXPECT_EQ(PCMediaFile::initByDBFile(static_cast<const PCMediaFile*>(nullptr)), nullptr);
}

TEST(desktopPCMediaFile, galleryTypeIsTheSampleAndEmptyMeansNoID)
{
    PCMediaFile file;
    file.setMediaGalleryType(16);
    EXPECT_EQ(file.mediaSample(), 16);
    file.setMediaPath(QStringLiteral("/x.jpg"));
    EXPECT_TRUE(file.isEmpty());
    file.setMediaID(QString());
    EXPECT_TRUE(file.isEmpty());
    file.setMediaID(QStringLiteral("id"));
    EXPECT_FALSE(file.isEmpty());
}

TEST(desktopPCMediaFile, fieldsSetByNameTakeOnlyTheirOwnKind)
{
    struct Case
    {
        const char* name;
        QVariant value;
        bool accepted;
    };
    const Case cases[] = {
        {"mediaName", QStringLiteral("New"), true},
        {"mediaSize", qlonglong(12), true},
        {"mediaPlayFrequency", 3LL, true},
        {"mediaDuration", 2, true},
        {"mediaDate", QDateTime::currentDateTimeUtc(), true},
        {"mediaName", 5, false},
        {"mediaSize", QStringLiteral("12"), false},
        {"mediaDate", QStringLiteral("2020"), false},
        {"noSuchField", 1, false},
        {"mediaAlbum", QVariant(), true},
    };
    for (const Case& c : cases) {
        PCMediaFields fields = fullRecord()->fields();
        const PCMediaFields before = fields;
        EXPECT_EQ(fields.setValue(QString::fromLatin1(c.name), c.value), c.accepted) << c.name;
        if (!c.accepted)
            EXPECT_EQ(fields, before) << c.name;
        else if (c.value.isValid())
            EXPECT_EQ(fields.value(QString::fromLatin1(c.name)).toString(), c.value.toString()) << c.name;
        else
            EXPECT_FALSE(fields.value(QString::fromLatin1(c.name)).isValid()) << c.name;
    }
    EXPECT_TRUE(PCMediaFields::isField(u"mediaOriginalDate"));
    EXPECT_FALSE(PCMediaFields::isField(u"mediaGalleryType"));
}

TEST(desktopPCMediaFile, pathKeyFoldsCaseAndComposition)
{
    const QString decomposed = QStringLiteral("/Music/Cafe\u0301/SONG.mp3");
    const QString composed = QStringLiteral("/music/caf\u00e9/song.MP3");
    EXPECT_EQ(PCMediaFile::pathKey(decomposed), PCMediaFile::pathKey(composed));
    EXPECT_NE(PCMediaFile::pathKey(QStringLiteral("/a/b")), PCMediaFile::pathKey(QStringLiteral("/a/c")));
    // Plain ASCII takes a shorter road to the same key.
    // Long ones are read eight units at a time: letters and their
    // neighbours ("@", "[", "`", "{") at every place, a non-ASCII unit in the
    // first block, past it and in the tail.
    for (const QString& path :
         {QStringLiteral("/Home/Pictures/IMG_0001.JPG"), QStringLiteral("/a/b [1]/~@Z`{.mp3"),
          QStringLiteral("/already/lower.jpg"), QString(), QStringLiteral("/\u00c5/\u212b.JPG"),
          QStringLiteral("@AZ[`az{@AZ[`az{@AZ[`az{@A"), QStringLiteral("/home/someone/pictures/all lower/img_0001.jpg"),
          QStringLiteral("/\u00c5bcdefghijklmnop/Q.JPG"), QStringLiteral("/ABCDEFGHIJKLMNOP/\u212bQRST.JPG"),
          QStringLiteral("/ABCDEFGHIJKLMNOPQRSTUVWXYZ/\u212b"), QStringLiteral("/Music/Cafe\u0301/ABCDEFGHIJKL.mp3")})
        EXPECT_EQ(PCMediaFile::pathKey(path), path.normalized(QString::NormalizationForm_C).toCaseFolded()) << qPrintable(path);
}

} // namespace
