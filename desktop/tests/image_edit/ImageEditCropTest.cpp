// Cropping in the editor view: the working copy drawn fitted, a frame
// dragged on it and kept to the chosen ratio, the outside dimmed; the crop
// written into the working copy with the photo's metadata, which the page
// then puts in place of the library file.
#include "ImageEditTestSupport.h"

#include "DCImageEditViewController.h"
#include "OBLError.h"
#include "OBLPhotoMetadata.h"
#include "OBLPhotoWriteBack.h"
#include "PCImageParser.h"
#include "QVPhotoCropViewController.h"
#include "QVThumbnailCache.h"

#include <QApplication>
#include <QMouseEvent>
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
    QWidget editorView;
    editorView.resize(400, 300);
    DCImageEditViewController editor(&editorView);
    editorView.show();
    ASSERT_NE(editor.canvas(), nullptr);
    ASSERT_TRUE(editor.loadImage(workingCopy, nullptr));
    ASSERT_EQ(editor.canvas()->size(), QSize(400, 300));

    // Drawn fitted: a turned picture stands in the middle, white beside it.
    editor.rotate(90);
    QImage shot = editorView.grab().toImage();
    EXPECT_TRUE(looksLike(shot.pixel(5, 150), qRgb(255, 255, 255)));
    EXPECT_TRUE(looksLike(shot.pixel(100, 10), blue));
    EXPECT_TRUE(looksLike(shot.pixel(290, 290), green));
    editor.rotate(-90);

    editor.beginCrop();
    EXPECT_TRUE(editor.isCropping());
    EXPECT_EQ(editor.cropSelection(), QRect(0, 0, 400, 300));
    // The whole picture kept is no crop.
    EXPECT_FALSE(editor.applyCrop());
    EXPECT_FALSE(editor.isCropping());
    EXPECT_EQ(contents(workingCopy), contents(library));

    editor.beginCrop();
    // 4 : 3 — the drag spans 200 x 200 (the bottom edge stops it), the frame
    // keeps the press point and the ratio.
    editor.setCropRatio(QVPhotoCropViewController::ratioForType(4));
    drag(editor.canvas(), QPoint(150, 100), QPoint(350, 330));
    EXPECT_EQ(editor.cropSelection(), QRect(150, 100, 200, 150));
    // 1 : 1 towards the top left, from the press point.
    editor.setCropRatio(QVPhotoCropViewController::ratioForType(1));
    drag(editor.canvas(), QPoint(300, 250), QPoint(100, 20));
    EXPECT_EQ(editor.cropSelection(), QRect(100, 50, 200, 200));
    editor.setCropRatio(QVPhotoCropViewController::ratioForType(4));
    drag(editor.canvas(), QPoint(150, 100), QPoint(350, 330));

    // Inside the frame the picture as it is, outside it dimmed.
    shot = editorView.grab().toImage();
    EXPECT_TRUE(looksLike(shot.pixel(170, 120), red));
    EXPECT_TRUE(looksLike(shot.pixel(20, 20), qRgb(128, 0, 0)));
    EXPECT_TRUE(looksLike(shot.pixel(380, 280), qRgb(128, 128, 0)));

    ASSERT_TRUE(editor.applyCrop());
    EXPECT_FALSE(editor.isCropping());
    // The working copy holds the crop, and the editor holds the working copy.
    const QImage cropped = storedPixels(workingCopy);
    EXPECT_EQ(cropped.size(), QSize(200, 150));
    expectCorners(cropped, drawn);
    EXPECT_EQ(editor.editableImage().original.size(), QSize(200, 150));
    EXPECT_FALSE(editor.editableImage().isEdited());
    OBLPhotoMetadata metadata;
    ASSERT_TRUE(metadata.readFromFile(workingCopy, nullptr));
    EXPECT_EQ(metadata.value(QStringLiteral("Exif.Photo.DateTimeOriginal")), QLatin1String(capturedAt));

    // Back over the library file, through the write-back the page runs.
    OBLError error;
    ASSERT_TRUE(OBLPhotoWriteBack::replacePhotoWithFile(workingCopy, library, QStringLiteral("MEDIA-C"), &error))
        << qPrintable(error.localizedDescription());
    EXPECT_EQ(storedPixels(library).size(), QSize(200, 150));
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
        qint64 type;
        QRect expected;
    } cases[] = {
        {{600, 800}, 4, {0, 175, 600, 450}}, // 4 : 3 on a portrait picture
        {{1000, 1000}, 7, {146, 0, 707, 1000}}, // A4, never turned to landscape
        {{400, 300}, 8, {0, 37, 400, 225}}, // 16 : 9
        {{400, 300}, 0, {0, 0, 400, 300}}, // free: the whole picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height() << " type " << c.type);
        const QString path = editingFolder() + QStringLiteral("/tmpEditingImg.png");
        ASSERT_TRUE(
            MediaFixtures::saveImage(MediaFixtures::fourColours(c.picture.width(), c.picture.height()), path, "PNG"));
        DCImageEditViewController editor(nullptr);
        ASSERT_TRUE(editor.loadImage(path, nullptr));
        editor.beginCrop();
        // From another ratio, so that every type is a change.
        editor.setCropRatio(0.5);
        editor.setCropRatio(QVPhotoCropViewController::ratioForType(c.type));
        EXPECT_EQ(editor.cropSelection(), c.expected);
        // A selection set by hand is kept to the ratio inside it.
        editor.setCropSelection(QRect(QPoint(0, 0), c.picture));
        EXPECT_EQ(editor.cropSelection(), c.expected);
    }
}

TEST_F(imageEditCrop, aTurnBeforeTheCropIsWrittenIntoTheWorkingCopyAndSurvivesAReset)
{
    const QString library = libraryPhoto(QStringLiteral("turn.jpg"), 200, 100, 6);
    const QString workingCopy = workingCopyOf(library);
    const QByteArray libraryBytes = contents(library);
    DCImageEditViewController editor(nullptr);
    ASSERT_TRUE(editor.loadImage(workingCopy, nullptr));
    editor.rotate(90);
    editor.beginCrop();
    // Stored sideways, shown one turn on, turned once more by the user.
    const Corners expected = turnedClockwise(turnedClockwise(drawn));
    const QImage baked = storedPixels(workingCopy);
    EXPECT_EQ(baked.size(), QSize(200, 100));
    expectCorners(baked, expected);
    OBLPhotoMetadata metadata;
    ASSERT_TRUE(metadata.readFromFile(workingCopy, nullptr));
    EXPECT_EQ(metadata.orientation(), 1);
    EXPECT_EQ(editor.editableImage().rotation, 0);
    EXPECT_EQ(editor.cropSelection(), QRect(0, 0, 200, 100));

    editor.cancelCrop();
    editor.reset();
    EXPECT_FALSE(editor.editableImage().isEdited());
    expectCorners(editor.editableImage().edited(), expected);
    // The library file is the page's to write.
    EXPECT_EQ(contents(library), libraryBytes);
}
