// The gallery page's New album menu on a real media store in the test's
// home: the list leaves out the album shown, a drag over the button opens
// it (only while something is selected), and choosing an album moves the
// selected pictures into it through the library's queued album add.
#include "GalleryPageTestSupport.h"

#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLLocalization.h"
#include "OBLTaskQueue.h"
#include "PCCoreDataMgr.h"
#include "PCFileFilter.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "PCMenuItem.h"
#include "PCMesssageTransition.h"
#include "PCPhotoAlbumIDs.h"
#include "PCToolbarButton.h"

#include <QColor>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>

using namespace gallerypage;

namespace {

class NewAlbumMenuTest : public GalleryPageTest
{
protected:
    void SetUp() override
    {
        GalleryPageTest::SetUp();
        root = HubrixConstants::galleryAlbumPath();
        for (const char* name : {"Trip", "Beach", "Home"})
            ids.append(makeAlbum(QString::fromLatin1(name)));
    }

    static std::shared_ptr<PCMediaDatabase> media() { return PCMediaDatabase::sharedPCMediaDatabase(); }

    // A picture drawn here, in a folder of its own, with its record: its
    // selection record.
    QVariantMap addPicture(const QString& id, int hue)
    {
        const QString folder = QDir(home.path()).filePath(QStringLiteral("Pictures"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(id + QStringLiteral(".jpg"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(hue, 200, 220));
        EXPECT_TRUE(image.save(path, "JPEG"));
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = PCFileFilter::photoClass;
        fields.mediaPath = path;
        fields.mediaName = id;
        fields.mediaSize = QFileInfo(path).size();
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        EXPECT_TRUE(store->insertNewObject(fields));
        EXPECT_TRUE(store->save(nullptr, nullptr));
        return {{QStringLiteral("PC_Media_ID"), id}, {QStringLiteral("PC_Media_Path"), path},
                {QStringLiteral("PC_Media_Type"), 1}};
    }

    static QStringList members(const QString& albumID)
    {
        QStringList found;
        for (const auto& row : media()->fetchPhotoAlbumIDsWithAlbumID(albumID))
            found.append(row.photoID());
        found.sort();
        return found;
    }

    // The album mode showing the contents of the Beach album.
    void showBeach()
    {
        activate();
        showAlbums();
        openAlbum(ids.at(1));
    }

    static void select(const QVariantList& records)
    {
        const auto selection = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
        selection->setSelectedMedia(records);
        selection->setIsGroup(false);
        selection->setSelectedMediaType(PCMediaSelectionCenter::TypeGalleryPhoto);
        selection->setIsMediaSelected(true);
    }

    // A drag of gallery items (or of another kind) entering the New album
    // button.
    static void dragOver(PCToolbarButton* button, const QString& type = QStringLiteral("PC_GalleryFiles_PboardType"))
    {
        QMimeData items;
        items.setData(type, QByteArray("[]"));
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &items, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &enter);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(button, &leave);
    }

    QStringList entries() const
    {
        QStringList listed;
        for (const auto& entry : page->menuViewController()->menuItems())
            listed.append(QStringLiteral("%1 %2").arg(entry->tag()).arg(entry->menuTitle()));
        return listed;
    }

    // Waits for the queued album task to end and its report to be asked.
    void waitForTheReport()
    {
        QElapsedTimer limit;
        limit.start();
        while ((!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty() || presenter->requests().empty())
               && limit.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
            // The task's own steps wait on the clock in force.
            clock->advance(std::chrono::milliseconds(10));
        }
    }

    static QString report(int moved, const QString& album)
    {
        return PCMesssageTransition::messageTransition(
            OBLLocalization::localizedString(QString::fromLatin1(moved <= 1 ? "MOVEALBUM_RESULT" : "MOVEALBUM_RESULTS"),
                                             {}, QLatin1String("")),
            {{QStringLiteral("[NUMBER]"), QString::number(moved)}, {QStringLiteral("[NAME]"), album}});
    }

    QString root;
    QStringList ids;
};

TEST_F(NewAlbumMenuTest, aDragOpensTheListWithoutTheAlbumShownAndAnAlbumChosenGetsThePictures)
{
    showBeach();
    PCToolbarButton* button = page->newAlbumButn();
    ASSERT_TRUE(shown(button));

    // Nothing selected: the button is off and a drag opens nothing.
    page->observeValueForKeyPath();
    EXPECT_FALSE(button->isEnabled());
    dragOver(button);
    EXPECT_FALSE(page->popupWindow());
    EXPECT_EQ(page->menuPopupState(), 0);

    const QVariantList pictures{addPicture(QStringLiteral("pic-1"), 20), addPicture(QStringLiteral("pic-2"), 200)};
    select(pictures);
    page->observeValueForKeyPath();
    ASSERT_TRUE(button->isEnabled());
    // Songs are not for albums.
    dragOver(button, QStringLiteral("PC_MusicFiles_PboardType"));
    EXPECT_FALSE(page->popupWindow());
    dragOver(button);
    ASSERT_TRUE(page->popupWindow());
    EXPECT_EQ(page->menuPopupState(), 1);
    // Beach, shown, keeps its number unused.
    const QString newAlbum = OBLLocalization::localizedString(QStringLiteral("GALLERY_NEW_ALBUM"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("3000 ") + newAlbum, QStringLiteral("3001 Trip"),
                                      QStringLiteral("3003 Home")}));
    // More enter events while the list is shown change nothing.
    const QPointer<PCPopupWindow> opened = page->popupWindow();
    dragOver(button);
    EXPECT_EQ(page->popupWindow(), opened.data());

    const QString moved = report(2, QStringLiteral("Home"));
    presenter->answer(moved, 1);
    const auto home = page->menuViewController()->menuItems().at(2);
    page->menuItemDidSelected(*home);
    settle();
    EXPECT_FALSE(opened);
    EXPECT_EQ(page->menuPopupState(), 0);
    // The command comes 0.2 s later and only queues the move.
    clock->advance(std::chrono::milliseconds(200));
    settle();
    waitForTheReport();
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().back().key, moved);
    EXPECT_EQ(members(ids.at(2)), (QStringList{QStringLiteral("pic-1"), QStringLiteral("pic-2")}));
    EXPECT_TRUE(QFileInfo::exists(QDir(QDir(root).filePath(QStringLiteral("Home"))).filePath(QStringLiteral("pic-1.jpg"))));
    EXPECT_TRUE(members(ids.at(0)).isEmpty());
}

TEST_F(NewAlbumMenuTest, theEventsOfferEveryAlbumAndOnlyAlbumTagsCarryACommand)
{
    activate();
    page->newAlbum(page->newAlbumButn());
    EXPECT_EQ(entries().size(), 4);
    for (const auto& entry : page->menuViewController()->menuItems()) {
        EXPECT_EQ(entry->dragDropType(), (QStringList{QStringLiteral("PC_GalleryFiles_PboardType"),
                                                      QStringLiteral("PC_MediaGroup_PboardType")}));
        EXPECT_TRUE(entry->isEnableDragDrop());
    }
    // An entry past the album numbers does nothing, with or without a
    // selection.
    select({addPicture(QStringLiteral("pic-3"), 90)});
    PCMenuItem stray;
    stray.setTag(4000);
    stray.setRepresentedObject(ids.at(0));
    page->menuCommand(stray);
    settle();
    EXPECT_TRUE(OBLTaskQueue::sharedOBLTaskQueue()->operations().empty());
    EXPECT_TRUE(members(ids.at(0)).isEmpty());
    // The end of the drag closes the list.
    page->draggingEnded(page->newAlbumButn(), nullptr);
    settle();
    EXPECT_FALSE(page->popupWindow());
    EXPECT_EQ(page->menuPopupState(), 0);
}

TEST_F(NewAlbumMenuTest, aNewAlbumTakesTheSelectionAndIsAnnouncedUnlessTheNameIsCancelled)
{
    activate();
    page->newAlbum(page->newAlbumButn());
    const auto entry = page->menuViewController()->menuItems().at(0);
    ASSERT_EQ(entry->tag(), PCGalleryViewController::newAlbumTag);
    QStringList created;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto id = center->addObserver(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM), [&](const OBLNotification& n) {
        const QString* album = std::any_cast<QString>(&n.object());
        created.append(album ? *album : QString());
    });
    const int albumsBefore = int(media()->fetchAllPhotoAlbums().size());

    // Cancelled: no album, nothing announced.
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), [](QDialog&) { return 0; });
    page->menuCommand(*entry);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(int(media()->fetchAllPhotoAlbums().size()), albumsBefore);

    // Named: the album is made, the selection goes into it, and it is
    // announced with its ID.
    select({addPicture(QStringLiteral("pic-4"), 300)});
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_ALBUM"), [](QDialog& window) {
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(QStringLiteral("Fresh"));
        ok->click();
        return window.result();
    });
    presenter->answer(report(1, QStringLiteral("Fresh")), 1);
    page->menuCommand(*entry);
    ASSERT_EQ(created.size(), 1);
    waitForTheReport();
    EXPECT_EQ(members(created.first()), QStringList{QStringLiteral("pic-4")});
    const auto made = media()->fetchPhotoAlbumWithAlbumID(created.first());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->albumName(), QStringLiteral("Fresh"));
    center->removeObserver(id);
}

} // namespace
