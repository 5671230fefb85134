// The older window's photo page on bursts, highlight items and plain photos
// of an album in the real media store, with the window's part played by the
// test (library reports handed back to the page): a burst opens at its
// cover and closes back to the kept list after the save question; best shot
// and cover rename and trash the shots' files; deleting reselects the
// neighbour; the context menu's enable table; the highlight player handed
// to the older toolbar and taken back, and a frame of it saved.
#include "classic_gallery_pages/GalleryPagesTestSupport.h"

#include "../classic_gallery_menus/LibraryCollections.h"

#include "HighlightVideoWriter.h"
#include "HubrixNotifications.h"
#include "MediaFixtures.h"
#include "PCGalleryPhotoController.h"
#include "PCHoverButton.h"
#include "PCMediaCollection.h"
#include "PCMediaResult.h"
#include "PCMediaToolbarViewController.h"
#include "PCQUOVAExtractor.h"
#include "PCQuovaVideoController.h"
#include "PCUpdateMedia.h"
#include "PPCropTool.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>

using namespace gallerypages;

// For the phone cases of this program, whose device headers keep the
// library's collection header out.
void clearLibraryCollections()
{
    for (const int kind : {0, 1})
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
}

namespace {

const QString kOwner = QStringLiteral("PCGalleryAlbumViewController");

struct RecordingOwner : PCGalleryPhotoControllerDelegate
{
    void updateContentType(int type) override { calls.append(QStringLiteral("updateContentType:%1").arg(type)); }
    QStringList calls;
};

QVariantList changesOf(const QList<PCUpdateMediaPtr>& records)
{
    QVariantList changes;
    for (const PCUpdateMediaPtr& record : records)
        changes.append(QVariant::fromValue(record));
    return changes;
}

QByteArray jpegStill(int seed)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 53) % 360, 180, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

class PhotoPageItemsTest : public GalleryPagesTest
{
protected:
    void SetUp() override
    {
        GalleryPagesTest::SetUp();
        // The window hands the library's reports to the page shown.
        m_refreshed = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED),
            [this](const OBLNotification& notification) {
                const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&notification.object());
                if (page && result && *result)
                    page->updateMedia(changesOf((*result)->addedArray()), changesOf((*result)->removedArray()),
                                      changesOf((*result)->updatedArray()));
            },
            OBLNotificationCenter::Delivery::MainThread);
        page = OBLViewController::make<PCGalleryPhotoController>();
        page->setSuperClassName(kOwner);
        page->setPhotoDelegate(&owner);
    }
    void TearDown() override
    {
        OBLNotificationCenter::defaultCenter()->removeObserver(m_refreshed);
        page.reset();
        settle();
        GalleryPagesTest::TearDown();
    }

    // A photo of the album in the store and its item on the page.
    PCGalleryContentPtr photo(const QString& albumID, const QString& name, int number)
    {
        const QString folder = homePath() + u'/' + albumID;
        if (!QFileInfo::exists(folder)) {
            EXPECT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(albumID, albumID, 0, folder));
        }
        addAlbumPhoto(albumID, folder, name, number, 53);
        auto item = content(QStringLiteral("%1-p%2").arg(albumID).arg(number), 1, folder + u'/' + name);
        item->setGalleryName(name);
        return item;
    }
    // Four shots, the last one the cover.
    PCGalleryContentPtr burst(const QString& albumID)
    {
        PCGalleryContentList shots;
        for (int shot = 1; shot <= 4; ++shot)
            shots.append(photo(albumID,
                               QStringLiteral("IMAG0001_BURST00%1%2.jpg").arg(shot).arg(shot == 4 ? "_COVER" : ""),
                               10 + shot));
        // Named as the contents array names them.
        for (const PCGalleryContentPtr& shot : shots) {
            shot->setBurstName(QStringLiteral("IMAG0001"));
            shot->setBurstType(1);
        }
        shots.last()->setIsCover(true);
        auto item = content(shots.last()->gallaryID(), 1, shots.last()->galleryPath());
        item->setBurstName(QStringLiteral("IMAG0001"));
        item->setBurstType(1);
        item->setBurstFiles(shots);
        item->setBurstCoverIndex(3);
        return item;
    }
    QStringList filesOf(const QString& albumID) const
    {
        return QDir(homePath() + u'/' + albumID).entryList(QDir::Files, QDir::Name);
    }

    void open(const PCGalleryContentList& list, qsizetype index)
    {
        items = list;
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
    void postNumber(const char* name, int number)
    {
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), number));
        settle();
    }
    bool asked(const QString& key) const
    {
        for (const auto& request : presenter->requests())
            if (request.key == key)
                return true;
        return false;
    }
    // The last object of that name as text: names and numbers are posted bare.
    QString lastText(const char* name) const
    {
        for (auto note = notes.crbegin(); note != notes.crend(); ++note) {
            if (note->name() != QLatin1String(name))
                continue;
            if (const auto* text = std::any_cast<QString>(&note->object()))
                return *text;
            if (const auto* number = std::any_cast<int>(&note->object()))
                return QString::number(*number);
            if (const auto* value = std::any_cast<QVariant>(&note->object()))
                return value->toString();
            return QStringLiteral("?");
        }
        return {};
    }
    QList<std::shared_ptr<PCMediaResult>> refreshes() const
    {
        QList<std::shared_ptr<PCMediaResult>> found;
        for (const OBLNotification& note : notes)
            if (note.name() == QLatin1String(PC_NOTIFICATION_GALLERYREFRESHED))
                if (const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&note.object()))
                    found.append(*result);
        return found;
    }

    RecordingOwner owner;
    PCGalleryContentList items;
    std::shared_ptr<PCGalleryPhotoController> page;

