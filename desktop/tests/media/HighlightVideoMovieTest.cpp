// A real MP4 (libavformat's muxer) given the maker table afterwards, as the
// phone's camera writes it: the highlight reader finds the frames and the
// marker, and the movie parser still reads the movie.
#include "../HighlightVideoWriter.h"
#include "MediaFixtures.h"
#include "PCMediaData.h"
#include "PCMovieParser.h"
#include "PCQUOVAExtractor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(desktopHighlightVideoMovie, makerTableInARealMovie)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("highlight.mp4"));
    ASSERT_TRUE(MediaFixtures::makeVideo(path, 64, 48, 10));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray movie = file.readAll();
    file.close();

    const QImage still = MediaFixtures::fourColours(32, 24);
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(still.save(&buffer, "JPEG"));
    }
    const QByteArray highlight = HighlightVideoWriter::withMakerTable(movie, [&](HighlightVideoWriter& writer) {
        writer.frame(7, jpeg);
        writer.frame(8, jpeg + "-second");
        writer.cover(8);
        writer.marker = QByteArray("\0\0\0\x0cslmt", 8);
    });
    ASSERT_FALSE(highlight.isEmpty());
    EXPECT_EQ(PCMediaData::getZeltoVideoType(path), 1); // a plain movie
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(highlight);
    file.close();

    PCQUOVAExtractor extractor(path);
    EXPECT_EQ(extractor.frameCount(), 2);
    EXPECT_EQ(extractor.coverIndex(), 1);
    EXPECT_EQ(QImage::fromData(extractor.frame(0)).size(), QSize(32, 24));
    EXPECT_TRUE(extractor.IsSlowMotion());
    EXPECT_EQ(PCMediaData::getZeltoVideoType(path), 16);

    PCMovieParser parser(path);
    ASSERT_TRUE(parser.open());
    EXPECT_GT(parser.getMovieDuration(), 0);
    EXPECT_EQ(parser.getMovieRes(), QSize(64, 48));
}
