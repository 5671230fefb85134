// The viewer's image model on decoded files made in the test: orientation
// from the file, crop, the change notifications, frames, and the files it
// refuses.
#include "PPBitmapImage.h"
#include "PPImageDelegate.h"
#include "PPImageIOImage.h"
#include "ViewerFixtures.h"

#include "OBLMainThread.h"

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace viewertest;

namespace {

class RecordingDelegate final : public PPImageDelegate
{
public:
    void ppImageLoadingProgress(PPImage*) override { record("progress"); }
    void ppImageDidChange(PPImage*) override { record("change"); }
    void ppImageSizeDidChange(PPImage*) override { record("size"); }
    void ppImagePropertiesDidChange(PPImage*) override { record("properties"); }

    QStringList events;
    bool allOnMainThread = true;

private:
    void record(const char* event)
    {
        events << QString::fromLatin1(event);
        allOnMainThread = allOnMainThread && OBLMainThread::isMainThread();
    }
};

// Left half red, right half blue.
QImage halvesPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return picture;
}

class PPImageTest : public testing::Test
{
protected:
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(PPImageTest, aCameraOrientationOfSixTurnsTheDisplayedSize)
{
    const auto image = PPImageIOImage::initWithFile(file("turned.jpg", jpegWithOrientation(halvesPicture(40, 30), 6)));
    ASSERT_TRUE(image->loaded());
    ASSERT_EQ(image->frames(), 1);
    EXPECT_EQ(image->correctOrientation(), 6u);
    EXPECT_EQ(image->orientation(), 6u);
    EXPECT_EQ(image->width(), 30);
    EXPECT_EQ(image->height(), 40);
    EXPECT_EQ(image->fullWidth(), 30);
    EXPECT_EQ(image->fullHeight(), 40);
    EXPECT_FALSE(image->isTransformed());
    EXPECT_FALSE(image->transparent());

    // The pixels stay as the camera stored them (the reader did not turn
    // them); the export turns them: the raw left half is on top.
    auto* bitmap = dynamic_cast<PPBitmapImage*>(image->currentSubImage());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->bitmap().size(), QSize(40, 30));
    EXPECT_EQ(bitmap->bitmap().format(), QImage::Format_RGB32);
    const QImage upright = image->createCGImage();
    ASSERT_EQ(upright.size(), QSize(30, 40));
    EXPECT_GT(qRed(upright.pixel(15, 5)), 200);
    EXPECT_LT(qBlue(upright.pixel(15, 5)), 60);
    EXPECT_GT(qBlue(upright.pixel(15, 35)), 200);

    image->setOrientation(1);
    EXPECT_TRUE(image->isTransformed());
    image->resetTransformations();
    EXPECT_EQ(image->orientation(), 6u);
    EXPECT_FALSE(image->isTransformed());
}

TEST_F(PPImageTest, croppingToTheWholeImageClearsTheCrop)
{
    const auto bitmap = PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 4000, 3000);
    ASSERT_TRUE(bitmap);
    bitmap->setCorrectOrientation(6);
    bitmap->setCroppingRect({0, 375, 3000, 2250});
    EXPECT_TRUE(bitmap->isCropped());
    EXPECT_TRUE(bitmap->isTransformed());
    EXPECT_EQ(bitmap->width(), 3000);
    EXPECT_EQ(bitmap->height(), 2250);
    // Displayed rows 375 ... 2625 are raw columns 375 ... 2625 under a quarter turn.
    EXPECT_EQ(bitmap->rawCroppingRect(), QRectF(375, 0, 2250, 3000));
    EXPECT_EQ(bitmap->croppingRect(), QRectF(0, 375, 3000, 2250));

    bitmap->setCroppingRect({0, 0, 3000, 4000});
    EXPECT_FALSE(bitmap->isCropped());
    EXPECT_FALSE(bitmap->isTransformed());
    EXPECT_EQ(bitmap->rawCroppingRect(), QRectF(0, 0, 4000, 3000));
    EXPECT_EQ(bitmap->width(), 3000);
}

