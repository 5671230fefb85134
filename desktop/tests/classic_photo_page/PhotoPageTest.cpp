// The older window's photo page on five photos of an album in the real
// media store: wrapping by the buttons and the strip's keys; the detail
// texts; a turn and a crop kept through the question rewriting a JPEG and a
// PNG in their own formats with the capture date kept, the library told and
// the monitor's holds let go; Cancel reloading the file; a write that
// cannot finish showing the box and leaving the original; the page
// destroyed while its thumbnail loader runs.
#include "classic_gallery_pages/GalleryPagesTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLPhotoMetadata.h"
#include "PCComboButton.h"
#include "PCGalleryPhotoController.h"
#include "PCHoverButton.h"
#include "PCImageParser.h"
#include "PCStdButton.h"
#include "PCMediaMonitor.h"
#include "PCMediaResult.h"
#include "PCUpdateMedia.h"
#include "PPCropTool.h"
#include "PPImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QtEndian>

#include <csignal>
#include <memory>

#include <sys/resource.h>

using namespace gallerypages;

namespace {

const QString kOwner = QStringLiteral("PCGalleryAlbumViewController");
const QString kAlbum = QStringLiteral("album-photos");
constexpr char capturedAt[] = "2015:06:07 08:09:10";

// An EXIF block holding only the capture date, as a camera's APP1 payload:
// IFD0 points at the EXIF IFD, which holds DateTimeOriginal.
QByteArray exifWithCaptureDate()
{
    QByteArray tiff("II*\0", 4);
    const auto u16 = [&](quint16 value) { tiff.append(char(value & 0xff)).append(char(value >> 8)); };
    const auto u32 = [&](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            tiff.append(char((value >> shift) & 0xff));
    };
    u32(8);
    u16(1);
    u16(0x8769), u16(4), u32(1), u32(26);
    u32(0);
    u16(1);
    u16(0x9003), u16(2), u32(20), u32(44);
    u32(0);
    tiff.append(capturedAt, 20);
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A JPEG whose APP1 right after the start marker carries the date.
QByteArray jpegWithCaptureDate(const QImage& image)
{
    QByteArray jpeg = encoded(image, "JPEG");
    const QByteArray exif = exifWithCaptureDate();
    QByteArray segment("\xff\xe1", 2);
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xff)).append(exif);
    jpeg.insert(2, segment);
    return jpeg;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString captureDateOf(const QString& path)
{
    OBLPhotoMetadata metadata;
    EXPECT_TRUE(metadata.readFromFile(path, nullptr)) << qPrintable(path);
    return metadata.value(QStringLiteral("Exif.Photo.DateTimeOriginal"));
}

// Files larger than the limit cannot be written while it holds (as root,
// permissions stop nothing); the signal such a write raises is ignored.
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

class PhotoPageTest : public GalleryPagesTest
{
protected:
    void SetUp() override
    {
        GalleryPagesTest::SetUp();
        folder = homePath() + u'/' + kAlbum;
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(QStringLiteral("Photos"), kAlbum, 0,
                                                                               folder));
        QDir().mkpath(folder);
        const QImage picture = MediaFixturesPicture();
        // A JPEG and a PNG carrying a capture date, a JPEG by another name,
        // a format the page's table does not know, a BMP.
        addPhoto(1, QStringLiteral("p1.jpg"), jpegWithCaptureDate(picture));
        OBLPhotoMetadata dated;
        ASSERT_TRUE(dated.readFromFile(path(0), nullptr));
        QByteArray png = encoded(picture, "PNG");
        ASSERT_TRUE(dated.writeInto(png, picture.size(), nullptr));
        addPhoto(2, QStringLiteral("p2.png"), png);
        addPhoto(3, QStringLiteral("x.Jpeg"), encoded(picture, "JPEG"));
        addPhoto(4, QStringLiteral("p4.tiff"), encoded(picture, "JPEG"));
        addPhoto(5, QStringLiteral("p5.bmp"), encoded(picture, "BMP"));
        save();
        page = OBLViewController::make<PCGalleryPhotoController>();
        page->setSuperClassName(kOwner);
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
        GalleryPagesTest::TearDown();
    }