private:
    OBLNotificationCenter::ObserverId m_refreshed = 0;
};

} // namespace

TEST_F(PhotoPageItemsTest, aBurstOpensAtItsCoverAndClosesBackToTheKeptListAfterTheQuestion)
{
    const QString album = QStringLiteral("bursts");
    const PCGalleryContentPtr shots = burst(album);
    // Shown, so that the strip makes its items.
    showPage(page->view());
    open({photo(album, QStringLiteral("plain1.jpg"), 1), shots, photo(album, QStringLiteral("plain2.jpg"), 2)}, 1);
    ASSERT_TRUE(page->imageCollectionView()->viewControllerForItem(0));
    EXPECT_FALSE(qobject_cast<PCContentViewItemBurstPreview*>(page->imageCollectionView()->viewControllerForItem(0)));
    EXPECT_TRUE(page->burstButton()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->closeButton()->isVisibleTo(page->view()));

    notes.clear();
    page->burstButton()->click();
    settle();
    EXPECT_TRUE(page->isBurstFiles());
    EXPECT_EQ(page->backIndex(), 1u);
    EXPECT_EQ(page->arrangedObjects(), *shots->burstFiles());
    EXPECT_EQ(page->index(), 3);
    EXPECT_EQ(page->selectPicIndexPath(), shots->burstFiles()->at(3)->galleryPath());
    EXPECT_FALSE(page->burstButton()->isVisibleTo(page->view()));
    EXPECT_TRUE(page->closeButton()->isVisibleTo(page->view()));
    EXPECT_EQ(lastObject(QString::fromLatin1(PC_NOTIFICATION_GALLERY_THUMB_STATE)), QVariant(true));
    EXPECT_TRUE(page->backArray() == items);
    // The strip shows the shots as burst shots.
    EXPECT_TRUE(qobject_cast<PCContentViewItemBurstPreview*>(page->imageCollectionView()->viewControllerForItem(0)));

    // An edit of a shot is asked about before the kept list comes back.
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 2);
    post(PC_NOTIFICATIONROTATELEFT);
    ASSERT_TRUE(page->isImageDirty());
    notes.clear();
    page->closeButton()->click();
    settle();
    EXPECT_TRUE(asked(QStringLiteral("PHOTO_EDITED_WARN")));
    EXPECT_FALSE(page->isBurstFiles());
    EXPECT_EQ(page->arrangedObjects(), items);
    EXPECT_EQ(page->index(), 1);
    EXPECT_TRUE(page->burstButton()->isVisibleTo(page->view()));
    EXPECT_FALSE(page->closeButton()->isVisibleTo(page->view()));
    EXPECT_EQ(lastObject(QString::fromLatin1(PC_NOTIFICATION_GALLERY_THUMB_STATE)), QVariant(false));
    EXPECT_FALSE(qobject_cast<PCContentViewItemBurstPreview*>(page->imageCollectionView()->viewControllerForItem(0)));
}

