// Edits on the detail page over the real store, saved back into the
// photo's file: four quarter turns either way are no change and write
// nothing; a turn to the right saved turns the pixels, keeps
// DateTimeOriginal and replaces the thumbnail; a turn and a crop chosen in
// the crop dialog, kept when the page steps on, write the turned crop and
// leave the record as it was; a declined edit and a save the folder refuses
// leave the original byte for byte; a write-back that fails is told, and
// the edit stays until the user tries again or lets it go; a photo damaged
// while it was edited is told, never written over, and its edit stays open.
#include "GalleryDetailFixture.h"

#include "DCEditableImage.h"
#include "DCImageCropTool.h"
#include "DCImageEditViewController.h"
#include "DCImageRotateTool.h"
#include "PCComboButton.h"
#include "PCStdButton.h"
#include "QVPhotoCropViewController.h"
#include "image_editor/SealedFolder.h"
#include "FileSizeLimit.h"
#include "PCImageParser.h"
#include "PCHoverButton.h"
#include "QVGalleryInfoViewController.h"
#include "QVNaviActionSplitViewController.h"
#include "QVNaviBackViewController.h"
#include "OBLError.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <memory>

using namespace detailtest;

namespace {

// The page's crop tool set to a rectangle of the shown picture's pixels
// (y-up, as the editor counts them), as a drag would leave it.
void cropTo(QVPhotoDetailViewController& page, const QRectF& pixels)
{
    auto* crop = dynamic_cast<DCImageCropTool*>(page.imageEditorVC()->activeEditTool());
    ASSERT_TRUE(crop);
    const QRectF v = page.editingImg()->visiableRect();
    const double s = page.editingImg()->scaleX();
    crop->setCropRect(QRectF(v.x() + pixels.x() * s, v.y() + pixels.y() * s, pixels.width() * s, pixels.height() * s));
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

    // The information pane in the navigation column, as while a photo is
    // shown: the crop runs with it.
    QVGalleryInfoViewController* showInfoPane() const
    {
        const auto column = QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController();
        column->setViewPath();
        const auto back = std::dynamic_pointer_cast<QVNaviBackViewController>(column->centerVC());
        if (!back)
            return nullptr;
        back->setViewPath();
        return dynamic_cast<QVGalleryInfoViewController*>(back->activeController());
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
    const struct
    {
        quint64 action;
        qint64 total;
    } turns[] = {{4, -360}, {5, 360}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.action);
        for (int step = 0; step < 4; ++step)
            page->doAction(turn.action);
        EXPECT_TRUE(page->isImageEditing());
        EXPECT_EQ(page->totalRotateAngle(), turn.total);
        EXPECT_TRUE(page->imageEditorView()->isVisible());
        EXPECT_TRUE(page->saveEditingImageWithDialogBox(true, true));
        EXPECT_FALSE(askedToSave());
        EXPECT_FALSE(page->isImageEditing());
        EXPECT_TRUE(page->isEnableImageCrop());
        EXPECT_FALSE(page->imageEditorView()->isVisible());
        EXPECT_EQ(contentOf(photo), original);
    }

    // Without an open edit there is nothing to finish.
    EXPECT_FALSE(page->saveEditingImageWithDialogBox(true, true));
}

TEST_F(galleryDetailEdit, rotateRightAndSaveTurnsThePixelsAndKeepsTheDate)
{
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

TEST_F(galleryDetailEdit, aSaveTheFolderRefusesLeavesTheOriginalAndIsToldUntilTheUserLetsTheEditGo)
{
    page->doAction(4);
    int told = 0;
    presenter->answerWith(QStringLiteral("PHOTO_SAVE_FAILED"), [&] {
        // While the box is up the file is as it was and the edit is open;
        // the first answer tries again, the second lets the changes go.
        EXPECT_EQ(contentOf(photo), original);
        EXPECT_TRUE(page->isImageEditing());
        return ++told == 1 ? 1 : 2;
    });
    {
        const SealedFolder sealed(album);
        if (!sealed.held())
            GTEST_SKIP() << "this file system cannot seal the folder";
        page->saveEditingImageWithDialogBox(false, false);
    }
    EXPECT_EQ(told, 2);
    EXPECT_EQ(contentOf(photo), original);
    EXPECT_FALSE(page->isImageEditing());
}

TEST_F(galleryDetailEdit, aCropReplacesThePhotoOnlyOnceItIsWritten)
{
    ASSERT_TRUE(showInfoPane());
    page->doAction(6);
    EXPECT_TRUE(page->isImageCropping());
    EXPECT_FALSE(page->isEnableImageCrop());
    EXPECT_FALSE(page->prevBtn()->isVisible());
    // The top-left quarter of the 64 x 48 photo.
    page->imageEditorVC()->canvas()->grab();
    cropTo(*page, QRectF(0, 24, 32, 24));
    EXPECT_TRUE(page->applyCrop());
    EXPECT_TRUE(page->isImageCropped());
    EXPECT_FALSE(page->isImageCropping());
    EXPECT_TRUE(page->isEnableImageCrop());
    EXPECT_EQ(QImage(page->tmpEditingImgPath()).size(), QSize(32, 24));

    // A folder that takes no new file: the photo stays whole, and the crop
    // stays while the user is told; the user unseals the folder and tries
    // again.
    auto sealed = std::make_unique<SealedFolder>(album);
    if (!sealed->held())
        GTEST_SKIP() << "this file system cannot seal the folder";
    int told = 0;
    presenter->answerWith(QStringLiteral("PHOTO_SAVE_FAILED"), [&] {
        ++told;
        EXPECT_EQ(contentOf(photo), original);
        EXPECT_TRUE(page->isImageCropped());
        EXPECT_TRUE(page->isImageEditing());
        sealed.reset();
        return 1;
    });
    EXPECT_TRUE(page->saveEditingImageWithDialogBox(false, false));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(QImage(photo).size(), QSize(32, 24));
    EXPECT_EQ(dateTimeOriginal(photo), QStringLiteral("2024:05:06 07:08:09"));
}

TEST_F(galleryDetailEdit, aWriteBackThatFailsIsToldAndKeepsTheTurnUntilTheUserChooses)
{
    const struct
    {
        const char* name;
        std::function<std::shared_ptr<void>(const QString& folder)> failure;
        // The user's answer: try again once the failure is gone, or let go.
        bool tryAgain;
    } cases[] = {
        {"a full disk, room made", [](const QString&) { return std::make_shared<FileSizeLimit>(512); }, true},
        {"a full disk, changes let go", [](const QString&) { return std::make_shared<FileSizeLimit>(512); }, false},
        {"a sealed folder, unsealed", [](const QString& folder) { return std::make_shared<SealedFolder>(folder); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case turns the photo shown, then pages on to the next one.
        const QString shown = page->mediaContent()->portrait()->mediaPath().value_or(QString());
        const QByteArray before = contentOf(shown);
        ASSERT_EQ(QImage(shown).size(), QSize(64, 48));
        page->doAction(5);
        std::shared_ptr<void> failure = c.failure(album);
        int told = 0;
        presenter->answerWith(QStringLiteral("PHOTO_SAVE_FAILED"), [&] {
            ++told;
            EXPECT_EQ(contentOf(shown), before);
            EXPECT_TRUE(page->isImageEditing());
            failure.reset();
            return c.tryAgain ? 1 : 2;
        });
        presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 1);
        // Paging on asks, writes, fails and tells before it leaves the edit.
        page->tapNext();
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(page->isImageEditing());
        if (c.tryAgain)
            EXPECT_EQ(QImage(shown).size(), QSize(48, 64));
        else
            EXPECT_EQ(contentOf(shown), before);
    }
}

TEST_F(galleryDetailEdit, aTurnAndACropKeptWhenPagingOnWriteTheTurnedCrop)
{
    QVGalleryInfoViewController* info = showInfoPane();
    ASSERT_TRUE(info);
    const QString mediaID = idAt(photo);
    const PCMediaFilePtr before = recordAt(photo);
    ASSERT_TRUE(before);
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    for (int type = 0; type <= 4; ++type)
        ASSERT_TRUE(cache->syncAddThumbnail(QImage(8, 8, QImage::Format_RGB32), mediaID, type)) << type;

    page->doAction(5);
    EXPECT_TRUE(page->isImageRatated());
    page->doAction(6);
    ASSERT_TRUE(page->isImageCropping());
    // The turn went into the working copy: upright 48 x 64, the mark at the
    // top right; the editor shows it unturned.
    const QImage turned(page->tmpEditingImgPath());
    ASSERT_EQ(turned.size(), QSize(48, 64));
    EXPECT_LT(qGray(turned.pixel(44, 3)), 60);
    EXPECT_DOUBLE_EQ(page->editingImg()->rotation(), 0);
    EXPECT_EQ(info->cropVC()->cropRatioCombo()->indexOfSelectedItem(), 0);

    // "16 X 9" in the dialog: the widest 16 : 9 crop, centred.
    const QList<QAction*> entries = info->cropVC()->cropRatioCombo()->comboMenu()->actions();
    ASSERT_EQ(entries.size(), 9);
    info->cropVC()->cropRatioCombo()->comboMenuClicked(entries[8]);
    page->imageEditorVC()->canvas()->grab();
    auto* crop = dynamic_cast<DCImageCropTool*>(page->imageEditorVC()->activeEditTool());
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->type(), DCImageCropTool::crop16x9);
    const QRectF visible = page->editingImg()->visiableRect();
    EXPECT_DOUBLE_EQ(crop->cropRect().width(), visible.width());
    EXPECT_DOUBLE_EQ(crop->cropRect().height(), visible.width() * 9 / 16);
    EXPECT_DOUBLE_EQ(crop->cropRect().center().y(), visible.center().y());

    // Then the top-right quarter, the mark in its own top right; Apply.
    cropTo(*page, QRectF(24, 32, 24, 32));
    info->cropVC()->OKBtn()->click();
    EXPECT_TRUE(page->isImageCropped());
    EXPECT_FALSE(page->isImageCropping());
    EXPECT_TRUE(page->nextBtn()->isVisible());
    EXPECT_EQ(contentOf(photo), original);

    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 1);
    page->tapNext();
    EXPECT_TRUE(askedToSave());
    EXPECT_FALSE(page->isImageEditing());

    const QImage written(photo);
    ASSERT_EQ(written.size(), QSize(24, 32));
    EXPECT_LT(qGray(written.pixel(20, 3)), 60);
    EXPECT_GT(qGray(written.pixel(3, 3)), 100);
    EXPECT_GT(qGray(written.pixel(20, 28)), 100);
    EXPECT_EQ(dateTimeOriginal(photo), QStringLiteral("2024:05:06 07:08:09"));
    // The record as it was; the old thumbnails gone, a new big square.
    const PCMediaFilePtr after = recordAt(photo);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->fields() == before->fields());
    for (int type : {0, 2, 3, 4})
        EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, type))) << type;
    const QImage thumbnail(QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, 1));
    EXPECT_EQ(thumbnail.size(), QSize(160, 160));
    EXPECT_LT(qGray(thumbnail.pixel(150, 10)), 60);
}

