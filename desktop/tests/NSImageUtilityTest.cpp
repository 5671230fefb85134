// The image helpers, offscreen: size arithmetic, fitted and covering images
// probed by pixel on four-colour pictures, drag badges, saving, and the
// rounded-rectangle path.
#include "NSBezierPath_Utility.h"
#include "NSImage_Utility.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QColor red(255, 0, 0);
const QColor green(0, 255, 0);
const QColor blue(0, 0, 255);
const QColor yellow(255, 255, 0);

// A picture in four quadrants: red top left, green top right, blue bottom
// left, yellow bottom right (as it is seen, top at the top).
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, yellow);
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

bool near(const QColor& a, const QColor& b, int slack = 8)
{
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack
        && std::abs(a.blue() - b.blue()) <= slack && std::abs(a.alpha() - b.alpha()) <= slack;
}

} // namespace

TEST(desktopNSImageUtility, sizesThatFitAndCover)
{
    struct Case
    {
        QSizeF size;
        QSizeF box;
        QSizeF fit;
        QSizeF cover;
    };
    const Case cases[] = {
        {{200, 100}, {100, 100}, {100, 50}, {200, 100}},
        {{100, 200}, {100, 100}, {50, 100}, {100, 200}},
        {{100, 100}, {300, 150}, {150, 150}, {300, 300}},
        {{640, 480}, {160, 160}, {160, 120}, {qreal(float(640.0 / 480.0)) * 160, 160}},
        {{0, 100}, {100, 100}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaledSizeToFitSize(c.size, c.box), c.fit) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(scaledSizeToCoverSize(c.size, c.box), c.cover) << c.size.width() << "x" << c.size.height();
    }
    EXPECT_EQ(scaledSizeToFitSize(quadrants(200, 100), QSizeF(100, 100)), QSizeF(100, 50));
    EXPECT_EQ(scaledSizeToCoverSize(quadrants(200, 100), QSizeF(100, 100)), QSizeF(200, 100));
}

TEST(desktopNSImageUtility, coverAlignmentsShowTheirPart)
{
#if defined(__SANITIZE_THREAD__)
    // Qt (not built with TSan) paints pictures this large on its own thread
    // pool, handing the pieces over with locks TSan cannot see.
    GTEST_SKIP() << "Qt's image thread pool is invisible to the thread sanitizer";
#endif
    // Horizontal and vertical placement of each alignment: 0 start (left or
    // bottom), 1 middle, 2 end (right or top).
    struct Case
    {
        int align;
        int horizontal;
        int vertical;
    };
    const Case cases[] = {
        {QVImageAlignCenter, 1, 1},      {QVImageAlignTop, 1, 2},        {QVImageAlignTopLeft, 0, 2},
        {QVImageAlignTopRight, 2, 2},    {QVImageAlignLeft, 0, 1},       {QVImageAlignBottom, 1, 0},
        {QVImageAlignBottomLeft, 0, 0},  {QVImageAlignBottomRight, 2, 0}, {QVImageAlignRight, 2, 1},
        {9, 0, 0},                       {-1, 0, 0},
    };
    const QImage wide = quadrants(200, 100);
    const QImage tall = quadrants(100, 200);
    for (const Case& c : cases) {
        // The wide picture overhangs sideways: probe its top row of quadrants.
        const QImage across = scaledImageToCoverSize(wide, QSizeF(100, 100), imageInterpolationHigh, false, c.align);
        ASSERT_EQ(across.size(), QSize(100, 100));
        const QColor wideLeft[] = {red, red, green};
        const QColor wideRight[] = {red, green, green};
        EXPECT_TRUE(near(at(across, 25, 25), wideLeft[c.horizontal])) << c.align;
        EXPECT_TRUE(near(at(across, 75, 25), wideRight[c.horizontal])) << c.align;
        // The tall picture overhangs up and down: probe its left column.
        const QImage upright = scaledImageToCoverSize(tall, QSizeF(100, 100), imageInterpolationHigh, false, c.align);
        const QColor tallTop[] = {blue, red, red};
        const QColor tallBottom[] = {blue, blue, red};
        EXPECT_TRUE(near(at(upright, 25, 25), tallTop[c.vertical])) << c.align;
        EXPECT_TRUE(near(at(upright, 25, 75), tallBottom[c.vertical])) << c.align;
    }
    // Top right draws the 200 x 100 picture at (-100, 0): its green half fills
    // the box; the black frame outlines the box.
    const QImage framed = scaledImageToCoverSize(wide, QSizeF(100, 100), imageInterpolationHigh, true, QVImageAlignTopRight);
    EXPECT_TRUE(near(at(framed, 1, 1), green));
    EXPECT_TRUE(near(at(framed, 50, 0), Qt::black, 40));
}

