// The tiled image's plain parts: tile layouts, the texture format table,
// the bitmap layouts and limits, completed-row bookkeeping and the export
// under an orientation.
#include "PPBitmapImage.h"
#include "PPImageDelegate.h"

#include <QPainter>
#include <qopengl.h>

#include <gtest/gtest.h>

namespace {

QList<int> widthsOfFirstRow(const std::vector<QRect>& tiles)
{
    QList<int> widths;
    for (const QRect& tile : tiles)
        if (tile.y() == 0)
            widths << tile.width();
    return widths;
}

QList<int> heightsOfFirstColumn(const std::vector<QRect>& tiles)
{
    QList<int> heights;
    for (const QRect& tile : tiles)
        if (tile.x() == 0)
            heights << tile.height();
    return heights;
}

TEST(PPTileImage, tileLayouts)
{
    const auto rectangles = PPTileImage::rectangleTileRects(1000, 600, 2048);
    ASSERT_EQ(rectangles.size(), 4u);
    EXPECT_EQ(rectangles[0], QRect(0, 0, 512, 512));
    EXPECT_EQ(rectangles[1], QRect(512, 0, 488, 512));
    EXPECT_EQ(rectangles[2], QRect(0, 512, 512, 88));
    EXPECT_EQ(rectangles[3], QRect(512, 512, 488, 88));
    EXPECT_EQ(PPTileImage::rectangleTileRects(1000, 600, 256).size(), 12u);

    const auto powers = PPTileImage::powerOfTwoTileRects(700, 300, 4096);
    EXPECT_EQ(widthsOfFirstRow(powers), QList<int>({512, 128, 32, 16, 8, 4}));
    EXPECT_EQ(heightsOfFirstColumn(powers), QList<int>({256, 32, 8, 4}));
    EXPECT_EQ(powers.size(), 24u);
    // Every pixel in exactly one tile.
    qint64 area = 0;
    for (const QRect& tile : powers)
        area += qint64(tile.width()) * tile.height();
    EXPECT_EQ(area, 700 * 300);
    EXPECT_EQ(widthsOfFirstRow(PPTileImage::powerOfTwoTileRects(700, 300, 256)),
              QList<int>({256, 256, 128, 32, 16, 8, 4}));

    struct Alignment { int bytesPerRow, alignment; };
    for (const Alignment& a : {Alignment{4000, 8}, Alignment{4004, 4}, Alignment{6, 2}, Alignment{9, 1}})
        EXPECT_EQ(PPTileImage::unpackAlignment(a.bytesPerRow), a.alignment) << a.bytesPerRow;
}

TEST(PPTileImage, textureFormatTable)
{
    struct Case { int mode, alpha, bits, flags; std::optional<PPTextureFormat> format; };
    const Case cases[] = {
        {1, PPBitmapImage::PremultipliedFirst, 8, 0, PPTextureFormat{GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}},
        {1, PPBitmapImage::NoneSkipFirst, 8, 0, PPTextureFormat{GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}},
        {1, PPBitmapImage::Last, 32, 1, PPTextureFormat{GL_RGBA8, GL_RGBA, GL_FLOAT}},
        {1, PPBitmapImage::PremultipliedLast, 16, 0, PPTextureFormat{GL_RGBA8, GL_RGBA, GL_UNSIGNED_SHORT}},
        {1, PPBitmapImage::None, 8, 0, PPTextureFormat{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE}},
        {1, PPBitmapImage::None, 32, 0, PPTextureFormat{GL_RGB, GL_RGB, GL_UNSIGNED_INT}},
        {0, PPBitmapImage::None, 8, 0, PPTextureFormat{GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE}},
        {0, PPBitmapImage::Last, 16, 0, PPTextureFormat{GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT}},
        // Refused: alpha first beyond 8 bits, gray alpha first (Apple's
        // packed 8_8 type), component sizes without a type, other modes.
        {1, PPBitmapImage::First, 16, 0, std::nullopt},
        {0, PPBitmapImage::PremultipliedFirst, 8, 0, std::nullopt},
        {1, PPBitmapImage::Last, 12, 0, std::nullopt},
        {1, PPBitmapImage::Last, 16, 1, std::nullopt},
        {2, PPBitmapImage::None, 8, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alpha " << c.alpha << " bits " << c.bits);
        EXPECT_EQ(PPBitmapImage::textureFormatForLayout(c.mode, c.alpha, c.bits, c.flags), c.format);
    }
}

TEST(PPTileImage, bitmapTypesLayoutsAndLimits)
{
    struct Case { int type; QImage::Format format; int bytesPerRow; bool transparent, premultiplied; };
    const Case cases[] = {
        {PPBitmapImage::kTypeRGBPremultipliedFirst, QImage::Format_ARGB32_Premultiplied, 12, true, true},
        {PPBitmapImage::kTypeRGBSkipFirst, QImage::Format_RGB32, 12, false, false},
        {PPBitmapImage::kTypeGray, QImage::Format_Grayscale8, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto image = PPBitmapImage::initWithType(c.type, 3, 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->bitmap().format(), c.format);
        EXPECT_EQ(image->bytesPerRow(), c.bytesPerRow);
        EXPECT_EQ(image->data(), image->bitmap().constBits());
        EXPECT_EQ(image->transparent(), c.transparent);
        EXPECT_EQ(image->premultiplied(), c.premultiplied);
        EXPECT_EQ(image->completed(), PPSpan{});
        EXPECT_TRUE(image->createCGContext());
    }
    // A float RGBA layout Qt has no painter for still holds pixels.
    const auto floats = PPBitmapImage::initWithType((1 << 18) | (1 << 13) | (32 << 5) | PPBitmapImage::Last, 5, 3);
    ASSERT_TRUE(floats);
    EXPECT_EQ(floats->bytesPerRow(), 80);
    EXPECT_EQ(floats->textureType(), unsigned(GL_FLOAT));

    // Sizes are counted in 64 bits; the limits refuse before allocating.
    EXPECT_FALSE(PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 60000, 60000));
    EXPECT_FALSE(PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 70000, 1 << 16));
    EXPECT_FALSE(PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 0, 10));
    EXPECT_FALSE(PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst | (2 << 13), 4, 4));
    EXPECT_FALSE(PPBitmapImage::fitsLimits(1 << 30, 1, 32));

    PPBitmapImage image;
    unsigned char pixels[64] = {};
    EXPECT_FALSE(image.setData(pixels, false, 4, 2, 24, 8, 8, 1, PPBitmapImage::None, 0)) << "row too short";
    EXPECT_FALSE(image.setData(pixels, false, 4, 2, 30, 10, 16, 1, PPBitmapImage::None, 0));
    EXPECT_FALSE(image.setData(pixels, false, 4, 2, 32, 8, 16, 1, PPBitmapImage::None, 0)) << "skipped bytes need an alpha type";
    EXPECT_FALSE(image.setData(pixels, false, 4, 2, 32, 8, 16, 1, 7, 0));
    EXPECT_TRUE(image.setData(pixels, false, 4, 2, 24, 8, 12, 1, PPBitmapImage::None, 0));
    EXPECT_EQ(image.width(), 4);
}