TEST_F(galleryDetailEdit, aDeclinedEditLeavesThePhotoByteForByte)
{
    ASSERT_TRUE(showInfoPane());
    page->doAction(5);
    page->doAction(6);
    page->imageEditorVC()->canvas()->grab();
    cropTo(*page, QRectF(0, 0, 20, 20));
    EXPECT_TRUE(page->applyCrop());
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 0);
    page->tapNext();
    EXPECT_TRUE(askedToSave());
    EXPECT_FALSE(page->isImageEditing());
    EXPECT_FALSE(page->isImageCropped());
    EXPECT_EQ(contentOf(photo), original);
}

TEST_F(galleryDetailEdit, aCropThatCannotBeWrittenKeepsTheWorkingCopy)
{
    ASSERT_TRUE(showInfoPane());
    page->doAction(6);
    const QByteArray workingCopy = contentOf(page->tmpEditingImgPath());
    ASSERT_EQ(workingCopy, original);
    page->imageEditorVC()->canvas()->grab();
    cropTo(*page, QRectF(0, 0, 20, 20));
    {
        const SealedFolder sealed(page->editingImgDir());
        if (!sealed.held())
            GTEST_SKIP() << "this file system cannot seal the folder";
        page->applyCrop();
    }
    // The crop is not kept; the dialog closes and the edit goes on.
    EXPECT_FALSE(page->isImageCropped());
    EXPECT_FALSE(page->isImageCropping());
    EXPECT_EQ(contentOf(page->tmpEditingImgPath()), workingCopy);
    EXPECT_EQ(QDir(page->editingImgDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QFileInfo(page->tmpEditingImgPath()).fileName()}));
}

