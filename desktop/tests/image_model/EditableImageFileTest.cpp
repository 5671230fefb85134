// Photos of every orientation made by Qt and tagged by exiftool: each loads
// upright, and its save writes the upright pixels with orientation 1
// wherever a tag stood, the pixel size tags of the output, and every other
// tag kept, all read back by exiftool.
#include "DCEditableImage.h"
#include "DCImageUtility.h"
#include "ImageModelTestSupport.h"

#include <QImageReader>
#include <QUrl>

using namespace imagemodeltest;

namespace {

struct Corners
{
    QRgb topLeft;
    QRgb topRight;
    QRgb bottomLeft;
    QRgb bottomRight;
};

void expectCorners(const QImage& image, const Corners& expected, const char* what)
{
    ASSERT_FALSE(image.isNull()) << what;
    constexpr int inset = 8;
    const int right = image.width() - 1 - inset;
    const int bottom = image.height() - 1 - inset;
    EXPECT_TRUE(looksLike(image.pixel(inset, inset), expected.topLeft)) << what << ": top left";
    EXPECT_TRUE(looksLike(image.pixel(right, inset), expected.topRight)) << what << ": top right";
    EXPECT_TRUE(looksLike(image.pixel(inset, bottom), expected.bottomLeft)) << what << ": bottom left";
    EXPECT_TRUE(looksLike(image.pixel(right, bottom), expected.bottomRight)) << what << ": bottom right";
}

QImage storedPixels(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

QString tagText(const QJsonObject& tags, const char* key)
{
    return tags.value(QLatin1String(key)).toVariant().toString();
}

constexpr int drawnWidth = 120;
constexpr int drawnHeight = 80;
const char* const capturedAt = "2015:06:07 08:09:10";

class EditableImageFileTest : public ImageModelTest
{
protected:
    // Four quarters (red, green over blue, yellow) with a date, a place, a
    // maker and, when given, every orientation tag (EXIF, XMP, IPTC) set to
    // the orientation.
    QString taggedPhoto(const QString& name, std::optional<int> orientation) const
    {
        const QString path = pathOf(name);
        EXPECT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(drawnWidth, drawnHeight), path));
        QStringList assignments{QStringLiteral("-DateTimeOriginal=%1").arg(QLatin1String(capturedAt)),
                                "-GPSLatitude=10",
                                "-GPSLatitudeRef=N",
                                "-GPSLongitude=20",
                                "-GPSLongitudeRef=E",
                                "-Make=Zelto"};
        if (orientation) {
            assignments << QStringLiteral("-IFD0:Orientation#=%1").arg(*orientation)
                        << QStringLiteral("-XMP-tiff:Orientation#=%1").arg(*orientation)
                        << QStringLiteral("-IPTC:ImageOrientation#=%1").arg(*orientation);
        }
        EXPECT_TRUE(MediaFixtures::exiftool(path, assignments));
        return path;
    }

    void expectOtherTagsKept(const QJsonObject& tags) const
    {
        EXPECT_EQ(tagText(tags, "IFD0:Make"), QStringLiteral("Zelto"));
        EXPECT_EQ(tagText(tags, "ExifIFD:DateTimeOriginal"), QLatin1String(capturedAt));
        EXPECT_EQ(tags.value(QStringLiteral("GPS:GPSLatitude")).toDouble(), 10.0);
        EXPECT_EQ(tags.value(QStringLiteral("GPS:GPSLongitude")).toDouble(), 20.0);
    }
};

struct OrientationCase
{
    int orientation;
    Corners upright;
};

// What the viewer of a camera shows for four quarters stored as drawn.
const OrientationCase orientationCases[] = {
    {1, {red, green, blue, yellow}},  {2, {green, red, yellow, blue}}, {3, {yellow, blue, green, red}},
    {4, {blue, yellow, red, green}},  {5, {red, blue, green, yellow}}, {6, {blue, red, yellow, green}},
    {7, {yellow, green, blue, red}},  {8, {green, yellow, red, blue}},
};

} // namespace

TEST_F(EditableImageFileTest, everyOrientationLoadsUprightAndSavesUprightWithOrientationOne)
{
    for (const OrientationCase& row : orientationCases) {
        SCOPED_TRACE(row.orientation);
        const QString source = taggedPhoto(QStringLiteral("turned%1.jpg").arg(row.orientation), row.orientation);
        const auto image = DCEditableImage::initWithURL(QUrl::fromLocalFile(source));
        ASSERT_TRUE(image);
        const QSizeF upright = row.orientation > 4 ? QSizeF(drawnHeight, drawnWidth) : QSizeF(drawnWidth, drawnHeight);
        EXPECT_EQ(image->getImageOrientation(), row.orientation);
        EXPECT_EQ(image->originImageSize(), upright);
        EXPECT_EQ(image->editedImageSize(), upright);
        EXPECT_EQ(image->visiableRect(), QRectF(QPointF(0, 0), upright));
        EXPECT_EQ(QSizeF(image->image().size()), upright);
        EXPECT_EQ(image->uti(), QStringLiteral("image/jpeg"));
        expectCorners(image->image(), row.upright, "loaded");
        // Qt's own reading of the orientation agrees to the pixel.
        QImageReader turnedByQt(source);
        turnedByQt.setAutoTransform(true);
        EXPECT_EQ(image->image().convertToFormat(QImage::Format_RGB32),
                  turnedByQt.read().convertToFormat(QImage::Format_RGB32));

        const QString saved = pathOf(QStringLiteral("saved%1.jpg").arg(row.orientation));
        ASSERT_TRUE(image->saveAs(QUrl::fromLocalFile(saved), image->uti()));
        expectCorners(storedPixels(saved), row.upright, "saved");
        const QJsonObject tags = exiftoolTags(saved);
        ASSERT_FALSE(tags.isEmpty());
        EXPECT_EQ(tagText(tags, "IFD0:Orientation"), QStringLiteral("1"));
        EXPECT_EQ(tagText(tags, "XMP-tiff:Orientation"), QStringLiteral("1"));
        EXPECT_EQ(tagText(tags, "IPTC:ImageOrientation"), QStringLiteral("1"));
        EXPECT_EQ(tags.value(QStringLiteral("File:ImageWidth")).toInt(), int(upright.width()));
        EXPECT_EQ(tags.value(QStringLiteral("File:ImageHeight")).toInt(), int(upright.height()));
        EXPECT_EQ(tags.value(QStringLiteral("ExifIFD:ExifImageWidth")).toInt(), int(upright.width()));
        EXPECT_EQ(tags.value(QStringLiteral("ExifIFD:ExifImageHeight")).toInt(), int(upright.height()));
        expectOtherTagsKept(tags);
    }
}

