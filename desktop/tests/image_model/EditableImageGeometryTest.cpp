// The editable image's sizes, turns, crops and on-screen draw on lossless
// pictures, where every output pixel can be traced to its source pixel.
#include "DCEditableImage.h"
#include "DCImageUtility.h"
#include "ImageModelTestSupport.h"

#include <QDir>
#include <QPainter>
#include <QUrl>

#include <cmath>

using namespace imagemodeltest;

namespace {

const QString png = QStringLiteral("image/png");

class EditableImageGeometryTest : public ImageModelTest
{
protected:
    std::shared_ptr<DCEditableImage> openPicture(const QString& name, const QImage& pixels)
    {
        const QString path = pathOf(name);
        EXPECT_TRUE(pixels.save(path, "PNG"));
        return DCEditableImage::initWithURL(QUrl::fromLocalFile(path));
    }

    static QImage readBack(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }
};

int wholePixels(double value)
{
    return int(value + 0.5);
}

} // namespace

TEST_F(EditableImageGeometryTest, editedSizeFollowsTheRotation)
{
    struct Row
    {
        double rotation;
        double width;
        double height;
        double tolerance;
    };
    const Row rows[] = {
        {0, 400, 300, 0},     {90, 300, 400, 1e-3}, {180, 400, 300, 1e-3},
        {270, 300, 400, 1e-3}, {360, 400, 300, 1e-3}, {45, 494.97, 494.97, 1e-2},
    };
    DCEditableImage image;
    image.setOriginImageSize(QSizeF(400, 300));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotation);
        image.setRotation(row.rotation);
        EXPECT_NEAR(image.editedImageSize().width(), row.width, row.tolerance);
        EXPECT_NEAR(image.editedImageSize().height(), row.height, row.tolerance);
        EXPECT_EQ(wholePixels(image.editedImageSize().width()), wholePixels(row.width));
    }
}

TEST_F(EditableImageGeometryTest, aCropOfFractionalPixelsStartsAtTheRoundedSourcePixel)
{
    const QImage source = positions(200, 150);
    const auto image = openPicture(QStringLiteral("positions.png"), source);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->uti(), png);
    const QString saved = pathOf(QStringLiteral("crop.png"));
    ASSERT_TRUE(image->saveCrop(QRectF(10.4, 20.6, 99.6, 50.5), QUrl::fromLocalFile(saved), png));
    const QImage crop = readBack(saved);
    ASSERT_EQ(crop.size(), QSize(100, 51));
    // Counted from the lower left: output (0, 0) is source (10, 21).
    EXPECT_EQ(crop.pixel(0, crop.height() - 1), source.pixel(10, source.height() - 1 - 21));
    EXPECT_EQ(crop, source.copy(10, source.height() - 21 - 51, 100, 51));
}

TEST_F(EditableImageGeometryTest, aWholeSaveBakesTheRotation)
{
    // Positive angles turn counter-clockwise on the y-up canvas: 270 is a
    // quarter turn clockwise.
    struct Row
    {
        double rotation;
        double clockwise;
    };
    const Row rows[] = {{90, -90}, {180, 180}, {270, 90}, {360, 0}};
    const QImage source = positions(120, 80);
    const auto image = openPicture(QStringLiteral("positions.png"), source);
    ASSERT_TRUE(image);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotation);
        image->setRotation(row.rotation);
        const QString saved = pathOf(QStringLiteral("turned%1.png").arg(row.rotation));
        ASSERT_TRUE(image->saveAs(QUrl::fromLocalFile(saved), png));
        // Pixel for pixel: quarter turns copy, they do not filter.
        EXPECT_EQ(readBack(saved), source.transformed(QTransform().rotate(row.clockwise)));
    }
}

TEST_F(EditableImageGeometryTest, aSaveReplacesTheFileItWasOpenedFrom)
{
    const QImage source = positions(120, 80);
    const auto image = openPicture(QStringLiteral("own.png"), source);
    ASSERT_TRUE(image);
    image->setRotation(270);
    ASSERT_TRUE(image->saveAs(image->url(), image->uti()));
    EXPECT_EQ(readBack(image->url().toLocalFile()), source.transformed(QTransform().rotate(90)));
    EXPECT_EQ(QDir(homePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("own.png")});
}