TEST_F(galleryDetailEdit, aTurnKeptThroughACancelledCropAndOneAfterItAreBothWritten)
{
    ASSERT_TRUE(showInfoPane());
    // The first turn goes into the working copy when the crop begins; the
    // crop is cancelled; a second turn follows in the editor.
    page->doAction(5);
    page->doAction(6);
    EXPECT_TRUE(page->cancelCrop());
    EXPECT_TRUE(page->isImageEditing());
    EXPECT_EQ(QImage(page->tmpEditingImgPath()).size(), QSize(48, 64));
    EXPECT_TRUE(page->saveEditingImageWithDialogBox(false, false));
    const QImage once(photo);
    ASSERT_EQ(once.size(), QSize(48, 64));
    EXPECT_LT(qGray(once.pixel(44, 3)), 60);

    page->doAction(5);
    page->doAction(6);
    EXPECT_TRUE(page->cancelCrop());
    page->doAction(5);
    EXPECT_TRUE(page->saveEditingImageWithDialogBox(false, false));
    // Three right turns in all: the mark went from the top left to the
    // bottom left.
    const QImage thrice(photo);
    ASSERT_EQ(thrice.size(), QSize(48, 64));
    EXPECT_LT(qGray(thrice.pixel(3, 60)), 60);
    EXPECT_GT(qGray(thrice.pixel(44, 3)), 100);
    EXPECT_GT(qGray(thrice.pixel(44, 60)), 100);
}

