// The older window's gallery group pages on a generated library: the album
// orders of the sort pop-up, the album count and the events' months in the
// descriptor, an album's tile refreshed when pictures are added to it, and
// the event list following a rename.
#include "GalleryPagesTestSupport.h"

#include "PCGalleryAlbumGroupViewController.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "QVTimelineCVDateFormatter.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace gallerypages;

namespace {

// The group delegate of a page under test: what it was asked.
class RecordingDelegate : public PCGroupViewControllerDelegate
{
public:
    void updateAlbum() override { ++albumUpdates; }
    void updateGalleryLibrary() override { ++libraryUpdates; }
    int albumUpdates = 0;
    int libraryUpdates = 0;
};

QStringList namesOf(const PCGroupContentList& groups)
{
    QStringList names;
    for (const PCGroupContentPtr& group : groups)
        names.append(group->groupName());
    return names;
}

class GalleryGroupPagesTest : public GalleryPagesTest
{
protected:
    void TearDown() override
    {
        albums.reset();
        times.reset();
        window.reset();
        GalleryPagesTest::TearDown();
    }

    void openAlbums()
    {
        addAlbum(QStringLiteral("beach"), QStringLiteral("album-beach"), 3);
        addAlbum(QStringLiteral("Zoo"), QStringLiteral("album-zoo"), 1);
        addAlbum(QStringLiteral("Alps"), QStringLiteral("album-alps"), 2);
        save();
        albums = OBLViewController::make<PCGalleryAlbumGroupViewController>();
        albums->setGroupDelegate(&delegate);
        albums->setGroupType(PCGroupContent::TypeGalleryAlbum);
        showPage(albums->view());
        albums->reloadGroupView(PCGroupContent::TypeGalleryAlbum);
        albums->activate();
        settle();
    }
    void openEvents()
    {
        times = OBLViewController::make<PCGalleryTimeGroupViewController>();
        times->setGroupDelegate(&delegate);
        showPage(times->view());
        times->reloadGroupView(PCGroupContent::TypeGalleryEvent);
        times->activate();
        settle();
    }
    PCGroupArrayController* tiles(PCGroupViewController* page) const
    {
        return page->tileViewController()->tileArrayController();
    }
    static QString month(const QDateTime& date)
    {
        return QVTimelineCVDateFormatter::withTemplate(QStringLiteral("yMMMM"))->stringFromDate(date);
    }

    RecordingDelegate delegate;
    std::shared_ptr<PCGalleryAlbumGroupViewController> albums;
    std::shared_ptr<PCGalleryTimeGroupViewController> times;
};

} // namespace

TEST_F(GalleryGroupPagesTest, theAlbumPopUpOffersTheThreeOrdersAndReordersTilesAndList)
{
    openAlbums();
    QMenu* menu = albums->orderMenu();
    ASSERT_TRUE(menu);
    const QList<QAction*> items = menu->actions();
    struct Order
    {
        qint64 type;
        const char* title;
    };
    const Order orders[] = {{6, "SortBy_AlbumName"}, {7, "SortBy_LastUpdate"}, {4, "SortBy_PhotosCount"}};
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(orders[i].title);
        EXPECT_EQ(items[i]->data().toLongLong(), orders[i].type);
        EXPECT_EQ(items[i]->text(), text(orders[i].title));
        EXPECT_EQ(PCGalleryAlbumGroupViewController::sortDescriptor(orders[i].type), text(orders[i].title));
        EXPECT_EQ(items[i]->isChecked(), i == 0);
    }
    EXPECT_TRUE(PCGalleryAlbumGroupViewController::sortDescriptor(3).isNull());
    EXPECT_EQ(albums->groupOrderPopup()->text(), text("SortBy") + u' ' + text("SortBy_AlbumName"));
    EXPECT_EQ(namesOf(tiles(albums.get())->arrangedObjects()), (QStringList{"Alps", "beach", "Zoo"}));

    // The list made too: a new order reaches both forms.
    albums->setDisplayMode(PCGroupViewController::DisplayList);
    settle();
    albums->setDisplayMode(PCGroupViewController::DisplayTiles);
    settle();
    ASSERT_TRUE(albums->listViewController());
    items[2]->trigger();
    EXPECT_EQ(albums->orderType(), 4);
    EXPECT_EQ(tiles(albums.get())->groupOrderType(), 4);
    EXPECT_EQ(albums->listViewController()->groupsArrayController()->groupOrderType(), 4);
    EXPECT_EQ(namesOf(tiles(albums.get())->arrangedObjects()), (QStringList{"beach", "Alps", "Zoo"}));
    EXPECT_EQ(albums->groupOrderPopup()->text(), text("SortBy") + u' ' + text("SortBy_PhotosCount"));

    // The order in force again: nothing happens.
    tiles(albums.get())->setGroupOrderType(6);
    items[2]->trigger();
    EXPECT_EQ(tiles(albums.get())->groupOrderType(), 6);
}