class CountingDelegate final : public PPImageDelegate
{
public:
    void ppImageLoadingProgress(PPImage*) override { ++progress; }
    void ppImageDidChange(PPImage*) override { ++changes; }
    void ppImageSizeDidChange(PPImage*) override {}
    void ppImagePropertiesDidChange(PPImage*) override {}
    int progress = 0;
    int changes = 0;
};

TEST(PPTileImage, completedRowsThrottleProgressAndReportTheirArea)
{
    const auto image = PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 100, 640);
    ASSERT_TRUE(image);
    CountingDelegate delegate;
    image->setDelegate(&delegate);
    // Steps of max(8, 640 / 32) = 20 rows beyond the uploaded ones.
    image->setFirstCompletedRow(0, 19);
    EXPECT_EQ(delegate.progress, 0);
    image->setCompletedRowCount(20);
    EXPECT_EQ(delegate.progress, 1);
    image->setFirstCompletedRow(-50, 10000);
    EXPECT_EQ(image->completed(), (PPSpan{0, 640}));
    EXPECT_EQ(delegate.changes, 1);

    const auto loading = PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 100, 640);
    loading->setFirstCompletedRow(0, 160);
    const QRectF view(10, 20, 50, 320);
    EXPECT_EQ(loading->updatedAreaInRect(view), QRectF(10, 20, 50, 80));
    EXPECT_TRUE(loading->updatedAreaInRect(view).isEmpty()) << "nothing new";
    loading->setCompletedRowCount(320);
    EXPECT_EQ(loading->updatedAreaInRect(view), QRectF(10, 100, 50, 80));
    loading->setCompleted();
    EXPECT_EQ(loading->updatedAreaInRect(view), QRectF(10, 180, 50, 160));
    EXPECT_EQ(loading->updatedAreaInRect(view), QRectF());
    loading->invalidate();
    EXPECT_EQ(loading->updatedAreaInRect(view), view);
}

TEST(PPTileImage, exportTurnsAndCropsThePixels)
{
    // 3 x 2 raw pixels numbered 0 ... 5 in reading order.
    auto image = PPBitmapImage::initWithType(PPBitmapImage::kTypeGray, 3, 2);
    ASSERT_TRUE(image);
    QImage& pixels = const_cast<QImage&>(image->bitmap());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pixels.scanLine(y)[x] = uchar(y * 3 + x);
    ASSERT_EQ(image->data(), pixels.constBits());
    auto read = [](const QImage& out) {
        QList<int> values;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                values << out.constScanLine(y)[x];
        return values;
    };
    struct Case { PPOrientation orientation; QSize size; QList<int> values; };
    const Case cases[] = {
        {1, {3, 2}, {0, 1, 2, 3, 4, 5}},
        {6, {2, 3}, {3, 0, 4, 1, 5, 2}},
        {8, {2, 3}, {2, 5, 1, 4, 0, 3}},
        {3, {3, 2}, {5, 4, 3, 2, 1, 0}},
        {2, {3, 2}, {2, 1, 0, 5, 4, 3}},
        {5, {2, 3}, {0, 3, 1, 4, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        image->setOrientation(c.orientation);
        const QImage out = image->createCGImage();
        ASSERT_EQ(out.size(), c.size);
        EXPECT_EQ(out.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(read(out), c.values);
    }
    // Under 6, displayed rows 1 ... 2 are raw columns 1 ... 2.
    image->setOrientation(6);
    image->setCroppingRect({0, 1, 2, 2});
    EXPECT_EQ(read(image->createCGImage()), QList<int>({4, 1, 5, 2}));

    const auto rgb = PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 3, 2);
    const_cast<QImage&>(rgb->bitmap()).setPixel(0, 0, qRgb(10, 20, 30));
    rgb->setOrientation(6);
    const QImage turned = rgb->createCGImage();
    EXPECT_EQ(turned.format(), QImage::Format_RGB32);
    EXPECT_EQ(turned.pixel(1, 0), qRgb(10, 20, 30));
}

} // namespace
