// Cropping in the editor: the working copy drawn fitted, the crop's corner
// dragged on the canvas and kept to the chosen ratio, the outside dimmed;
// the crop written beside the working copy with the photo's metadata, which
// the page then puts in place of the library file.
#include "ImageEditTestSupport.h"

#include "OBLError.h"
#include "OBLPhotoMetadata.h"
#include "OBLPhotoWriteBack.h"
#include "PCImageParser.h"
#include "QVPhotoCropViewController.h"
#include "QVThumbnailCache.h"

#include <QApplication>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

using namespace imageedittest;

namespace {

using imageEditCrop = ImageEditTest;

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget* canvas, const QPoint& from, const QPoint& to)
{
    sendMouse(canvas, QEvent::MouseButtonPress, from);
    sendMouse(canvas, QEvent::MouseMove, (from + to) / 2);
    sendMouse(canvas, QEvent::MouseMove, to);
    sendMouse(canvas, QEvent::MouseButtonRelease, to);
}

} // namespace

TEST_F(imageEditCrop, aFrameDraggedToTheRatioCropsTheWorkingCopyWithItsMetadata)
{
    const QString library = libraryPhoto(QStringLiteral("crop.jpg"), 400, 300);
    const QString workingCopy = workingCopyOf(library);
    const QString saveCopy = editingFolder() + QStringLiteral("/tmpSaveEditingImg.jpg");
    Editor editor(workingCopy);
    ASSERT_EQ(editor.controller->canvas()->size(), QSize(400, 300));

    // Drawn fitted: a turned picture stands in the middle, white beside it.
    editor.turn(90);
    QImage shot = editor.shot();
    EXPECT_TRUE(looksLike(shot.pixel(5, 150), qRgb(255, 255, 255)));
    EXPECT_TRUE(looksLike(shot.pixel(100, 10), blue));
    EXPECT_TRUE(looksLike(shot.pixel(290, 290), green));
    editor.turn(0);

    editor.startCrop(DCImageCropTool::cropFree);
    EXPECT_EQ(editor.crop->cropRect(), QRectF(0, 0, 400, 300));
    // The whole picture kept is no crop: nothing is written.
    EXPECT_FALSE(editor.crop->isEdited());
    EXPECT_FALSE(editor.controller->saveCropEditableImageWithAlarm(false, QUrl::fromLocalFile(saveCopy), QString()));
    EXPECT_FALSE(QFileInfo::exists(saveCopy));

    // 4 : 3 fills the 400 x 300 picture. Its top-left corner dragged to
    // (150, 100) from the top: the fitted frame keeps the bottom-right
    // corner and the ratio.
    editor.startCrop(DCImageCropTool::crop4x3);
    EXPECT_EQ(editor.crop->cropRect(), QRectF(0, 0, 400, 300));
    drag(editor.controller->canvas(), QPoint(0, 0), QPoint(150, 100));
    EXPECT_EQ(editor.crop->cropRect(), QRectF(150, 0, 250, 187.5));

    // Inside the frame the picture as it is, outside it dimmed.
    shot = editor.shot();
    EXPECT_TRUE(looksLike(shot.pixel(170, 200), blue));
    EXPECT_TRUE(looksLike(shot.pixel(20, 20), qRgb(128, 0, 0)));
    EXPECT_TRUE(looksLike(shot.pixel(380, 80), qRgb(0, 128, 0)));

    ASSERT_TRUE(editor.controller->saveCropEditableImageWithAlarm(false, QUrl::fromLocalFile(saveCopy), QString()));
    // The crop in the working copy's type, with its metadata.
    const QImage cropped = storedPixels(saveCopy);
    EXPECT_EQ(QImageReader(saveCopy).format(), QByteArray("jpeg"));
    EXPECT_EQ(cropped.size(), QSize(250, 188));
    expectCorners(cropped, drawn);
    OBLPhotoMetadata metadata;
    ASSERT_TRUE(metadata.readFromFile(saveCopy, nullptr));
    EXPECT_EQ(metadata.value(QStringLiteral("Exif.Photo.DateTimeOriginal")), QLatin1String(capturedAt));
    EXPECT_EQ(contents(workingCopy), contents(library));

    // Back over the library file, through the write-back the page runs.
    OBLError error;
    ASSERT_TRUE(OBLPhotoWriteBack::replacePhotoWithFile(saveCopy, library, QStringLiteral("MEDIA-C"), &error))
        << qPrintable(error.localizedDescription());
    EXPECT_EQ(storedPixels(library).size(), QSize(250, 188));
    PCImageParser parser(library);
    ASSERT_TRUE(parser.open());
    EXPECT_EQ(parser.getExifOriginalDate(), QDateTime(QDate(2015, 6, 7), QTime(8, 9, 10)));
    EXPECT_EQ(QImage(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("MEDIA-C"), 1)).size(),
              QSize(160, 160));
}