TEST_F(galleryDetailEdit, aPhotoDamagedDuringTheEditIsToldAndTheEditStaysUntilItCanBeWritten)
{
    const struct
    {
        const char* name;
        std::function<bool(const QString& path)> damage;
    } cases[] = {
        {"truncated", [](const QString& path) { return QFile::resize(path, 0); }},
        {"replaced by garbage",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(512, '\x5a')) == 512;
         }},
        {"made unreadable",
         [](const QString& path) {
             // Permissions do not stop a user who may read anything.
             return QFile::setPermissions(path, QFileDevice::WriteOwner) && !QFile(path).open(QIODevice::ReadOnly);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t mark = presenter->requests().size();
        const auto asked = [&](const char* key) {
            const auto requests = presenter->requests();
            return std::count_if(requests.begin() + qsizetype(mark), requests.end(),
                                 [key](const auto& request) { return request.key == QLatin1String(key); });
        };
        const std::shared_ptr<QVPVMediaContent> shown = page->mediaContent();
        const QString path = shown->portrait()->mediaPath().value_or(QString());
        const QByteArray whole = contentOf(path);
        page->doAction(5);
        ASSERT_TRUE(page->isImageEditing());
        if (!c.damage(path)) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 0);
            page->saveEditingImageWithDialogBox(true, false);
            continue;
        }
        const QByteArray damaged = contentOf(path);

        // Save? OK. The box says the photo was not saved: the first answer
        // tries again (still damaged), the second keeps the edit.
        int told = 0;
        presenter->answerWith(QStringLiteral("PHOTO_SAVE_UNREADABLE"), [&] {
            EXPECT_TRUE(page->isImageEditing());
            return ++told == 1 ? 1 : 2;
        });
        presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 1);
        page->tapNext();
        EXPECT_EQ(told, 2);
        EXPECT_EQ(asked("PHOTO_EDITED_WARN"), 1);
        // Nothing written over the damaged file; the edit, its picture and
        // the page are where they were.
        EXPECT_EQ(contentOf(path), damaged);
        EXPECT_EQ(page->mediaContent(), shown);
        EXPECT_TRUE(page->isImageEditing());
        EXPECT_EQ(page->totalRotateAngle(), 90);
        EXPECT_TRUE(page->editingImg());
        EXPECT_FALSE(page->imageEditorView()->isHidden());

        // The file is put back; the next step on writes the turn.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(whole) == whole.size());
        }
        page->tapNext();
        EXPECT_EQ(asked("PHOTO_EDITED_WARN"), 2);
        EXPECT_EQ(told, 2);
        EXPECT_FALSE(page->isImageEditing());
        EXPECT_NE(page->mediaContent(), shown);
        EXPECT_EQ(QImage(path).size(), QSize(48, 64));
    }
}
