// The contents controller on a real library: what a group loads as, the
// orders, library changes merged into the shown items, combined on-phone
// states of bursts, and the thumbnail loader: pictures arrive one by one,
// a reload stops the running loader first, and a page destroyed mid-load
// stops it with nothing handed over afterwards.
#include "ContentsTestSupport.h"

#include "../classic_gallery_menus/LibraryCollections.h"
#include "PCMediaCollection.h"
#include "PCUpdateMedia.h"

using namespace contentstest;

// For the phone cases, whose device framework headers cannot meet the
// collection's.
void clearLibraryCollections()
{
    for (const int kind : {0, 1})
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
}

namespace {

QVariantList changes(const QStringList& ids, qint64 kind = 3)
{
    QVariantList list;
    for (const QString& id : ids)
        list.append(QVariant::fromValue(std::make_shared<PCUpdateMedia>(id, kind)));
    return list;
}

} // namespace

// The library's cached item lists outlive a case's home.
class classicContentsController : public ContentsTest
{
protected:
    void SetUp() override
    {
        ContentsTest::SetUp();
        clearCollections();
    }
    void TearDown() override
    {
        ContentsTest::TearDown();
        clearCollections();
    }
    static void clearCollections()
    {
        for (const int kind : {0, 1})
            PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(kind);
    }
};