TEST(desktopNSImageUtility, fitLeavesTransparentMarginsAndFramesTheFittedPart)
{
    const QImage wide = quadrants(200, 100);
    const QImage plain = scaledImageToFitSize(wide, QSizeF(100, 100), false);
    ASSERT_EQ(plain.size(), QSize(100, 100));
    EXPECT_EQ(at(plain, 50, 10).alpha(), 0);
    EXPECT_EQ(at(plain, 50, 90).alpha(), 0);
    EXPECT_TRUE(near(at(plain, 10, 35), red));
    EXPECT_TRUE(near(at(plain, 90, 65), yellow));

    QImage halfClear(200, 100, QImage::Format_ARGB32);
    halfClear.fill(Qt::transparent);
    QPainter(&halfClear).fillRect(0, 0, 100, 100, blue);
    const QImage framed = scaledImageToFitSize(halfClear, QSizeF(100, 100), imageInterpolationHigh, true);
    EXPECT_TRUE(near(at(framed, 75, 50), Qt::white)); // white under the clear half
    EXPECT_EQ(at(framed, 50, 10).alpha(), 0);
    const QColor edge = at(framed, 75, 25); // the fitted rectangle's top edge
    EXPECT_LT(edge.red(), 200);
    EXPECT_EQ(edge.red(), edge.blue());

    const QImage real = scaledImageToRealFitSize(wide, QSizeF(100, 100));
    EXPECT_EQ(real.size(), QSize(100, 50));
    EXPECT_TRUE(near(at(real, 90, 40), yellow));
    EXPECT_TRUE(scaledImageToFitSize(wide, QSizeF(0, 100), false).isNull());
}

TEST(desktopNSImageUtility, dragBadges)
{
    const QImage picture = quadrants(60, 40);
    // One item: the faded picture alone.
    const QImage single = drawImageWithBadgeNumber(picture, 1);
    ASSERT_EQ(single.size(), QSize(60, 40));
    EXPECT_NEAR(at(single, 5, 5).alpha(), 102, 2);
    EXPECT_NEAR(at(single, 5, 5).red(), 255, 3);

    // A badge 20 wide for a short count, wider for a long one; it sits 10 to
    // 30 points up from the bottom, 5 from the right edge. Where the count's
    // digits fall depends on the font that draws them, so the badge is found
    // by its red, and the count anywhere inside it.
    struct Case
    {
        long count;
        bool wide;
    };
    for (const Case c : {Case{2, false}, Case{100, true}}) {
        SCOPED_TRACE(c.count);
        const QImage badged = drawImageWithBadgeNumber(picture, c.count);
        ASSERT_EQ(badged.size(), QSize(80, 60));
        EXPECT_NEAR(at(badged, 5, 5).alpha(), 102, 2); // the picture, at the top
        EXPECT_EQ(at(badged, 5, 55).alpha(), 0);       // the 20 points added below it
        const int middle = 60 - 20;
        int left = -1;
        int right = -1;
        // Red, its antialiased rim included, and none of the count's white.
        const auto reddish = [](const QColor& colour) {
            return colour.alpha() >= 128 && colour.red() >= 200 && colour.green() <= 100 && colour.blue() <= 100;
        };
        for (int x = 0; x < 80; ++x) {
            if (reddish(at(badged, x, middle))) {
                right = x;
                if (left < 0)
                    left = x;
            }
        }
        ASSERT_GE(left, 0) << "no red on the badge's middle line";
        EXPECT_EQ(right, 80 - 5 - 1);
        EXPECT_EQ(at(badged, 80 - 2, middle).alpha(), 0);
        EXPECT_EQ(at(badged, 80 - 15, 60 - 5).alpha(), 0); // below the badge
        EXPECT_EQ(at(badged, 80 - 15, 60 - 35).alpha(), 0); // above it, right of the picture
        if (c.wide)
            EXPECT_GT(right - left + 1, 20);
        else
            EXPECT_EQ(right - left + 1, 20);
        // The count is written in white inside the badge.
        bool white = false;
        for (int y = 60 - 30; y < 60 - 10; ++y) {
            for (int x = left; x <= right; ++x)
                white = white || (at(badged, x, y).green() > 200 && at(badged, x, y).red() > 200);
        }
        EXPECT_TRUE(white);
    }

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    const QString title = QStringLiteral("Song title");
    const QImage label = drawImageWithBadgeNumber(title, 1);
    EXPECT_EQ(label.width(), qCeil(metrics.horizontalAdvance(title) + 30));
    EXPECT_EQ(label.height(), qCeil(metrics.height() + 24));
    EXPECT_TRUE(near(at(label, 1, 1), QColor(40, 175, 225), 2)); // the label's top-left corner
    EXPECT_EQ(at(label, label.width() - 2, 1).alpha(), 0);        // right of the label
    EXPECT_EQ(at(label, 1, label.height() - 2).alpha(), 0);       // below it
    const QImage counted = drawImageWithBadgeNumber(title, 3);
    EXPECT_EQ(counted.size(), label.size());
    EXPECT_TRUE(near(at(counted, counted.width() - 22, counted.height() - 20), red));
}