TEST_F(PhotoPageItemsTest, bestShotAndCoverChangeTheShotsFiles)
{
    const QString album = QStringLiteral("covers");
    const PCGalleryContentPtr shots = burst(album);
    const PCGalleryContentPtr plain = photo(album, QStringLiteral("plain1.jpg"), 1);
    const QStringList before = filesOf(album);
    open({plain, shots}, 0);

    // Outside a burst both are only logged.
    post(PC_NOTIFICATION_THUMB, {});
    post(PC_NOTIFICATION_CHANGE_COVER, {});
    EXPECT_FALSE(asked(QStringLiteral("Selecting_Ok_burst")));
    EXPECT_EQ(filesOf(album), before);
    EXPECT_TRUE(refreshes().isEmpty());

    // The cover made cover again: one request naming the same shot twice,
    // and the file keeps its mark.
    page->setSelectionIndexes({1});
    settle();
    page->onBurstAction();
    settle();
    ASSERT_EQ(page->index(), 3);
    notes.clear();
    post(PC_NOTIFICATION_CHANGE_COVER, {});
    ASSERT_EQ(refreshes().size(), 1);
    const QList<PCUpdateMediaPtr> same = refreshes().first()->updatedArray();
    ASSERT_EQ(same.size(), 2);
    EXPECT_EQ(same.at(0)->mediaID(), shots->burstFiles()->at(3)->gallaryID());
    EXPECT_EQ(same.at(1)->mediaID(), shots->burstFiles()->at(3)->gallaryID());
    EXPECT_EQ(filesOf(album), before);

    // Another shot: its name takes the mark, the old cover's loses it.
    page->setSelectionIndexes({1});
    settle();
    post(PC_NOTIFICATION_CHANGE_COVER, {});
    EXPECT_EQ(filesOf(album), (QStringList{QStringLiteral("IMAG0001_BURST001.jpg"),
                                           QStringLiteral("IMAG0001_BURST002_COVER.jpg"),
                                           QStringLiteral("IMAG0001_BURST003.jpg"),
                                           QStringLiteral("IMAG0001_BURST004.jpg"), QStringLiteral("plain1.jpg")}));

    // Best shot: Cancel keeps every shot; OK keeps the chosen one alone, and
    // a burst of one shot closes back to the kept list.
    page->setSelectionIndexes({2});
    settle();
    presenter->answer(QStringLiteral("Selecting_Ok_burst"), 2);
    post(PC_NOTIFICATION_THUMB, {});
    EXPECT_TRUE(asked(QStringLiteral("Selecting_Ok_burst")));
    EXPECT_EQ(filesOf(album).size(), 5);
    presenter->answer(QStringLiteral("Selecting_Ok_burst"), 1);
    post(PC_NOTIFICATION_THUMB, {});
    EXPECT_EQ(filesOf(album), (QStringList{QStringLiteral("IMAG0001_BURST003.jpg"), QStringLiteral("plain1.jpg")}));
    EXPECT_FALSE(page->isBurstFiles());
}