    static QImage MediaFixturesPicture()
    {
        // Wider than high, the left half red and the right half blue: a
        // turn shows in the size, a crop in the colours.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < 48; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        return image;
    }

    void addPhoto(int number, const QString& name, const QByteArray& bytes)
    {
        const QString file = folder + u'/' + name;
        ASSERT_TRUE(writeFile(file, bytes));
        const QString id = kAlbum + QStringLiteral("-p%1").arg(number);
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaClass = kPhotoClass;
        fields.mediaName = name;
        fields.mediaPath = file;
        fields.mediaSize = bytes.size();
        fields.mediaType = 2;
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + number, Qt::UTC);
        ASSERT_TRUE(PCCoreDataMgr::sharedPCCoreDataMgr()->insertNewObject(fields));
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->insertPhotoAlbumIDs(id, name, kAlbum));
        auto item = content(id, 1, file);
        item->setGalleryName(name);
        item->setGalleryDate(1'600'000'000 + number);
        items.append(item);
    }
    QString path(int index) const { return items.at(index)->galleryPath(); }

    // Not shown: offscreen, a shown OpenGL view has no context to flush.
    void open(qsizetype index)
    {
        page->view()->resize(kPageSize);
        page->loadContents(items, index);
        page->setActivateStatus(0);
        page->activate();
        settle();
    }
    void post(const char* name, const QString& owner = kOwner)
    {
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), owner));
        settle();
    }
    QSize shownSize() const
    {
        PPImage* image = page->editingImageView()->image();
        return image ? QSize(image->width(), image->height()) : QSize();
    }
    static qint64 held(int task)
    {
        const auto monitorTask = PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(task);
        return monitorTask ? monitorTask->stopCounterRemained() : 0;
    }
    QList<OBLNotification> refreshes() const
    {
        QList<OBLNotification> found;
        for (const OBLNotification& note : notes)
            if (note.name() == QLatin1String(PC_NOTIFICATION_GALLERYREFRESHED))
                found.append(note);
        return found;
    }

    QString folder;
    PCGalleryContentList items;
    std::shared_ptr<PCGalleryPhotoController> page;
};

} // namespace

