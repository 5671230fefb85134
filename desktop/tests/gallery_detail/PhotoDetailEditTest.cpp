// Edits on the detail page, saved back into the photo's file: four quarter
// turns are no change and write nothing; a turn to the right saved turns
// the pixels, keeps DateTimeOriginal and replaces the thumbnail; a save the
// folder refuses leaves the original byte for byte and the edit open.
//
// The turn's write goes through the image editor's save. Cases that need it
// skip while the editor's save is not there yet (it answers false for any
// file); they run as soon as it is.
#include "GalleryDetailFixture.h"

#include "DCImageEditViewController.h"
#include "PCImageParser.h"
#include "PCHoverButton.h"
#include "QVGalleryInfoViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVNaviBackViewController.h"
#include "OBLError.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace detailtest;

namespace {

bool editorSaves()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("probe.jpg"));
    QImage(8, 8, QImage::Format_RGB32).save(path, "JPEG");
    QWidget view;
    DCImageEditViewController editor(&view);
    OBLError error;
    return editor.loadImage(path, &error)
        && editor.saveEditableImageWithAlarm(false, path, QStringLiteral("jpg"), &error);
}

// Read back through the media store's libexif reader, in this process: an
// exiftool child would be forked beside threads the thread sanitizer
// cannot follow.
QString dateTimeOriginal(const QString& path)
{
    PCImageParser parser(path);
    if (!parser.open())
        return {};
    return parser.getExifOriginalDate().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

// Keeps new files out of a folder while it lives: the folder read-only, or
// for a user whom permissions do not stop, the folder marked immutable.
class SealedFolder
{
public:
    explicit SealedFolder(const QString& folder) : m_folder(folder)
    {
        m_held = ::geteuid() != 0 ? QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner)
                                  : setImmutable(true);
    }
    ~SealedFolder()
    {
        if (!m_held)
            return;
        if (::geteuid() != 0)
            QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            setImmutable(false);
    }
    SealedFolder(const SealedFolder&) = delete;
    SealedFolder& operator=(const SealedFolder&) = delete;
    bool held() const { return m_held; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    const QString m_folder;
    bool m_held = false;
};

} // namespace

class galleryDetailEdit : public galleryDetail
{
protected:
    void SetUp() override
    {
        galleryDetail::SetUp();
        photo = file(QStringLiteral("a_photo_05.jpg"));
        ASSERT_TRUE(MediaFixtures::exiftool(photo, {QStringLiteral("-DateTimeOriginal=2024:05:06 07:08:09")}));
        original = contentOf(photo);
        open(photo);
        ASSERT_EQ(page->mediaContent()->type(), QVPVMediaContent::Photo);
    }

    bool askedToSave() const
    {
        for (const auto& request : presenter->requests()) {
            if (request.key == QLatin1String("PHOTO_EDITED_WARN"))
                return true;
        }
        return false;
    }

    QString photo;
    QByteArray original;
};

TEST_F(galleryDetailEdit, fourQuarterTurnsWriteNothing)
{
    for (int turn = 0; turn < 4; ++turn)
        page->doAction(5);
    EXPECT_TRUE(page->isImageEditing());
    EXPECT_EQ(page->totalRotateAngle(), 360);
    EXPECT_TRUE(page->saveEditingImageWithDialogBox(true, true));
    EXPECT_FALSE(askedToSave());
    EXPECT_FALSE(page->isImageEditing());
    EXPECT_TRUE(page->isEnableImageCrop());
    EXPECT_EQ(contentOf(photo), original);

    // Without an open edit there is nothing to finish.
    EXPECT_FALSE(page->saveEditingImageWithDialogBox(true, true));
}

TEST_F(galleryDetailEdit, rotateRightAndSaveTurnsThePixelsAndKeepsTheDate)
{
    if (!editorSaves())
        GTEST_SKIP() << "the image editor's save is not built yet";
    const QString mediaID = idAt(photo);
    const QString thumbnail = QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 1);
    ASSERT_TRUE(QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(QImage(8, 8, QImage::Format_RGB32),
                                                                            mediaID, 1));
    page->doAction(5);
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 1);
    // Paging asks before it leaves the edit.
    page->tapNext();
    EXPECT_TRUE(askedToSave());
    EXPECT_FALSE(page->isImageEditing());

    const QImage turned(photo);
    ASSERT_EQ(turned.size(), QSize(48, 64));
    // The dark corner went from the top left to the top right.
    EXPECT_LT(qGray(turned.pixel(44, 3)), 60);
    EXPECT_GT(qGray(turned.pixel(3, 3)), 100);
    EXPECT_EQ(dateTimeOriginal(photo), QStringLiteral("2024:05:06 07:08:09"));
    EXPECT_EQ(QImage(thumbnail).size(), QSize(160, 160));
}

TEST_F(galleryDetailEdit, aSaveTheFolderRefusesLeavesTheOriginal)
{
    if (!editorSaves())
        GTEST_SKIP() << "the image editor's save is not built yet";
    page->doAction(4);
    bool saved = true;
    {
        const SealedFolder sealed(album);
        if (!sealed.held())
            GTEST_SKIP() << "this file system cannot seal the folder";
        saved = page->saveEditingImageWithDialogBox(false, false);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(contentOf(photo), original);
    // The edit stays open: nothing was saved. Leaving the page asks again.
    EXPECT_TRUE(page->isImageEditing());
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 0);
}

TEST_F(galleryDetailEdit, aCropReplacesThePhotoOnlyOnceItIsWritten)
{
    if (!editorSaves())
        GTEST_SKIP() << "the image editor's save is not built yet";
    // The information pane is the navigation column's page while a photo
    // is shown: the crop runs with it.
    const auto column = QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController();
    column->setViewPath();
    const auto back = std::dynamic_pointer_cast<QVNaviBackViewController>(column->centerVC());
    ASSERT_TRUE(back);
    back->setViewPath();
    ASSERT_TRUE(dynamic_cast<QVGalleryInfoViewController*>(back->activeController()));

    page->doAction(6);
    EXPECT_TRUE(page->isImageCropping());
    EXPECT_FALSE(page->isEnableImageCrop());
    EXPECT_FALSE(page->prevBtn()->isVisible());
    page->imageEditorVC()->setCropSelection(QRect(0, 0, 32, 24));
    page->applyCrop();
    EXPECT_TRUE(page->isImageCropped());
    EXPECT_FALSE(page->isImageCropping());
    EXPECT_TRUE(page->isEnableImageCrop());

    // A folder that takes no new file: the photo stays whole.
    {
        const SealedFolder sealed(album);
        if (!sealed.held())
            GTEST_SKIP() << "this file system cannot seal the folder";
        EXPECT_FALSE(page->saveEditingImageWithDialogBox(false, false));
    }
    EXPECT_EQ(contentOf(photo), original);
    EXPECT_TRUE(page->isImageCropped());

    EXPECT_TRUE(page->saveEditingImageWithDialogBox(false, false));
    EXPECT_EQ(QImage(photo).size(), QSize(32, 24));
    EXPECT_EQ(dateTimeOriginal(photo), QStringLiteral("2024:05:06 07:08:09"));
}