TEST_F(PhotoPageItemsTest, deletingReselectsTheNeighbour)
{
    presenter->answer(text("DELETE_FILE_WARN"), 16);
    struct Case
    {
        const char* album;
        qint64 deleted;
        qint64 shown;
        int shownNumber; // of the photo shown after
    };
    for (const Case& c : {Case{"first", 0, 0, 2}, Case{"last", 4, 3, 4}, Case{"middle", 2, 2, 4}}) {
        SCOPED_TRACE(c.album);
        PCGalleryContentList five;
        for (int number = 1; number <= 5; ++number)
            five.append(photo(QString::fromLatin1(c.album), QStringLiteral("photo%1.jpg").arg(number), number));
        save();
        owner.calls.clear();
        open(five, c.deleted);
        notes.clear();
        post(PC_NOTIFICATIONDELETE);
        EXPECT_EQ(page->arrangedObjects().size(), 4);
        EXPECT_EQ(page->index(), c.shown);
        EXPECT_EQ(page->selectPicIndexPath(), five.at(c.shownNumber - 1)->galleryPath());
        EXPECT_EQ(owner.calls, QStringList{QStringLiteral("updateContentType:1")});
        EXPECT_EQ(lastText("PC_NOTIFICATION_GALLERYDIRTY"), QStringLiteral("1"));
    }

    // Declined: nothing goes, the pending edit stays.
    presenter->answer(text("DELETE_FILE_WARN"), 2);
    post(PC_NOTIFICATIONROTATERIGHT);
    ASSERT_TRUE(page->isImageDirty());
    owner.calls.clear();
    post(PC_NOTIFICATIONDELETE);
    EXPECT_EQ(page->arrangedObjects().size(), 4);
    EXPECT_TRUE(page->isImageDirty());
    EXPECT_TRUE(owner.calls.isEmpty());
    // Aimed at the other owner, nothing is asked.
    const auto asks = presenter->requests().size();
    post(PC_NOTIFICATIONDELETE, QStringLiteral("PCGalleryTimeViewController"));
    EXPECT_EQ(presenter->requests().size(), asks);
}

TEST_F(PhotoPageItemsTest, theContextMenuEnablesWhatTheSelectedItemAllows)
{
    const QString album = QStringLiteral("menus");
    const PCGalleryContentPtr shots = burst(album);
    const PCGalleryContentPtr still = photo(album, QStringLiteral("still.jpg"), 3);
    auto quova = content(still->gallaryID(), 1, still->galleryPath());
    quova->setQuovaFiles(PCGalleryContentList{still});
    open({photo(album, QStringLiteral("plain1.jpg"), 1), shots, quova}, 0);

    struct Case
    {
        qint64 item;
        std::optional<int> deleteState; // posted after the selection
        std::vector<bool> enabled;      // detail, left, right, crop, delete
    };
    for (const Case& c : {Case{0, {}, {true, true, true, true, true}}, Case{1, {}, {false, false, false, false, true}},
                          Case{2, 0, {true, false, false, false, false}},
                          Case{2, 1, {true, false, false, false, true}}}) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " state " << c.deleteState.value_or(-1));
        page->setSelectionIndexes({c.item});
        settle();
        if (c.deleteState)
            postNumber(PC_NOTIFICATION_QUOVA_DELETESTATE, *c.deleteState);
        const std::unique_ptr<QMenu> menu = page->contextMenu();
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 5);
        const QStringList keys{QStringLiteral("RightMenu_Detail"), QStringLiteral("RightMenu_RotateLeft"),
                               QStringLiteral("RightMenu_RotateRight"), QStringLiteral("RightMenu_Crop"),
                               QStringLiteral("RightMenu_Delete")};
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(actions.at(row)->text(), text(qPrintable(keys.at(row))));
            EXPECT_EQ(actions.at(row)->isEnabled(), c.enabled.at(row)) << qPrintable(keys.at(row));
        }
    }

    // The menu's items act on the page.
    page->setSelectionIndexes({0});
    settle();
    page->contextMenu()->actions().at(1)->trigger();
    EXPECT_TRUE(page->isImageDirty());

    // While cropping the viewer offers no menu.
    page->cropAction();
    ASSERT_TRUE(page->editingImageView()->tool());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    page->contextMenu(page->editingImageView(), &click);
    EXPECT_EQ(page->lastContextMenu(), nullptr);
}