TEST_F(PhotoPageTest, buttonsAndKeysWrapAroundTheStrip)
{
    open(-1);
    EXPECT_EQ(page->index(), 0);
    EXPECT_EQ(page->selectPicIndexPath(), path(0));
    EXPECT_TRUE(page->nextButn()->isVisibleTo(page->view()));

    page->perviousButn()->click();
    settle();
    EXPECT_EQ(page->index(), 4);
    EXPECT_EQ(page->selectPicIndexPath(), path(4));
    page->nextButn()->click();
    settle();
    EXPECT_EQ(page->index(), 0);
    page->nextButn()->click();
    settle();
    EXPECT_EQ(page->index(), 1);
    EXPECT_EQ(page->selectPicIndexPath(), path(1));

    struct KeyCase
    {
        qint64 from;
        int key;
        bool taken;
        qint64 to;
    };
    for (const KeyCase& c : {KeyCase{4, Qt::Key_Right, true, 0}, KeyCase{4, Qt::Key_Down, true, 0},
                             KeyCase{0, Qt::Key_Left, true, 4}, KeyCase{0, Qt::Key_Up, true, 4},
                             KeyCase{2, Qt::Key_Right, false, 2}, KeyCase{0, Qt::Key_A, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        page->setSelectionIndexes({c.from});
        settle();
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
        EXPECT_EQ(page->collectionViewKeyDown(event), c.taken);
        settle();
        EXPECT_EQ(page->index(), c.to);
    }

    // Through the strip itself: right on the last item lands on the first.
    page->setSelectionIndexes({4});
    settle();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(page->imageCollectionView(), &right);
    settle();
    EXPECT_EQ(page->index(), 0);
    EXPECT_EQ(page->selectPicIndexPath(), path(0));

    // A single photo hides both buttons; next keeps it.
    page->loadContents({items.first()}, 0);
    settle();
    EXPECT_FALSE(page->nextButn()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->perviousButn()->isVisibleTo(page->view()));
    page->next();
    settle();
    EXPECT_EQ(page->index(), 0);
}

TEST_F(PhotoPageTest, detailTextsFollowTheSelectedPhoto)
{
    for (const auto& [bytes, shown] : {std::pair<qint64, const char*>{1023, "1023 bytes"}, {1024, "1.00 KB"},
                                       {1'048'575, "1024.00 KB"}, {1'048'576, "1.00 MB"}})
        EXPECT_EQ(PCGalleryPhotoController::sizeText(bytes), QLatin1String(shown)) << bytes;

    open(2);
    const QString format = text("CONCTROL_DETAILVIEW_FORMAT");
    EXPECT_EQ(page->detailNameField()->text(), QStringLiteral("x.Jpeg"));
    EXPECT_EQ(page->detailFormatField()->text(), format + QStringLiteral(" JPEG"));
    EXPECT_EQ(page->detailResField()->text(), text("CONCTROL_DETAILVIEW_RESOLUTION") + QStringLiteral(" 64 X 48"));
    EXPECT_EQ(page->detailSizeField()->text(), text("CONCTROL_DETAILVIEW_SIZE") + u' '
                                                   + PCGalleryPhotoController::sizeText(QFileInfo(path(2)).size()));
    EXPECT_FALSE(page->detailDateField()->text().isEmpty());

    // The next photo's extension is unknown: its format line is empty, not
    // the JPEG's.
    page->next();
    settle();
    EXPECT_EQ(page->detailNameField()->text(), QStringLiteral("p4.tiff"));
    EXPECT_TRUE(page->detailFormatField()->text().isEmpty());
    page->next();
    settle();
    EXPECT_EQ(page->detailFormatField()->text(), format + QStringLiteral(" BMP"));
    page->setSelectionIndexes({0});
    settle();
    EXPECT_EQ(page->detailFormatField()->text(), format + QStringLiteral(" JPG"));

    // Aimed at the other owner the detail request changes nothing.
    post(PC_NOTIFICATIONDETAIL, QStringLiteral("PCGalleryTimeViewController"));
    EXPECT_FALSE(page->detailView()->isVisibleTo(page->view()));
    post(PC_NOTIFICATIONDETAIL);
    EXPECT_TRUE(page->detailView()->isVisibleTo(page->view()));
}

TEST_F(PhotoPageTest, aKeptTurnAndCropRewriteThePhotoInItsOwnFormat)
{
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 1);
    struct Case
    {
        int index;
        QByteArray format;
    };
    for (const Case& c : {Case{0, "jpeg"}, Case{1, "png"}}) {
        SCOPED_TRACE(c.format.constData());
        open(c.index);
        notes.clear();
        const qint64 heldLibrary = held(0);
        const qint64 heldImports = held(1);
        ASSERT_EQ(captureDateOf(path(c.index)), QLatin1String(capturedAt));

        post(PC_NOTIFICATIONROTATELEFT, QStringLiteral("PCGalleryTimeViewController"));
        EXPECT_FALSE(page->isImageDirty());
        post(PC_NOTIFICATIONROTATERIGHT);
        EXPECT_TRUE(page->isImageDirty());
        EXPECT_EQ(shownSize(), QSize(48, 64));

        post(PC_NOTIFICATIONCROP);
        ASSERT_TRUE(dynamic_cast<PPCropTool*>(page->editingImageView()->tool()));
        EXPECT_TRUE(page->cropView()->isVisibleTo(page->view()));
        EXPECT_FALSE(page->nextButn()->isVisibleTo(page->view()));
        page->cropRatioCombo()->selectItemAtIndex(8);
        page->cropRatio();
        const QRect cropped = dynamic_cast<PPCropTool*>(page->editingImageView()->tool())->croppingRect();
        EXPECT_EQ(cropped.size(), QSize(48, 27));
        page->applyCrop();
        EXPECT_EQ(page->editingImageView()->tool(), nullptr);
        EXPECT_FALSE(page->cropView()->isVisibleTo(page->view()));
        EXPECT_TRUE(page->nextButn()->isVisibleTo(page->view()));
        EXPECT_EQ(shownSize(), QSize(48, 27));
        EXPECT_TRUE(page->isImageDirty());

        // Moving on asks; OK writes the photo.
        page->next();
        settle();
        EXPECT_FALSE(page->isImageDirty());
        const QString saved = path(c.index);
        EXPECT_EQ(QImageReader::imageFormat(saved), c.format);
        const QImage pixels(saved);
        EXPECT_EQ(pixels.size(), QSize(48, 27));
        EXPECT_EQ(captureDateOf(saved), QLatin1String(capturedAt));
        OBLPhotoMetadata metadata;
        ASSERT_TRUE(metadata.readFromFile(saved, nullptr));
        EXPECT_EQ(metadata.orientation(), 1);
        EXPECT_FALSE(QFileInfo::exists(saved + QStringLiteral(".tmp")));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);

        const QList<OBLNotification> posted = refreshes();
        ASSERT_EQ(posted.size(), 1);
        const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&posted.first().object());
        ASSERT_TRUE(result && *result);
        ASSERT_EQ((*result)->updatedArray().size(), 1);
        EXPECT_EQ((*result)->updatedArray().first()->mediaID(), items.at(c.index)->gallaryID());
        EXPECT_EQ((*result)->updatedArray().first()->mediaType(), 3);
        EXPECT_EQ(held(0), heldLibrary);
        EXPECT_EQ(held(1), heldImports);
    }
    // The store read the new file again, its date with it.
    PCImageParser parser(path(0));
    ASSERT_TRUE(parser.open());
    EXPECT_EQ(parser.getExifOriginalDate(), QDateTime(QDate(2015, 6, 7), QTime(8, 9, 10)));
}