TEST_F(EditableImageGeometryTest, aFailedSaveLeavesTheTargetAsItWas)
{
    const auto image = openPicture(QStringLiteral("positions.png"), positions(64, 48));
    ASSERT_TRUE(image);
    const QString target = pathOf(QStringLiteral("target.png"));
    ASSERT_TRUE(positions(10, 10).save(target, "PNG"));
    const QByteArray before = contents(target);
    const QUrl url = QUrl::fromLocalFile(target);

    EXPECT_FALSE(image->saveCrop(QRectF(0, 0, 0, 10), url, png));
    EXPECT_FALSE(image->saveCrop(QRectF(0, 0, 10, 0.2), url, png));
    EXPECT_FALSE(image->saveAs(url, QString()));
    EXPECT_FALSE(image->saveAs(QUrl(), png));
    // A type no Qt writer takes.
    EXPECT_FALSE(image->saveAs(url, QStringLiteral("text/plain")));
    EXPECT_EQ(contents(target), before);
    EXPECT_FALSE(DCEditableImage().saveAs(url, png));
    EXPECT_EQ(contents(target), before);

    EXPECT_FALSE(image->saveAs(QUrl::fromLocalFile(pathOf(QStringLiteral("no/such/folder.png"))), png));
    // A target that cannot be replaced (a folder stands there): nothing
    // half-written stays beside it.
    ASSERT_TRUE(QDir(homePath()).mkpath(QStringLiteral("out/busy.png/inside")));
    const QString out = pathOf(QStringLiteral("out"));
    EXPECT_FALSE(image->saveAs(QUrl::fromLocalFile(out + QStringLiteral("/busy.png")), png));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("busy.png")});

    // And a good save over the target replaces it.
    EXPECT_TRUE(image->saveAs(url, png));
    EXPECT_EQ(QImage(target).size(), QSize(64, 48));
}

TEST_F(EditableImageGeometryTest, theScreenDrawCentresScalesAndShifts)
{
    const auto image = openPicture(QStringLiteral("quarters.png"), MediaFixtures::fourColours(400, 300));
    ASSERT_TRUE(image);
    image->setScaleX(0.5, 0.5);
    image->setTranslateX(10, 20);
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setTransform(DCImageUtility::yUpTransform(canvas.height()));
        image->drawWithContext(&painter, QRectF(0, 0, 800, 600));
    }
    EXPECT_EQ(image->visiableRect(), QRectF(310, 245, 200, 150));
    EXPECT_EQ(image->canvasRect(), QRectF(0, 0, 800, 600));
    // Probes 5 points inside the visible rectangle's corners (y-up 250 and
    // 390 are rows 349 and 209), and just outside it.
    EXPECT_TRUE(looksLike(canvas.pixel(315, 349), blue));
    EXPECT_TRUE(looksLike(canvas.pixel(504, 349), yellow));
    EXPECT_TRUE(looksLike(canvas.pixel(315, 210), red));
    EXPECT_TRUE(looksLike(canvas.pixel(504, 210), green));
    EXPECT_EQ(canvas.pixel(305, 300), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(400, 600 - 1 - 400), qRgb(255, 255, 255));
}

TEST(ImageUtilityTest, sizesFitAsAsked)
{
    struct Row
    {
        QSizeF size;
        QSizeF fit;
        QSizeF fitout;
    };
    const QSizeF bounds(200, 200);
    const Row rows[] = {
        {{100, 50}, {100, 50}, {200, 100}},
        {{400, 200}, {200, 100}, {400, 200}},
        {{100, 400}, {50, 200}, {200, 800}},
        {{0, 0}, {0, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(row.size.width()).arg(row.size.height()).toStdString());
        EXPECT_EQ(DCImageUtility::fitSize(row.size, bounds), row.fit);
        EXPECT_EQ(DCImageUtility::fitoutSize(row.size, bounds), row.fitout);
    }
    EXPECT_EQ(DCImageUtility::frameSize(QSizeF(400, 200), bounds), QRectF(0, 50, 200, 100));
    EXPECT_DOUBLE_EQ(DCImageUtility::degreesToRadians(180), 3.141592653589793);
}