TEST_F(PPImageTest, turningSendsASizeChangeOnlyWhenTheSidesSwap)
{
    const auto bitmap = PPBitmapImage::initWithType(PPBitmapImage::kTypeRGBSkipFirst, 8, 4);
    ASSERT_TRUE(bitmap);
    RecordingDelegate delegate;
    bitmap->setDelegate(&delegate);
    struct Step { PPOrientation orientation; QStringList events; };
    const Step steps[] = {
        {6, {"size", "properties"}},
        {8, {"change", "properties"}},
        {8, {}},
        {3, {"size", "properties"}},
        {1, {"change", "properties"}},
    };
    for (const Step& step : steps) {
        delegate.events.clear();
        bitmap->setOrientation(step.orientation);
        EXPECT_EQ(delegate.events, step.events) << step.orientation;
    }
    delegate.events.clear();
    bitmap->setCroppingRect({0, 0, 4, 4});
    bitmap->resetTransformations();
    EXPECT_EQ(delegate.events, QStringList({"size", "properties", "size", "properties"}));
    EXPECT_TRUE(delegate.allOnMainThread);
}

TEST_F(PPImageTest, notificationsFromAnotherThreadArriveQueuedOnTheMainThread)
{
    const auto bitmap = PPBitmapImage::initWithType(PPBitmapImage::kTypeGray, 8, 8);
    ASSERT_TRUE(bitmap);
    RecordingDelegate delegate;
    bitmap->setDelegate(&delegate);
    std::thread worker([&bitmap] {
        bitmap->triggerLoadingAction();
        bitmap->triggerChangeAction();
    });
    worker.join();
    EXPECT_TRUE(delegate.events.isEmpty());
    OBLMainThread::runPending();
    EXPECT_EQ(delegate.events, QStringList({"progress", "change"}));
    EXPECT_TRUE(delegate.allOnMainThread);
}

TEST_F(PPImageTest, framesOfAnAnimationBecomeSubImages)
{
    const auto image = PPImageIOImage::initWithFile(file("blink.gif", gifOfFrames({0, 1, 0})));
    ASSERT_TRUE(image->loaded());
    ASSERT_EQ(image->frames(), 3);
    EXPECT_EQ(image->subImageCount(), 3);
    EXPECT_EQ(image->frame(), 0);
    RecordingDelegate delegate;
    image->setDelegate(&delegate);

    image->setFrame(1);
    EXPECT_EQ(image->frame(), 1);
    EXPECT_EQ(qGray(image->createCGImage().pixel(0, 0)), 255);
    EXPECT_EQ(delegate.events, QStringList({"change", "properties"}));

    delegate.events.clear();
    image->setFrame(1);
    EXPECT_TRUE(delegate.events.isEmpty());

    image->setFrame(40);
    EXPECT_EQ(image->frame(), 2);
    EXPECT_EQ(qGray(image->createCGImage().pixel(0, 0)), 0);
    image->setFrame(-3);
    EXPECT_EQ(image->frame(), 0);

    // Only the current frame's notifications reach the view.
    delegate.events.clear();
    image->currentSubImage()->triggerChangeAction();
    EXPECT_EQ(delegate.events, QStringList({"change"}));
}

TEST_F(PPImageTest, unreadableAndOversizedFilesGiveAnEmptyImage)
{
    struct Case { const char* name; QByteArray bytes; };
    const Case cases[] = {
        {"missing.jpg", {}},
        {"garbage.jpg", QByteArray("not a picture at all")},
        // 60,000 x 60,000 would be 14 GB of pixels: refused from the header.
        {"huge.png", pngHeaderOfSize(60000, 60000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.bytes.isNull() ? m_dir.filePath(c.name) : file(c.name, c.bytes);
        if (QByteArray(c.name) == "huge.png") {
            EXPECT_EQ(QImageReader(path).size(), QSize(60000, 60000)) << "the header is read";
        }
        const auto image = PPImageIOImage::initWithFile(path);
        EXPECT_FALSE(image->needsLoading());
        EXPECT_EQ(image->frames(), 0);
        EXPECT_EQ(image->subImageCount(), 0);
        EXPECT_EQ(image->width(), 0);
        EXPECT_EQ(image->height(), 0);
        EXPECT_TRUE(image->createCGImage().isNull());
        RecordingDelegate delegate;
        image->setDelegate(&delegate);
        image->setFrame(2);
        EXPECT_TRUE(delegate.events.isEmpty());
    }
}

TEST_F(PPImageTest, aPictureBecomesASubImageOfItsOwnLayout)
{
    PPImageIOImage image;
    QImage clear(6, 4, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    image.loadImage(clear);
    image.loadImage(halvesPicture(6, 4));
    ASSERT_EQ(image.frames(), 2);
    EXPECT_TRUE(image.transparent());
    auto* first = dynamic_cast<PPBitmapImage*>(image.currentSubImage());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bitmap().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(first->completed(), (PPSpan{0, 4}));
    image.setFrame(1);
    EXPECT_FALSE(image.transparent());
}

} // namespace