TEST_F(imageEditCrop, aRatioPutsItsLargestFrameInTheMiddle)
{
    const struct
    {
        QSize picture;
        int type;
        QRectF expected; // y-up
    } cases[] = {
        {{600, 800}, DCImageCropTool::crop4x3, {0, 175, 600, 450}}, // 4 : 3 on a portrait picture
        {{1000, 1000}, DCImageCropTool::cropA4, {146.46, 0, 707.07, 1000}}, // A4, never turned to landscape
        {{400, 300}, DCImageCropTool::crop16x9, {0, 37.5, 400, 225}}, // 16 : 9
        {{400, 300}, DCImageCropTool::cropFree, {0, 0, 400, 300}}, // free: the whole picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height() << " type " << c.type);
        const QString path = editingFolder() + QStringLiteral("/tmpEditingImg.png");
        ASSERT_TRUE(
            MediaFixtures::saveImage(MediaFixtures::fourColours(c.picture.width(), c.picture.height()), path, "PNG"));
        // A canvas as large as the picture shows it at scale 1.
        Editor editor(path, c.picture);
        // From another ratio, so that every type is a change.
        editor.startCrop(DCImageCropTool::crop2x3);
        editor.startCrop(c.type);
        const QRectF crop = editor.crop->cropRect();
        EXPECT_NEAR(crop.x(), c.expected.x(), 0.01);
        EXPECT_NEAR(crop.y(), c.expected.y(), 0.01);
        EXPECT_NEAR(crop.width(), c.expected.width(), 0.01);
        EXPECT_NEAR(crop.height(), c.expected.height(), 0.01);
        // A frame placed by hand over the whole picture is kept to the ratio
        // inside it.
        editor.crop->resetCropRectInRect(QRectF(QPointF(0, 0), QSizeF(c.picture)), DCImageCropTool::hitInside, {});
        EXPECT_NEAR(editor.crop->cropRect().width(), c.expected.width(), 0.01);
        EXPECT_NEAR(editor.crop->cropRect().y(), c.expected.y(), 0.01);
    }
}

TEST_F(imageEditCrop, aTurnBeforeTheCropIsWrittenIntoTheWorkingCopyAndSurvivesAReload)
{
    const QString library = libraryPhoto(QStringLiteral("turn.jpg"), 200, 100, 6);
    const QString workingCopy = workingCopyOf(library);
    const QString saveCopy = editingFolder() + QStringLiteral("/tmpSaveEditingImg.jpg");
    const QByteArray libraryBytes = contents(library);
    {
        Editor editor(workingCopy);
        editor.turn(90);
        // What the page does when the crop begins: the turn saved beside the
        // working copy, then put in its place.
        ASSERT_TRUE(editor.controller->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(saveCopy), QString()));
        ASSERT_TRUE(QFile::remove(workingCopy));
        ASSERT_TRUE(QFile::rename(saveCopy, workingCopy));
    }
    // Stored sideways, shown one turn on, turned once more by the user.
    const Corners expected = turnedClockwise(turnedClockwise(drawn));
    const QImage baked = storedPixels(workingCopy);
    EXPECT_EQ(baked.size(), QSize(200, 100));
    expectCorners(baked, expected);
    OBLPhotoMetadata metadata;
    ASSERT_TRUE(metadata.readFromFile(workingCopy, nullptr));
    EXPECT_EQ(metadata.orientation(), 1);

    // Reloaded, the editor holds it unturned and the crop covers all of it.
    Editor reloaded(workingCopy, QSize(200, 100));
    EXPECT_EQ(reloaded.image->rotation(), 0);
    EXPECT_EQ(reloaded.image->originImageSize(), QSizeF(200, 100));
    reloaded.startCrop(DCImageCropTool::cropFree);
    EXPECT_EQ(reloaded.crop->cropRect(), QRectF(0, 0, 200, 100));
    EXPECT_FALSE(reloaded.crop->isEdited());
    expectCorners(reloaded.image->image(), expected);
    // The library file is the page's to write.
    EXPECT_EQ(contents(library), libraryBytes);
}