TEST_F(EditableImageFileTest, aPhotoWithoutOrientationSavesWithoutOne)
{
    const QString source = taggedPhoto(QStringLiteral("plain.jpg"), std::nullopt);
    const auto image = DCEditableImage::initWithURL(QUrl::fromLocalFile(source));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getImageOrientation(), 1);
    EXPECT_FALSE(image->properties().contains(QStringLiteral("Orientation")));
    EXPECT_EQ(image->image().convertToFormat(QImage::Format_RGB32),
              storedPixels(source).convertToFormat(QImage::Format_RGB32));

    const QString saved = pathOf(QStringLiteral("saved.jpg"));
    ASSERT_TRUE(image->saveAs(QUrl::fromLocalFile(saved), QStringLiteral("image/jpeg")));
    const QJsonObject tags = exiftoolTags(saved);
    ASSERT_FALSE(tags.isEmpty());
    for (const char* key : {"IFD0:Orientation", "XMP-tiff:Orientation", "IPTC:ImageOrientation"})
        EXPECT_FALSE(tags.contains(QLatin1String(key))) << key;
    expectOtherTagsKept(tags);
}

TEST_F(EditableImageFileTest, orientationsOutOfRangeTurnNothing)
{
    // Above 8 the sides trade places and nothing turns; 0 changes nothing.
    const QString nine = pathOf(QStringLiteral("nine.jpg"));
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(drawnWidth, drawnHeight), nine));
    ASSERT_TRUE(MediaFixtures::exiftool(nine, {"-IFD0:Orientation#=9"}));
    const auto turned = DCEditableImage::initWithURL(QUrl::fromLocalFile(nine));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->getImageOrientation(), 9);
    EXPECT_EQ(turned->originImageSize(), QSizeF(drawnHeight, drawnWidth));
    EXPECT_EQ(turned->image().size(), QSize(drawnHeight, drawnWidth));
    // Drawn as stored from the bottom left: its lower left is still blue.
    EXPECT_TRUE(looksLike(turned->image().pixel(8, drawnWidth - 9), blue));

    const QString zero = pathOf(QStringLiteral("zero.jpg"));
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(drawnWidth, drawnHeight), zero));
    ASSERT_TRUE(MediaFixtures::exiftool(zero, {"-IFD0:Orientation#=0"}));
    const auto untouched = DCEditableImage::initWithURL(QUrl::fromLocalFile(zero));
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->getImageOrientation(), 0);
    EXPECT_EQ(untouched->originImageSize(), QSizeF(drawnWidth, drawnHeight));
    EXPECT_EQ(untouched->image().convertToFormat(QImage::Format_RGB32),
              storedPixels(zero).convertToFormat(QImage::Format_RGB32));
}

TEST_F(EditableImageFileTest, aPictureLoadsUprightWithinItsLargestSide)
{
    const QString source = taggedPhoto(QStringLiteral("turned.jpg"), 6);
    const QImage small = DCImageUtility::loadImageFromContentsOfFile(source, 60);
    EXPECT_EQ(small.size(), QSize(40, 60));
    expectCorners(small, {blue, red, yellow, green}, "small");
    EXPECT_EQ(DCImageUtility::loadImageFromContentsOfFile(source, 0).size(), QSize(drawnHeight, drawnWidth));
    EXPECT_EQ(DCImageUtility::loadImageFromContentsOfFile(source, 500).size(), QSize(drawnHeight, drawnWidth));
    EXPECT_TRUE(DCImageUtility::loadImageFromContentsOfFile(pathOf(QStringLiteral("missing.jpg")), 60).isNull());
}

TEST_F(EditableImageFileTest, whatIsNoPictureDoesNotLoad)
{
    const QString text = pathOf(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture at all");
    file.close();
    EXPECT_FALSE(DCEditableImage::initWithURL(QUrl()));
    EXPECT_FALSE(DCEditableImage::initWithURL(QUrl::fromLocalFile(pathOf(QStringLiteral("missing.jpg")))));
    EXPECT_FALSE(DCEditableImage::initWithURL(QUrl::fromLocalFile(text)));
    // Nor does an image without properties have an orientation.
    EXPECT_EQ(DCEditableImage().getImageOrientation(), 1);
}