TEST_F(GalleryGroupPagesTest, theAlbumDescriptorCountsTheListedAlbums)
{
    openAlbums();
    EXPECT_EQ(albums->groupDescriptorField()->text(), text("GALLERY_ALBUM_TITLE").arg(3));
    const int updates = delegate.albumUpdates;
    albums->searchMedia(QStringLiteral("nothing like it"));
    settle();
    EXPECT_EQ(albums->groupDescriptorField()->text(), text("GALLERY_ALBUM_TITLE").arg(0));
    EXPECT_EQ(delegate.albumUpdates, updates + 1);
    albums->cancelSearch();
    settle();
    EXPECT_EQ(albums->groupDescriptorField()->text(), text("GALLERY_ALBUM_TITLE").arg(3));
}

TEST_F(GalleryGroupPagesTest, picturesAddedToAnAlbumRefreshItsTileInTheChosenOrder)
{
    openAlbums();
    albums->orderAlbumAction(4);
    EXPECT_EQ(namesOf(tiles(albums.get())->arrangedObjects()), (QStringList{"beach", "Alps", "Zoo"}));
    for (int number = 2; number <= 4; ++number) {
        const QString id = QStringLiteral("album-zoo-extra%1").arg(number);
        addItem(id, QDateTime::fromSecsSinceEpoch(1'600'000'100 + number, Qt::UTC));
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->insertPhotoAlbumIDs(id, id, QStringLiteral("album-zoo")));
    }
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATIONADDGALLERYTOALBUM"), QStringLiteral("album-zoo")));
    settle();
    const PCGroupContentList arranged = tiles(albums.get())->arrangedObjects();
    EXPECT_EQ(namesOf(arranged), (QStringList{"Zoo", "beach", "Alps"}));
    EXPECT_EQ(arranged.first()->groupContensCount(), 4);
    EXPECT_EQ(albums->orderType(), 4);
}

TEST_F(GalleryGroupPagesTest, theEventListComesByDateWithoutASortMenu)
{
    openEvents();
    EXPECT_EQ(times->orderType(), 3);
    EXPECT_EQ(tiles(times.get())->groupOrderType(), 3);
    EXPECT_TRUE(times->groupOrderPopup()->isHidden());
    struct Order
    {
        qint64 type;
        const char* title;
    };
    for (const Order& order : {Order{3, "SortBy_Date"}, Order{4, "SortBy_PhotosCount"}})
        EXPECT_EQ(PCGalleryTimeGroupViewController::sortDescriptor(order.type), text(order.title));
    EXPECT_TRUE(PCGalleryTimeGroupViewController::sortDescriptor(6).isNull());
}

TEST_F(GalleryGroupPagesTest, theEventDescriptorShowsTheMonthsAndFollowsARename)
{
    const QDateTime september(QDate(2020, 9, 13), QTime(12, 0), Qt::UTC);
    const QDateTime february(QDate(2021, 2, 7), QTime(12, 0), Qt::UTC);
    const auto picnic = addEvent(QStringLiteral("Picnic"), september, 2);
    ASSERT_TRUE(picnic);
    openEvents();
    // One event: its month alone.
    const qint64 created = tiles(times.get())->arrangedObjects().first()->groupCreateDate();
    ASSERT_FALSE(month(QDateTime::fromSecsSinceEpoch(created)).isEmpty());
    EXPECT_EQ(times->groupDescriptorField()->text(), month(QDateTime::fromSecsSinceEpoch(created)));
    const int libraryUpdates = delegate.libraryUpdates;

    // Two: from the newest event's month to the oldest's.
    ASSERT_TRUE(addEvent(QStringLiteral("Skiing"), february, 2));
    tiles(times.get())->setContentGalleryTimeType(PCGroupArrayController::StateRebuild);
    times->tileViewController()->reloadGroupList(PCGroupContent::TypeGalleryEvent);
    settle();
    const PCGroupContentList arranged = tiles(times.get())->arrangedObjects();
    ASSERT_EQ(namesOf(arranged), (QStringList{"Skiing", "Picnic"}));
    const QString from = month(QDateTime::fromSecsSinceEpoch(arranged.first()->groupCreateDate()));
    const QString to = month(QDateTime::fromSecsSinceEpoch(arranged.last()->groupCreateDate()));
    EXPECT_NE(from, to);
    EXPECT_EQ(times->groupDescriptorField()->text(), from + QStringLiteral(" - ") + to);

    // A rename: the old tile goes, the event under its new name comes.
    const auto renamed = picnic->rename(QStringLiteral("Autumn picnic"));
    ASSERT_TRUE(renamed);
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(
        QStringLiteral("PC_NOTIFICATION_RENAME_EVENT"), QVariantList{renamed->uuid(), QVariantList{picnic->uuid()}}));
    settle();
    EXPECT_EQ(namesOf(tiles(times.get())->arrangedObjects()), (QStringList{"Skiing", "Autumn picnic"}));
    EXPECT_EQ(times->groupDescriptorField()->text(), from + QStringLiteral(" - ") + to);

    // A search that lists no event: an empty descriptor, and the time page
    // is asked about its placeholder.
    times->searchMedia(QStringLiteral("nothing like it"));
    settle();
    EXPECT_TRUE(times->groupDescriptorField()->text().isEmpty());
    EXPECT_EQ(delegate.libraryUpdates, libraryUpdates + 1);
}