TEST_F(PhotoPageTest, cancelReloadsThePhotoFromItsFile)
{
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 2);
    open(0);
    const QByteArray before = readFile(path(0));
    post(PC_NOTIFICATIONROTATELEFT);
    post(PC_NOTIFICATIONROTATELEFT);
    post(PC_NOTIFICATIONROTATELEFT);
    post(PC_NOTIFICATIONROTATELEFT);
    // Four quarter turns are still an edit: the question comes.
    EXPECT_TRUE(page->isImageDirty());
    post(PC_NOTIFICATIONROTATERIGHT);
    EXPECT_EQ(shownSize(), QSize(48, 64));
    notes.clear();
    page->checkDirtyImage();
    settle();
    EXPECT_TRUE(page->userTryDirty());
    EXPECT_FALSE(page->isImageDirty());
    EXPECT_EQ(shownSize(), QSize(64, 48));
    EXPECT_EQ(readFile(path(0)), before);
    EXPECT_TRUE(refreshes().isEmpty());

    // Cancelling a crop leaves the photo and brings the buttons back.
    post(PC_NOTIFICATIONCROP);
    page->cancelCropButn()->click();
    settle();
    EXPECT_EQ(page->editingImageView()->tool(), nullptr);
    EXPECT_TRUE(page->nextButn()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->isImageDirty());
}

TEST_F(PhotoPageTest, aWriteThatCannotFinishIsToldAndKeepsTheEditUntilTheUserChooses)
{
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 1);
    const struct
    {
        const char* name;
        // Try again once room is made, or let the changes go.
        bool tryAgain;
    } cases[] = {{"changes let go", false}, {"room made, tried again", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        const QByteArray before = readFile(path(1));
        const qint64 heldLibrary = held(0);
        post(PC_NOTIFICATIONROTATERIGHT);
        notes.clear();
        auto full = std::make_unique<FileSizeLimit>(64);
        int told = 0;
        presenter->answerWith(QStringLiteral("IDS_Save_Photo_Failed"), [&] {
            // While the box is up the photo is as it was and the turned
            // picture is still in the viewer.
            ++told;
            EXPECT_EQ(readFile(path(1)), before);
            EXPECT_EQ(shownSize(), QSize(48, 64));
            full.reset();
            return c.tryAgain ? 1 : 2;
        });
        page->checkDirtyImage();
        settle();
        EXPECT_EQ(told, 1);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 5);
        EXPECT_EQ(held(0), heldLibrary);
        EXPECT_FALSE(page->isImageDirty());
        if (c.tryAgain) {
            EXPECT_NE(readFile(path(1)), before);
            EXPECT_EQ(QImage(path(1)).size(), QSize(48, 64));
            EXPECT_EQ(refreshes().size(), 1);
        } else {
            EXPECT_EQ(readFile(path(1)), before);
            EXPECT_TRUE(refreshes().isEmpty());
            // The viewer shows the file again.
            EXPECT_EQ(shownSize(), QSize(64, 48));
            EXPECT_TRUE(page->userTryDirty());
        }
    }
}