TEST(desktopNSImageUtility, saveMakeAndNamedImages)
{
    QTemporaryDir folder;
    const QImage picture = quadrants(40, 40);
    const QString jpeg = folder.filePath(QStringLiteral("p.jpg"));
    const QString png = folder.filePath(QStringLiteral("p.png"));
    saveAsJpeg(picture, jpeg);
    saveAsPNG(picture, png);
    EXPECT_EQ(QImageReader(jpeg).format(), QByteArray("jpeg"));
    const QImage readBack(png);
    EXPECT_EQ(readBack.pixelColor(5, 35), blue);
    EXPECT_TRUE(near(QImage(jpeg).pixelColor(5, 5), red, 24));
    // Failures are silent and leave nothing behind.
    saveAsJpeg(picture, folder.filePath(QStringLiteral("missing/p.jpg")));
    saveAsJpeg(QImage(), folder.filePath(QStringLiteral("null.jpg")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("null.jpg"))));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    EXPECT_TRUE(initWithCGImage(QImage()).isNull());
    const QImage made = initWithCGImage(picture);
    EXPECT_EQ(made.size(), picture.size());
    EXPECT_EQ(made.pixelColor(35, 35), yellow);
    EXPECT_TRUE(imageNamed_2(QStringLiteral("no-such-image")).isNull());
}

TEST(desktopNSBezierPathUtility, roundRectInRect)
{
    const QRectF rect(10, 20, 100, 40);
    const QPainterPath path = bezierPathWithRoundRectInRect(rect, 8);
    EXPECT_EQ(path.boundingRect(), rect);
    // Starts on the left edge, the radius above the lower corner; the arcs
    // run with y growing upwards.
    EXPECT_EQ(path.elementAt(0).x, 10);
    EXPECT_EQ(path.elementAt(0).y, 28);
    EXPECT_TRUE(path.contains(QPointF(60, 40)));
    EXPECT_TRUE(path.contains(QPointF(11, 40)));
    EXPECT_FALSE(path.contains(QPointF(11, 21)));
    EXPECT_FALSE(path.contains(QPointF(109, 59)));

    // The radius is limited to half the shorter side: a circle-ended bar.
    const QPainterPath bar = bezierPathWithRoundRectInRect(rect, 100);
    EXPECT_EQ(bar.boundingRect(), rect);
    EXPECT_TRUE(bar.contains(QPointF(30, 40)));
    EXPECT_FALSE(bar.contains(QPointF(13, 23)));
}