TEST_F(PhotoPageItemsTest, aHighlightItemHandsItsPlayerToTheToolbarAndTakesItBack)
{
    const QString album = QStringLiteral("highlights");
    const PCGalleryContentPtr plain = photo(album, QStringLiteral("plain1.jpg"), 1);
    const PCGalleryContentPtr still = photo(album, QStringLiteral("IMAG0002.jpg"), 2);
    // A 3 s movie with the maker table of six shots, the cover at 2.
    const QString moviePath = homePath() + u'/' + album + QStringLiteral("/IMAG0002.mp4");
    ASSERT_TRUE(MediaFixtures::makeVideo(moviePath, 64, 48, 30));
    QFile movieFile(moviePath);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    const QByteArray movie = HighlightVideoWriter::withMakerTable(movieFile.readAll(), [](HighlightVideoWriter& writer) {
        for (int i = 0; i < 6; ++i)
            writer.frame(quint32(40 + i), jpegStill(i));
        writer.cover(42);
    });
    movieFile.close();
    ASSERT_TRUE(movieFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(movieFile.write(movie), movie.size());
    movieFile.close();
    auto highlight = content(still->gallaryID(), 1, still->galleryPath());
    highlight->setQuovaFiles(PCGalleryContentList{still, content(album + QStringLiteral("-v3"), 2, moviePath)});
    // Highlight files without a video: nothing to play.
    auto stillsOnly = content(still->gallaryID() + QStringLiteral("-stills"), 1, still->galleryPath());
    stillsOnly->setQuovaFiles(PCGalleryContentList{still});

    auto toolbar = OBLViewController::make<PCMediaToolbarViewController>();
    toolbar->view();
    open({plain, highlight, stillsOnly}, 0);
    ASSERT_EQ(lastText(PC_NOTIFICATION_QUOVA), kOwner + QStringLiteral("-0"));

    notes.clear();
    page->setSelectionIndexes({1});
    settle();
    EXPECT_EQ(lastText(PC_NOTIFICATION_QUOVA), kOwner + QStringLiteral("-1"));
    EXPECT_EQ(lastObject(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE)), QVariant(QVariantList{true, true}));
    EXPECT_GE(countOf(QString::fromLatin1(PC_NOTIFICATION_SELECT_QUOVA)), 1);
    EXPECT_TRUE(page->hasQuovaTimer());
    EXPECT_EQ(countOf(QString::fromLatin1(PC_NOTIFICATION_ENTER_QUOVAMODE)), 0);
    // The player starts 0.2 s later, placed where the viewer is.
    clock->advance(std::chrono::milliseconds(200));
    settle();
    EXPECT_FALSE(page->hasQuovaTimer());
    ASSERT_TRUE(page->quovaVideoController());
    ASSERT_EQ(countOf(QString::fromLatin1(PC_NOTIFICATION_ENTER_QUOVAMODE)), 1);
    for (const OBLNotification& note : notes)
        if (note.name() == QLatin1String(PC_NOTIFICATION_ENTER_QUOVAMODE)) {
            const auto* handed = std::any_cast<std::shared_ptr<PCQuovaVideoController>>(&note.object());
            ASSERT_TRUE(handed);
            EXPECT_EQ(handed->get(), page->quovaVideoController());
        }
    EXPECT_EQ(page->quovaExtractor()->fileName(), moviePath);
    EXPECT_EQ(page->quovaVideoController()->view()->parentWidget(), page->view());
    EXPECT_TRUE(toolbar->isVideoMode());
    // Placed, not shown, until the player asks for it.
    EXPECT_EQ(page->quovaButtonAlpha(), 0);
    EXPECT_TRUE(page->quovaButtonWindow()->isHidden());
    // Hidden, a resized window leaves it where it is; shown, it follows.
    const QPoint placed = page->quovaButtonWindow()->pos();
    page->view()->resize(kPageSize + QSize(0, 100));
    page->windowDidResize();
    EXPECT_EQ(page->quovaButtonWindow()->pos(), placed);
    page->showQuovaButton();
    EXPECT_EQ(page->quovaButtonAlpha(), 1);
    EXPECT_FALSE(page->quovaButtonWindow()->isHidden());
    page->windowDidResize();
    // 70 points above the viewer's bottom edge, the window 100 taller.
    EXPECT_EQ(page->quovaButtonWindow()->pos(), placed + QPoint(0, 100));

    // The frame under the bar's progress is saved beside the video; aimed at
    // the other owner nothing is saved.
    presenter->answer(QStringLiteral("Save_Frame_Success_Body"), 1);
    const auto filesBefore = QDir(homePath() + u'/' + album).entryList(QDir::Files).size();
    post(PC_NOTIFICATION_SAVE_CURRENT_QUOVAFILE, QStringLiteral("PCGalleryTimeViewController"));
    EXPECT_FALSE(asked(QStringLiteral("Save_Frame_Success_Body")));
    post(PC_NOTIFICATION_SAVE_CURRENT_QUOVAFILE);
    EXPECT_TRUE(asked(QStringLiteral("Save_Frame_Success_Body")));
    EXPECT_TRUE(QFileInfo::exists(homePath() + u'/' + album + QStringLiteral("/IMAG0002_1.jpg")));
    EXPECT_EQ(QDir(homePath() + u'/' + album).entryList(QDir::Files).size(), filesBefore + 1);

    // Leaving the highlight mode gives the toolbar back; the player stays.
    post(PC_NOTIFICATION_QUOVA_BUTTON, {});
    EXPECT_EQ(countOf(QString::fromLatin1(PC_NOTIFICATION_EXIT_QUOVAMODE)), 1);
    EXPECT_FALSE(toolbar->isVideoMode());
    EXPECT_EQ(page->quovaButtonAlpha(), 0);
    EXPECT_TRUE(page->quovaVideoController());

    // A plain photo drops the player and says so.
    notes.clear();
    page->setSelectionIndexes({0});
    settle();
    EXPECT_EQ(page->quovaVideoController(), nullptr);
    EXPECT_FALSE(page->hasQuovaTimer());
    EXPECT_EQ(lastText(PC_NOTIFICATION_QUOVA), kOwner + QStringLiteral("-0"));
    EXPECT_EQ(lastObject(QString::fromLatin1(PC_NOTIFICATION_QUOVA_DELETESTATE)), QVariant(1));
    EXPECT_EQ(page->isQuovaPlaying(), 1);
    EXPECT_GE(countOf(QString::fromLatin1(PC_NOTIFICATION_SELECT_NONQUOVA)), 1);

    // Highlight files without a video start no player.
    notes.clear();
    posted.clear();
    page->setSelectionIndexes({2});
    settle();
    clock->advance(std::chrono::milliseconds(200));
    settle();
    EXPECT_EQ(lastObject(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE)), QVariant(QVariantList{true, false}));
    EXPECT_EQ(page->quovaVideoController(), nullptr);
    EXPECT_EQ(countOf(QString::fromLatin1(PC_NOTIFICATION_ENTER_QUOVAMODE)), 0);
    EXPECT_EQ(page->quovaButtonAlpha(), 0);
}