TEST(classicContentsMapStatus, aBurstCombinesItsMembersStatesInOrder)
{
    const struct
    {
        QList<int> members;
        int shown;
    } cases[] = {
        {{1, 1, 1}, 1}, {{1, 0, 1}, 0}, {{1, -1, 1}, -1}, {{1, -1, 0}, 0}, {{-2}, -2}, {{}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCContentsArrayController::combinedMapStatus(c.members), c.shown) << c.members.size();
}

TEST_F(classicContentsController, anAlbumLoadsByNameAndTheOrdersSortOrOnlyStore)
{
    HeldThumbnails thumbnails;
    // Dates follow the numbers: c newest.
    const QString album = addAlbum(QStringLiteral("Trip"), {QStringLiteral("b.jpg"), QStringLiteral("A.jpg"),
                                                             QStringLiteral("c.jpg")});
    PCContentsArrayController controller;
    controller.reloadContents(makeGroup(PCGroupContent::TypeGalleryAlbum, album, QStringLiteral("Trip")));
    EXPECT_EQ(namesOf(controller.arrangedObjects()), (QStringList{"A.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(controller.galleryContents().size(), 3);

    const struct
    {
        qint64 order;
        QStringList shown;
    } orders[] = {
        {PCContentsArrayController::OrderByDate, {"c.jpg", "A.jpg", "b.jpg"}},
        {PCContentsArrayController::OrderByName, {"A.jpg", "b.jpg", "c.jpg"}},
        {3, {"A.jpg", "b.jpg", "c.jpg"}}, // stored, not sorted
    };
    for (const auto& o : orders) {
        controller.reorderContents(o.order);
        EXPECT_EQ(controller.orderType(), o.order);
        EXPECT_EQ(namesOf(controller.arrangedObjects()), o.shown) << o.order;
    }

    // Any other group type shows nothing.
    controller.reloadContents(makeGroup(PCGroupContent::TypeMusicAlbum, album, QStringLiteral("Trip")));
    EXPECT_TRUE(controller.arrangedObjects().isEmpty());
    controller.stopQueryThread();
}

TEST_F(classicContentsController, libraryChangesRemoveAddAndIgnoreOtherKinds)
{
    HeldThumbnails thumbnails;
    const QString album = addAlbum(QStringLiteral("Trip"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    PCContentsArrayController controller;
    controller.reloadContents(makeGroup(PCGroupContent::TypeGalleryAlbum, album, QStringLiteral("Trip")));
    controller.reorderContents(PCContentsArrayController::OrderByDate);
    controller.stopQueryThread();
    const qsizetype asked = thumbnails.asked().size();

    // Songs only: nothing changes, the loader is not started again.
    controller.updateMedia(changes({photoID(album, 1)}, 0), changes({photoID(album, 2)}, 0), {});
    EXPECT_EQ(namesOf(controller.arrangedObjects()), (QStringList{"b.jpg", "a.jpg"}));
    EXPECT_FALSE(controller.isLoading());
    EXPECT_EQ(thumbnails.asked().size(), asked);

    // A photo filed into the album joins in the order by date (newest).
    addAlbumPhoto(album, albumRoot + QStringLiteral("/Trip"), QStringLiteral("c.jpg"), 3, 47);
    save();
    clearCollections(); // as the library's refresh does before it tells
    controller.updateMedia(changes({photoID(album, 3)}), {}, {});
    EXPECT_EQ(namesOf(controller.arrangedObjects()), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(controller.galleryContents().size(), 3);

    // A removed one leaves, from the grid and the state base.
    controller.updateMedia({}, changes({photoID(album, 2)}), {});
    EXPECT_EQ(namesOf(controller.arrangedObjects()), (QStringList{"c.jpg", "a.jpg"}));
    EXPECT_EQ(controller.galleryContents().size(), 2);
    controller.stopQueryThread();
}

TEST_F(classicContentsController, picturesArriveOnTheMainThreadAndAVideoWithoutOneGetsTheDefault)
{
    HeldThumbnails thumbnails;
    const QString album = addAlbum(QStringLiteral("Trip"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    thumbnails.withoutPicture(photoID(album, 2));
    PCContentsArrayController controller;
    QList<PCGalleryContentPtr> told;
    QObject::connect(&controller, &PCContentsArrayController::thumbnailUpdated,
                     [&](const PCGalleryContentPtr& item) { told.append(item); });
    controller.reloadContents(makeGroup(PCGroupContent::TypeGalleryAlbum, album, QStringLiteral("Trip")));
    const PCGalleryContentList items = controller.arrangedObjects();
    ASSERT_TRUE(until([&] { return told.size() == 2; }));
    EXPECT_EQ(told, items);
    EXPECT_EQ(QColor(items.at(0)->galleryThumbnail().pixel(0, 0)).rgb(), HeldThumbnails::colourOf(photoID(album, 1)).rgb());
    EXPECT_EQ(QColor(items.at(1)->galleryThumbnail().pixel(0, 0)).rgb(), QColor(Qt::darkBlue).rgb());
    EXPECT_TRUE(until([&] { return !controller.isLoading(); }));
}

TEST_F(classicContentsController, aReloadWhileLoadingStopsTheOldLoaderBeforeTheListsChange)
{
    HeldThumbnails thumbnails;
    const QString album = addAlbum(QStringLiteral("Trip"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                                             QStringLiteral("c.jpg")});
    const PCGroupContentPtr group = makeGroup(PCGroupContent::TypeGalleryAlbum, album, QStringLiteral("Trip"));
    thumbnails.holdAt(photoID(album, 2));
    PCContentsArrayController controller;
    controller.reloadContents(group);
    const PCGalleryContentList first = controller.arrangedObjects();
    ASSERT_TRUE(until([&] { return thumbnails.reached(); }));
    EXPECT_TRUE(controller.isLoading());

    // Returns once the old loader has ended after its current item.
    controller.reloadContents(group);
    const PCGalleryContentList second = controller.arrangedObjects();
    ASSERT_TRUE(until([&] { return !controller.isLoading(); }));
    const QString a = photoID(album, 1), b = photoID(album, 2), c = photoID(album, 3);
    EXPECT_EQ(thumbnails.asked(), (QStringList{a, b, a, b, c}));
    settle();
    for (const PCGalleryContentPtr& item : second)
        EXPECT_EQ(QColor(item->galleryThumbnail().pixel(0, 0)).rgb(), HeldThumbnails::colourOf(item->gallaryID()).rgb());
    // The old list's last item was never asked for.
    EXPECT_TRUE(first.at(2)->galleryThumbnail().isNull());
}

TEST_F(classicContentsController, pagesDestroyedMidLoadStopTheLoaderAndGetNothingAfterwards)
{
    HeldThumbnails thumbnails;
    const QString album = addAlbum(QStringLiteral("Trip"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                                             QStringLiteral("c.jpg")});
    const QString held[] = {photoID(album, 1), photoID(album, 2)};
    for (const QString& at : held) {
        thumbnails.holdAt(at);
        open(makeGroup(PCGroupContent::TypeGalleryAlbum, album, QStringLiteral("Trip")));
        const PCGalleryContentList items = page->contentsArray();
        ASSERT_EQ(items.size(), 3);
        ASSERT_TRUE(until([&] { return thumbnails.reached(); }));
        settle();
        QList<qint64> before;
        for (const PCGalleryContentPtr& item : items)
            before.append(item->galleryThumbnail().cacheKey());

        // The held item's picture is made while the page goes; it is
        // queued to a controller that is gone by the time it would run.
        page.reset();
        settle();
        for (qsizetype i = 0; i < items.size(); ++i)
            EXPECT_EQ(items.at(i)->galleryThumbnail().cacheKey(), before.at(i)) << at.toStdString() << " " << i;
        EXPECT_FALSE(thumbnails.asked().contains(photoID(album, 3))) << at.toStdString();
    }
}
