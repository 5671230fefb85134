// The wallpaper migration's picture work: little-endian reads, the
// ".cpbitmap" file as a picture, and the picture fitted to the phone's
// screen on a black square.
#include "WallpaperIO.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using phonio::cpbitmapPicture;
using phonio::framedWallpaper;
using phonio::getint;
using phonio::ScreenSize;

namespace {

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// width x height pixels of one colour (blue, green, red, alpha), then the trailer.
QByteArray cpbitmap(quint32 width, quint32 height, qsizetype pixelBytes, QByteArray bgra = QByteArray("\x10\x20\x30\xff", 4))
{
    QByteArray file;
    while (file.size() < pixelBytes)
        file += bgra;
    file.truncate(pixelBytes);
    return file + le32(width) + le32(height) + QByteArray(12, '\0');
}

TEST(WallpaperIO, getintReadsLittleEndianAndMovesTheCursor)
{
    const QByteArray bytes("\x05\x01\x02\x03\x04\x05", 6);
    struct Case
    {
        qint32 cursor;
        qint32 count;
        quint32 value;
        qint32 cursorAfter;
    };
    const Case cases[] = {
        {0, 2, 261, 2},
        {0, 0, 0, 0},
        {0, -1, 0, 0},
        {1, 4, 0x04030201, 5},
        {0, 6, 0x03020105, 6}, // only the first four count
        {5, 2, 0, 5},          // past the end: nothing read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor << "/" << c.count);
        qint32 cursor = c.cursor;
        EXPECT_EQ(getint(bytes, &cursor, c.count), c.value);
        EXPECT_EQ(cursor, c.cursorAfter);
    }
}

TEST(WallpaperIO, cpbitmapFilesThatMakeNoPicture)
{
    struct Case
    {
        const char* name;
        QByteArray file;
    };
    const Case cases[] = {
        {"19 bytes", QByteArray(19, '\0')},
        {"10 x 10 short by one byte", cpbitmap(10, 10, 399)},
        {"zero width", cpbitmap(0, 10, 400)},
        {"zero height", cpbitmap(10, 0, 400)},
        {"side over 16384", cpbitmap(16385, 1, 16385 * 4)},
        {"sides whose product overflows 32 bits", cpbitmap(0xFFFFFFFFu, 0xFFFFFFFFu, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(cpbitmapPicture(c.file).has_value());
    }
}

TEST(WallpaperIO, cpbitmapPixelsAreBlueGreenRedAlpha)
{
    const auto picture = cpbitmapPicture(cpbitmap(10, 10, 400));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(10, 10));
    EXPECT_EQ(picture->pixel(9, 9), qRgba(0x30, 0x20, 0x10, 0xff));
}

TEST(WallpaperIO, pictureFittedToTheScreenOnABlackSquare)
{
    QImage picture(330, 200, QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 250));
    struct Case
    {
        const char* name;
        std::optional<ScreenSize> screen;
        int side;
        int bar;
    };
    const Case cases[] = {
        // W 330 is above 300: f = min(200/400, 330/300) = 0.5, redrawn 660 x 400.
        {"upright screen", ScreenSize{300, 400, 0}, 660, 130},
        // Turned: H is compared with 300, W with 400; it fits as it is.
        {"turned screen", ScreenSize{300, 400, 90}, 330, 65},
        {"no screen", std::nullopt, 330, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage framed = framedWallpaper(picture, c.screen);
        ASSERT_EQ(framed.size(), QSize(c.side, c.side));
        EXPECT_EQ(framed.pixel(c.side / 2, c.bar - 1), qRgb(0, 0, 0));
        EXPECT_EQ(framed.pixel(c.side / 2, c.bar), qRgb(250, 250, 250));
        EXPECT_EQ(framed.pixel(c.side / 2, c.side - c.bar - 1), qRgb(250, 250, 250));
        EXPECT_EQ(framed.pixel(c.side / 2, c.side - c.bar), qRgb(0, 0, 0));

        // What goes to the phone is a JPEG of that square.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(framed.save(&buffer, "JPEG"));
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), QSize(c.side, c.side));
    }

    // A tall picture gets its bars left and right.
    QImage tall(100, 300, QImage::Format_RGB32);
    tall.fill(Qt::white);
    const QImage framed = framedWallpaper(tall, std::nullopt);
    ASSERT_EQ(framed.size(), QSize(300, 300));
    EXPECT_EQ(framed.pixel(99, 150), qRgb(0, 0, 0));
    EXPECT_EQ(framed.pixel(100, 150), qRgb(255, 255, 255));
    EXPECT_EQ(framed.pixel(200, 150), qRgb(0, 0, 0));
}

} // namespace