TEST_F(PhotoPageItemsTest, anEventItemWhoseFileIsGoneIsReportedAndMayBeTakenOut)
{
    // The event's photos have records but no files.
    const auto event = addEvent(QStringLiteral("Trip"), QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC), 2);
    ASSERT_TRUE(event);
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupType(PCGroupContent::TypeGalleryEvent);
    group->setGroupUUID(event->uuid());
    group->setGroupName(QStringLiteral("Trip"));
    page->setGroupContent(group);
    PCGalleryContentList shown;
    for (const char* id : {"Trip-p1", "Trip-p2"})
        shown.append(content(QString::fromLatin1(id), 1, homePath() + u'/' + QString::fromLatin1(id) + QStringLiteral(".jpg")));

    presenter->answer(QStringLiteral("IDS_Unexist_File"), 2);
    open(shown, 0);
    EXPECT_TRUE(asked(QStringLiteral("IDS_Unexist_File")));
    EXPECT_EQ(page->arrangedObjects().size(), 2);
    EXPECT_TRUE(owner.calls.isEmpty());

    // OK takes the item out of the library and the event.
    presenter->answer(QStringLiteral("IDS_Unexist_File"), 1);
    page->setSelectionIndexes({1});
    settle();
    EXPECT_EQ(page->arrangedObjects(), PCGalleryContentList{shown.first()});
    EXPECT_EQ(owner.calls, QStringList{QStringLiteral("updateContentType:1")});
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    EXPECT_TRUE(store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                       VLPredicate::equal(QStringLiteral("mediaID"), QStringLiteral("Trip-p2")))
                    .isEmpty());
}

