#pragma once
// Photos for the editor's tests: four coloured quarters drawn by Qt, their
// EXIF written by exiftool, so that the editor is never checked against
// files it wrote itself.
#include "DCEditableImage.h"
#include "DCImageCropTool.h"
#include "DCImageEditViewController.h"
#include "DCImageRotateTool.h"
#include "MediaFixtures.h"
#include "OBLTemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace imageedittest {

inline const QRgb red = qRgb(255, 0, 0);
inline const QRgb green = qRgb(0, 255, 0);
inline const QRgb blue = qRgb(0, 0, 255);
inline const QRgb yellow = qRgb(255, 255, 0);

// The colours near the four corners.
struct Corners
{
    QRgb topLeft;
    QRgb topRight;
    QRgb bottomLeft;
    QRgb bottomRight;
};

// What four coloured quarters look like after one clockwise quarter turn.
inline Corners turnedClockwise(const Corners& corners)
{
    return {corners.bottomLeft, corners.topLeft, corners.bottomRight, corners.topRight};
}

inline const Corners drawn{red, green, blue, yellow};

inline bool looksLike(QRgb actual, QRgb expected)
{
    constexpr int tolerance = 48;
    return std::abs(qRed(actual) - qRed(expected)) < tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) < tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) < tolerance;
}

inline void expectCorners(const QImage& image, const Corners& expected, int inset = 10)
{
    ASSERT_FALSE(image.isNull());
    const int right = image.width() - 1 - inset;
    const int bottom = image.height() - 1 - inset;
    EXPECT_TRUE(looksLike(image.pixel(inset, inset), expected.topLeft)) << "top left";
    EXPECT_TRUE(looksLike(image.pixel(right, inset), expected.topRight)) << "top right";
    EXPECT_TRUE(looksLike(image.pixel(inset, bottom), expected.bottomLeft)) << "bottom left";
    EXPECT_TRUE(looksLike(image.pixel(right, bottom), expected.bottomRight)) << "bottom right";
}

// The pixels as stored, the orientation tag not applied.
inline QImage storedPixels(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList folderListing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

inline const char* const capturedAt = "2015:06:07 08:09:10";

// A library photo and the page's working copy of it, in a fresh home.
class ImageEditTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(albumFolder()));
        ASSERT_TRUE(QDir().mkpath(editingFolder()));
    }

    QString albumFolder() const { return homePath() + QStringLiteral("/Pictures/Album"); }
    QString editingFolder() const { return homePath() + QStringLiteral("/.cache/Orbilo/EditingImage"); }

    // A JPEG of four quarters with a capture date, a place and an
    // orientation.
    QString libraryPhoto(const QString& name, int width, int height, int orientation = 1) const
    {
        const QString path = albumFolder() + QLatin1Char('/') + name;
        EXPECT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(width, height), path));
        EXPECT_TRUE(
            MediaFixtures::exiftool(path,
                                    {QStringLiteral("-DateTimeOriginal=%1").arg(QLatin1String(capturedAt)),
                                     "-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=20", "-GPSLongitudeRef=E",
                                     QStringLiteral("-Orientation#=%1").arg(orientation)}));
        return path;
    }

    // The working copy the page makes before it opens an edit.
    QString workingCopyOf(const QString& path) const
    {
        const QString copy = editingFolder() + QStringLiteral("/tmpEditingImg.") + QFileInfo(path).suffix();
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy));
        return copy;
    }
};

// An editor over a file, its canvas at canvasSize (shown offscreen), with a
// rotate and a crop tool registered as the photo page registers them.
struct Editor
{
    Editor(const QString& path, const QSize& canvasSize = QSize(400, 300))
        : image(DCEditableImage::initWithURL(QUrl::fromLocalFile(path)))
        , controller(OBLViewController::make<DCImageEditViewController>())
    {
        EXPECT_TRUE(image) << qPrintable(path);
        controller->canvas()->resize(canvasSize);
        controller->canvas()->show();
        controller->resetCurrentImage(image);
        rotate = DCImageEditTool::initWithEditableImage<DCImageRotateTool>(image);
        crop = DCImageEditTool::initWithEditableImage<DCImageCropTool>(image);
        controller->addEditTool(rotate);
        controller->addEditTool(crop);
        controller->fitin();
    }
    // A turn as the page asks it: degrees clockwise.
    void turn(double degrees)
    {
        controller->activeEditToolByClass<DCImageRotateTool>();
        rotate->setRotation(degrees);
        controller->fitin();
    }
    void startCrop(int type)
    {
        controller->activeEditToolByClass<DCImageCropTool>();
        crop->resetCropType(type);
        // The first draw places the crop.
        controller->canvas()->grab();
    }
    QImage shot() { return controller->canvas()->grab().toImage(); }

    std::shared_ptr<DCEditableImage> image;
    std::shared_ptr<DCImageEditViewController> controller;
    std::shared_ptr<DCImageRotateTool> rotate;
    std::shared_ptr<DCImageCropTool> crop;
};

} // namespace imageedittest
