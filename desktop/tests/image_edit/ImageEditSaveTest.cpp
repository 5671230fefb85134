// Turning a photo and writing it back: the pixels turned, the capture date
// and place carried (read back through libexiv2 and through the media
// store's libexif reader), the orientation 1, the thumbnail made anew; four
// quarter turns are no edit and write nothing; a failed save leaves the
// original as it was and nothing beside it; PNG in and out.
#include "ImageEditTestSupport.h"

#include "OBLError.h"
#include "OBLPhotoMetadata.h"
#include "OBLPhotoWriteBack.h"
#include "PCImageParser.h"
#include "QVThumbnailCache.h"

#include <QFileInfo>
#include <QImageReader>

#include <csignal>
#include <functional>

#include <sys/resource.h>

using namespace imageedittest;

namespace {

using imageEditSave = ImageEditTest;

QImage solid(QRgb colour)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

OBLPhotoMetadata metadataOf(const QString& path)
{
    OBLPhotoMetadata metadata;
    EXPECT_TRUE(metadata.readFromFile(path, nullptr)) << qPrintable(path);
    return metadata;
}

// Files larger than the limit cannot be written while it holds; the signal
// such a write raises is ignored meanwhile.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace

TEST_F(imageEditSave, aRightTurnWritesTurnedPixelsKeepsTheMetadataAndReplacesTheThumbnail)
{
    const struct
    {
        int orientation;
        QSize stored; // of the saved file
        Corners expected; // of the saved file's pixels
    } cases[] = {
        {1, {100, 200}, turnedClockwise(drawn)},
        // Stored sideways: upright it is already one turn on, and the save
        // writes it upright.
        {6, {200, 100}, turnedClockwise(turnedClockwise(drawn))},
    };
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        const QString library
            = libraryPhoto(QStringLiteral("turned%1.jpg").arg(c.orientation), 200, 100, c.orientation);
        const QString mediaID = QStringLiteral("MEDIA-%1").arg(c.orientation);
        const OBLPhotoMetadata before = metadataOf(library);
        ASSERT_TRUE(cache->addThumbnail(solid(qRgb(0, 0, 0)), mediaID, 0));
        ASSERT_TRUE(cache->addThumbnail(solid(qRgb(0, 0, 0)), mediaID, 1));
        cache->waitForWrites();
        ASSERT_TRUE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 0)));

        Editor editor(workingCopyOf(library));
        editor.turn(90);
        OBLError error;
        ASSERT_TRUE(OBLPhotoWriteBack::writeEditedPhoto(*editor.controller, library, mediaID, &error))
            << qPrintable(error.localizedDescription());

        const QImage saved = storedPixels(library);
        EXPECT_EQ(saved.size(), c.stored);
        expectCorners(saved, c.expected);

        const OBLPhotoMetadata after = metadataOf(library);
        EXPECT_EQ(after.orientation(), 1);
        EXPECT_EQ(after.value(QStringLiteral("Exif.Image.Orientation")), QStringLiteral("1"));
        for (const char* key :
             {"Exif.Photo.DateTimeOriginal", "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef",
              "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef"}) {
            EXPECT_FALSE(before.value(QString::fromLatin1(key)).isEmpty()) << key;
            EXPECT_EQ(after.value(QString::fromLatin1(key)), before.value(QString::fromLatin1(key))) << key;
        }
        EXPECT_EQ(after.value(QStringLiteral("Exif.Photo.DateTimeOriginal")), QLatin1String(capturedAt));

        PCImageParser parser(library);
        ASSERT_TRUE(parser.open());
        EXPECT_EQ(parser.getExifOriginalDate(), QDateTime(QDate(2015, 6, 7), QTime(8, 9, 10)));
        double latitude = 0;
        double longitude = 0;
        parser.getLatitude(&latitude, &longitude);
        EXPECT_DOUBLE_EQ(latitude, 10);
        EXPECT_DOUBLE_EQ(longitude, 20);
        EXPECT_EQ(QSize(parser.getImageWidth(), parser.getImageHeight()), c.stored);

        // Every old thumbnail gone, the new big square shows the new pixels.
        EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 0)));
        const QImage thumbnail(QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 1));
        EXPECT_EQ(thumbnail.size(), QSize(160, 160));
        expectCorners(thumbnail, c.expected);
    }
}

TEST_F(imageEditSave, fourQuarterTurnsEitherWayAreNoEditAndWriteNothing)
{
    const QString library = libraryPhoto(QStringLiteral("round.jpg"), 200, 100);
    const QString workingCopy = workingCopyOf(library);
    const QByteArray before = contents(workingCopy);
    const QString target = albumFolder() + QStringLiteral("/round-saved.jpg");
    Editor editor(workingCopy);
    for (const int step : {90, -90}) {
        SCOPED_TRACE(step);
        for (int turn = 1; turn < 4; ++turn) {
            editor.turn(step * turn);
            EXPECT_TRUE(editor.rotate->isEdited());
            EXPECT_EQ(editor.image->editedImageSize().toSize(), turn % 2 ? QSize(100, 200) : QSize(200, 100));
        }
        editor.turn(step * 4);
        EXPECT_FALSE(editor.rotate->isEdited());
        EXPECT_EQ(editor.image->rotation(), 360);
        EXPECT_EQ(editor.image->editedImageSize().toSize(), QSize(200, 100));
        EXPECT_FALSE(editor.controller->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(target), QString()));
        EXPECT_FALSE(editor.controller->saveEditableImageWithAlarm(false, QUrl(), QString()));
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(contents(workingCopy), before);
}