TEST_F(PhotoPageItemsTest, aSavedShotKeepsTheBurstsDatesInStep)
{
    const QString album = QStringLiteral("dates");
    const PCGalleryContentPtr shots = burst(album);
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1'500'000'000, Qt::UTC);
    for (const PCGalleryContentPtr& shot : *shots->burstFiles()) {
        QFile file(shot->galleryPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto modified = [&](int shot) {
        return QFileInfo(shots->burstFiles()->at(shot)->galleryPath()).lastModified().toSecsSinceEpoch();
    };
    presenter->answer(QStringLiteral("PHOTO_EDITED_WARN"), 1);
    open({shots}, 0);
    page->onBurstAction();
    settle();

    // A shot that is not the cover keeps its date.
    page->setSelectionIndexes({1});
    settle();
    post(PC_NOTIFICATIONROTATELEFT);
    notes.clear();
    page->checkDirtyImage();
    settle();
    ASSERT_EQ(refreshes().size(), 1);
    EXPECT_EQ(refreshes().first()->updatedArray().size(), 1);
    EXPECT_EQ(modified(1), old.toSecsSinceEpoch());

    // The cover gives the others its new date, and the library hears of all.
    page->setSelectionIndexes({3});
    settle();
    post(PC_NOTIFICATIONROTATELEFT);
    notes.clear();
    page->checkDirtyImage();
    settle();
    const qint64 coverDate = modified(3);
    EXPECT_GT(coverDate, old.toSecsSinceEpoch());
    for (int shot = 0; shot < 3; ++shot)
        EXPECT_EQ(modified(shot), coverDate) << shot;
    ASSERT_EQ(refreshes().size(), 1);
    EXPECT_EQ(refreshes().first()->updatedArray().size(), 4);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto record = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                               VLPredicate::equal(QStringLiteral("mediaID"),
                                                                  shots->burstFiles()->at(0)->gallaryID()));
    ASSERT_EQ(record.size(), 1);
    EXPECT_EQ(record.first()->mediaDate().value_or(QDateTime()).toSecsSinceEpoch(), coverDate);
}

TEST_F(PhotoPageItemsTest, aBurstThatLosesItsCoverMakesItsFirstShotTheCover)
{
    const QString album = QStringLiteral("lost-cover");
    const PCGalleryContentPtr shots = burst(album);
    open({shots}, 0);
    page->onBurstAction();
    settle();
    // The cover leaves the library (as another page's removal reports it).
    page->updateMedia({}, changesOf({std::make_shared<PCUpdateMedia>(shots->burstFiles()->at(3)->gallaryID(), 3)}),
                      {});
    settle();
    EXPECT_TRUE(page->isBurstFiles());
    EXPECT_EQ(page->arrangedObjects().size(), 3);
    EXPECT_TRUE(filesOf(album).contains(QStringLiteral("IMAG0001_BURST001_COVER.jpg")));
    EXPECT_TRUE(page->arrangedObjects().first()->isCover());
}