namespace {

struct RecordingOwner : PCGalleryPhotoControllerDelegate
{
    void UpdateState(int state) override { calls.append(QStringLiteral("UpdateState:%1").arg(state)); }
    void showViewGroupController() override { calls.append(QStringLiteral("showViewGroupController")); }
    QStringList calls;
};

QVariantList changesOf(const PCGalleryContentList& items, qint64 kind = 3)
{
    QVariantList changes;
    for (const PCGalleryContentPtr& item : items)
        changes.append(QVariant::fromValue(std::make_shared<PCUpdateMedia>(item->gallaryID(), kind)));
    return changes;
}

} // namespace

TEST_F(PhotoPageTest, libraryChangesKeepTheSelectionOrFallBackToTheFirstPhoto)
{
    RecordingOwner owner;
    page->setPhotoDelegate(&owner);
    open(3);
    ASSERT_EQ(page->selectPicIndexPath(), path(3));

    // Songs and the like are not the page's; an update keeps the photo.
    page->updateMedia({}, changesOf({items.at(3)}, 0), {});
    page->updateMedia({}, {}, changesOf({items.at(3)}));
    settle();
    EXPECT_EQ(page->index(), 3);
    EXPECT_EQ(page->arrangedObjects().size(), 5);

    // Another photo goes: the shown one stays, one place earlier.
    page->updateMedia({}, changesOf({items.at(0)}), {});
    settle();
    EXPECT_EQ(page->arrangedObjects().size(), 4);
    EXPECT_EQ(page->backArray().size(), 4);
    EXPECT_EQ(page->index(), 2);
    EXPECT_EQ(page->selectPicIndexPath(), path(3));

    // The shown one goes: the first left is shown.
    page->updateMedia({}, changesOf({items.at(3)}), {});
    settle();
    EXPECT_EQ(page->index(), 0);
    EXPECT_EQ(page->selectPicIndexPath(), path(1));
    EXPECT_TRUE(owner.calls.isEmpty());

    // Nothing left: back to the owner's groups.
    page->updateMedia({}, changesOf(items), {});
    settle();
    EXPECT_TRUE(page->arrangedObjects().isEmpty());
    EXPECT_EQ(owner.calls, (QStringList{QStringLiteral("UpdateState:1"), QStringLiteral("showViewGroupController")}));
}

TEST_F(PhotoPageTest, shownAgainByBackItReloadsWhatTheOwnerGaveIt)
{
    RecordingOwner owner;
    page->setPhotoDelegate(&owner);
    open(1);

    // Reached through a tab: nothing is reloaded.
    page->updateContents({items.at(3), items.at(4)});
    page->setContentType(1);
    page->setActivateStatus(0);
    page->activate();
    settle();
    EXPECT_EQ(page->arrangedObjects().size(), 5);
    EXPECT_EQ(page->contentType(), 2);

    // Shown again by Back: the new list, at the index it had.
    page->setContentType(1);
    page->setActivateStatus(1);
    page->activate();
    settle();
    EXPECT_EQ(page->arrangedObjects(), (PCGalleryContentList{items.at(3), items.at(4)}));
    EXPECT_EQ(page->index(), 1);
    EXPECT_EQ(page->selectPicIndexPath(), path(4));

    // Nothing left to show: back to the groups.
    page->updateContents({});
    page->setContentType(0);
    page->activate();
    settle();
    EXPECT_EQ(owner.calls, (QStringList{QStringLiteral("UpdateState:1"), QStringLiteral("showViewGroupController")}));
    EXPECT_EQ(page->contentType(), 2);
}

TEST_F(PhotoPageTest, thePageGoesWhileItsThumbnailsLoad)
{
    for (int round = 0; round < 20; ++round) {
        auto loading = OBLViewController::make<PCGalleryPhotoController>();
        loading->setSuperClassName(kOwner);
        loading->loadContents(items, round % 5);
        if (round % 2)
            loading->loadContents(items, 0);
        loading.reset();
    }
    // Pictures still queued for the pages that went are dropped with them.
    settle();
    page->loadContents(items, 0);
    page->stopQueryThread();
    EXPECT_FALSE(page->isLoading());
}