TEST_F(imageEditSave, aFailedSaveLeavesTheOriginalAsItWasAndNothingBesideIt)
{
    const QString library = libraryPhoto(QStringLiteral("kept.jpg"), 200, 100);
    const QString plainFile = homePath() + QStringLiteral("/plain.txt");
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    const QByteArray originalBytes = contents(library);
    const QStringList albumBefore = folderListing(albumFolder());

    const struct
    {
        const char* name;
        QString target;
        QString type;
        std::function<std::shared_ptr<void>()> during;
    } cases[] = {
        {"folder missing", homePath() + QStringLiteral("/missing/kept.jpg"), {}, {}},
        {"folder is a file", plainFile + QStringLiteral("/kept.jpg"), {}, {}},
        {"no writer for the type", library, QStringLiteral("application/x-xyz"), {}},
        // The disk takes no more than a kilobyte: the write breaks off
        // half-way through the new file.
        {"write breaks off", library, {}, [] { return std::make_shared<FileSizeLimit>(1024); }},
    };
    const QString workingCopy = workingCopyOf(library);
    Editor editor(workingCopy);
    editor.turn(90);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool saved = true;
        {
            const std::shared_ptr<void> condition = c.during ? c.during() : nullptr;
            saved = editor.controller->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(c.target), c.type);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(contents(library), originalBytes);
        EXPECT_EQ(folderListing(albumFolder()), albumBefore);
        EXPECT_EQ(contents(plainFile), QByteArray("not a folder"));
        EXPECT_FALSE(QFileInfo::exists(homePath() + QStringLiteral("/missing")));
        // The write-back, in the file's own type, reports what failed.
        if (c.type.isEmpty()) {
            OBLError error;
            {
                const std::shared_ptr<void> condition = c.during ? c.during() : nullptr;
                EXPECT_FALSE(
                    OBLPhotoWriteBack::writeEditedPhoto(*editor.controller, c.target, QStringLiteral("M"), &error));
            }
            EXPECT_FALSE(error.localizedDescription().isEmpty());
        }
        EXPECT_EQ(contents(library), originalBytes);
        EXPECT_EQ(folderListing(albumFolder()), albumBefore);
    }
    // The page's copy of a cropped working copy fails the same way.
    OBLError error;
    EXPECT_FALSE(OBLPhotoWriteBack::replacePhotoWithFile(
        workingCopy, homePath() + QStringLiteral("/missing/kept.jpg"), QStringLiteral("MEDIA-1"), &error));
    EXPECT_EQ(error.code(), 4);
    {
        const FileSizeLimit limit(1024);
        EXPECT_FALSE(OBLPhotoWriteBack::replacePhotoWithFile(workingCopy, library, QStringLiteral("MEDIA-1"), &error));
    }
    EXPECT_EQ(contents(library), originalBytes);
    EXPECT_EQ(folderListing(albumFolder()), albumBefore);
}

TEST_F(imageEditSave, pngPicturesAreReadAndWritten)
{
    const QString pngLibrary = albumFolder() + QStringLiteral("/drawn.png");
    ASSERT_TRUE(MediaFixtures::saveImage(MediaFixtures::fourColours(200, 100), pngLibrary, "PNG"));
    const QString jpegLibrary = libraryPhoto(QStringLiteral("camera.jpg"), 200, 100);
    const struct
    {
        const char* name;
        QString source;
        QString target;
        QString type;
        bool dated;
    } cases[] = {
        {"a PNG saved in its own type", pngLibrary, pngLibrary, {}, false},
        {"a JPEG saved as PNG", jpegLibrary, albumFolder() + QStringLiteral("/camera.png"), QStringLiteral("image/png"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor(workingCopyOf(c.source));
        editor.turn(-90);
        ASSERT_TRUE(editor.controller->saveEditableImageWithAlarm(false, QUrl::fromLocalFile(c.target), c.type));
        QImageReader reader(c.target);
        EXPECT_EQ(reader.format(), QByteArray("png"));
        const QImage saved = storedPixels(c.target);
        EXPECT_EQ(saved.size(), QSize(100, 200));
        expectCorners(saved, turnedClockwise(turnedClockwise(turnedClockwise(drawn))));
        if (c.dated) {
            EXPECT_EQ(metadataOf(c.target).value(QStringLiteral("Exif.Photo.DateTimeOriginal")),
                      QLatin1String(capturedAt));
        }
    }
}
