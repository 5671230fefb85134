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

#include <functional>

namespace {

struct BoxAt
{
    qint64 offset = -1;
    qint64 size = 0;
};

// The first box of the type between begin and end (32-bit sizes, as the
// muxer writes them here).
BoxAt findBox(const QByteArray& bytes, qint64 begin, qint64 end, const char* type)
{
    for (qint64 at = begin; at + 8 <= end;) {
        const qint64 size = qFromBigEndian<quint32>(bytes.constData() + at);
        if (size < 8)
            return {};
        if (bytes.mid(at + 4, 4) == type)
            return {at, size};
        at += size;
    }
    return {};
}

// The movie's "moov" with a "zltb" box put into its "udta" (made when the
// muxer wrote none), then the blocks and the table in a "free" box, then the
// "_zlt" marker.
QByteArray withMakerTable(const QByteArray& movie, const std::function<void(HighlightVideoWriter&)>& fill)
{
    using W = HighlightVideoWriter;
    const BoxAt moov = findBox(movie, 0, movie.size(), "moov");
    if (moov.offset < 0 || moov.offset + moov.size != movie.size())
        return {}; // the muxer writes the movie box last
    const auto rebuiltMoov = [&](const QByteArray& pointer) {
        QByteArray children;
        bool hadUserData = false;
        for (qint64 at = moov.offset + 8; at < moov.offset + moov.size;) {
            const qint64 size = qFromBigEndian<quint32>(movie.constData() + at);
            if (size < 8)
                return QByteArray();
            if (movie.mid(at + 4, 4) == "udta") {
                children += W::box("udta", movie.mid(at + 8, size - 8) + W::box("zltb", pointer));
                hadUserData = true;
            } else {
                children += movie.mid(at, size);
            }
            at += size;
        }
        if (!hadUserData)
            children += W::box("udta", W::box("zltb", pointer));
        return W::box("moov", children);
    };
    // The 64-bit pointer is 20 bytes whatever it holds: place, then fill.
    HighlightVideoWriter writer;
    writer.contentStart = quint64(moov.offset + rebuiltMoov(QByteArray(20, '\0')).size() + 8);
    fill(writer);
    QByteArray file = movie.left(moov.offset) + rebuiltMoov(writer.pointer());
    file += W::box("free", writer.content + writer.table());
    if (!writer.marker.isNull())
        file += W::box("_zlt", writer.marker);
    return file;
}

} // namespace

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
    const QByteArray highlight = withMakerTable(movie, [&](HighlightVideoWriter& writer) {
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
