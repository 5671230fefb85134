// The gallery group list over a generated library of albums: the search by
// group name, album creations and removals, the selection queries of the
// rows' phone actions and the hovered item's status update. Offscreen.
#include "GallerySwitchTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCGalleryListViewController.h"
#include "PCGroupArrayController.h"
#include "PCMediaCollection.h"

#include <QScrollBar>
#include <QTest>

namespace {

using namespace galleryswitch;

class GalleryListViewTest : public GallerySwitchTest
{
protected:
    void SetUp() override
    {
        GallerySwitchTest::SetUp();
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
        addAlbum(QStringLiteral("Café de Flore"), QStringLiteral("album-flore"), 3);
        addAlbum(QStringLiteral("cafe racer"), QStringLiteral("album-racer"), 2);
        addAlbum(QStringLiteral("Élan"), QStringLiteral("album-elan"), 2);
        addAlbum(QStringLiteral("Zoo"), QStringLiteral("album-zoo"), 1);
        save();

        page = OBLViewController::make<PCGalleryListViewController>();
        page->view()->resize(1000, 2 * PCGroupListViewController::RowHeight);
        page->reloadGroupList(PCGroupContent::TypeGalleryAlbum);
        page->orderGroupList(6);
        page->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page->view()));
        settle();
    }
    void TearDown() override
    {
        page.reset();
        GallerySwitchTest::TearDown();
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (const auto& group : page->groupsArrayController()->arrangedObjects())
            names << group->groupName();
        return names;
    }
    PCGroupViewItem* row(int index)
    {
        PCGroupViewItem* item = page->groupViewItemAt(index);
        EXPECT_TRUE(item) << "row " << index;
        return item;
    }
    // Selections of rows without telling the other rows, as a user's
    // Control-clicks across rows would build them.
    void selectQuietly(int rowIndex, const std::set<qint64>& indexes)
    {
        PCGroupViewItem* target = row(rowIndex);
        ASSERT_TRUE(target);
        DCCollectionView* strip = target->contentsCollectionView();
        auto* stripDelegate = strip->collectionDelegate();
        strip->setCollectionDelegate(nullptr);
        target->setSelectionIndexes(indexes);
        strip->setCollectionDelegate(stripDelegate);
    }
    static QStringList idsOf(const PCGalleryContentList& items)
    {
        QStringList ids;
        for (const auto& item : items)
            ids << item->gallaryID();
        return ids;
    }

    std::shared_ptr<PCGalleryListViewController> page;
};

TEST_F(GalleryListViewTest, searchKeepsGroupsWhoseNameHoldsTheTextWhateverItsCaseAndAccents)
{
    // By name as the order compares them: letters before accented ones.
    const QStringList all{QStringLiteral("cafe racer"), QStringLiteral("Café de Flore"), QStringLiteral("Zoo"),
                          QStringLiteral("Élan")};
    ASSERT_EQ(rowNames(), all);
    struct Case
    {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"CAFE", {QStringLiteral("cafe racer"), QStringLiteral("Café de Flore")}},
        {"café", {QStringLiteral("cafe racer"), QStringLiteral("Café de Flore")}},
        {"elan", {QStringLiteral("Élan")}},
        {"ÉLAN", {QStringLiteral("Élan")}},
        {"de fl", {QStringLiteral("Café de Flore")}},
        {"oo", {QStringLiteral("Zoo")}},
        {"nowhere", {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        page->searchMedia(text);
        settle();
        EXPECT_EQ(page->keyString(), text);
        EXPECT_EQ(rowNames(), c.names);
        EXPECT_EQ(page->rowCount(), c.names.size());
        if (!c.names.isEmpty()) {
            ASSERT_TRUE(row(0));
            EXPECT_EQ(row(0)->representedObject()->groupName(), c.names.first()) << "the rows follow";
        }
    }

    // Library changes and full status refreshes keep the search.
    page->searchMedia(QStringLiteral("Cafe"));
    page->updateMedia({}, {}, {});
    page->updateWholeMapStatus();
    settle();
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("cafe racer"), QStringLiteral("Café de Flore")}));

    EXPECT_TRUE(page->cancelSearch());
    settle();
    EXPECT_EQ(page->keyString(), std::nullopt);
    EXPECT_EQ(rowNames(), all);
    EXPECT_EQ(page->rowCount(), 4);
}

TEST_F(GalleryListViewTest, albumCreationsAndRemovalsRefreshAndResortTheAlbumList)
{
    addAlbum(QStringLiteral("Beach"), QStringLiteral("album-beach"), 2);
    save();
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM));
    settle();
    EXPECT_EQ(rowNames().first(), QStringLiteral("Beach")) << "sorted in with the order in force";
    EXPECT_EQ(page->rowCount(), 5);

    ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->removePhotoAlbumIDsWithAlbumID(QStringLiteral("album-zoo")));
    ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->removePhotoAlbum(QStringLiteral("album-zoo")));
    center->post(QString::fromLatin1(PC_NOTIFICATION_REMOVEALBUM));
    settle();
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("Beach"), QStringLiteral("cafe racer"),
                                       QStringLiteral("Café de Flore"), QStringLiteral("Élan")}));

    // An event list leaves the album notifications alone.
    page->reloadGroupList(PCGroupContent::TypeGalleryEvent);
    settle();
    PCGroupArrayController* groups = page->groupsArrayController();
    groups->setContentGalleryAlbumType(PCGroupArrayController::StateClean);
    addAlbum(QStringLiteral("Attic"), QStringLiteral("album-attic"), 1);
    save();
    const int rowsBefore = page->rowCount();
    center->post(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM));
    center->post(QString::fromLatin1(PC_NOTIFICATION_REMOVEALBUM));
    settle();
    EXPECT_EQ(groups->contentGalleryAlbumType(), PCGroupArrayController::StateClean);
    EXPECT_EQ(groups->groupType(), PCGroupContent::TypeGalleryEvent);
    EXPECT_EQ(page->rowCount(), rowsBefore);
}

TEST_F(GalleryListViewTest, selectionQueriesGoRowByRowAndPickByState)
{
    // Rows: cafe racer (2), Café de Flore (3), Élan (2), Zoo (1): the two
    // rows shown.
    ASSERT_TRUE(row(0));
    ASSERT_TRUE(row(1));
    const auto stateOf = [this](int rowIndex, int itemIndex, int state) {
        row(rowIndex)->arrangedObjects().at(itemIndex)->setGalleryMapStatus(state);
        return row(rowIndex)->arrangedObjects().at(itemIndex)->gallaryID();
    };
    const QString r0i0 = stateOf(0, 0, 1);
    const QString r0i1 = stateOf(0, 1, 0);
    const QString r1i0 = stateOf(1, 0, 0);
    stateOf(1, 1, 1);
    const QString r1i2 = stateOf(1, 2, -1);
    EXPECT_TRUE(page->getSelectedListItems().isEmpty());
    EXPECT_EQ(page->getSelectEventListItems(), QStringList());

    selectQuietly(1, {2, 0});
    selectQuietly(0, {0, 1});
    EXPECT_EQ(idsOf(page->getSelectedListItems()), (QStringList{r0i0, r0i1, r1i0, r1i2}));
    EXPECT_EQ(idsOf(page->getAddListItems().value()), (QStringList{r0i1, r1i0}));
    EXPECT_EQ(idsOf(page->getRemoveListItems().value()), QStringList{r0i0});
    EXPECT_EQ(page->getSelectEventListItems(),
              (QStringList{QStringLiteral("album-racer"), QStringLiteral("album-flore")}));

    // A row's phone action finds the list's selection through its delegate.
    PCGroupViewItemDelegate* delegate = row(1)->groupViewItemDelegate();
    ASSERT_EQ(delegate, page.get());
    EXPECT_EQ(idsOf(delegate->getAddListItems().value()), (QStringList{r0i1, r1i0}));
}

TEST_F(GalleryListViewTest, aStatusChangeSelectsTheHoveredItemAloneAndKeepsTheScroll)
{
    page->view()->resize(1000, PCGroupListViewController::RowHeight + 40);
    settle();
    QScrollBar* scroller = page->contentScrollView()->verticalScrollBar();
    ASSERT_GT(scroller->maximum(), 60);
    scroller->setValue(60);
    settle();
    PCGroupViewItem* hovered = row(1);
    ASSERT_TRUE(hovered);
    selectQuietly(0, {1});
    const PCGalleryContentPtr item = hovered->arrangedObjects().at(2);
    page->galleryContentHover(hovered, item);
    EXPECT_EQ(page->hoverGroupViewItem(), hovered);
    EXPECT_EQ(page->hoverGalleryContent(), item);

    // Nothing changed: nothing moves.
    page->updateMapStatus(QVariantMap{{QStringLiteral("updateArray"), QVariantList()}});
    EXPECT_EQ(row(0)->selectionIndexes(), std::set<qint64>{1});
    EXPECT_TRUE(hovered->selectionIndexes().empty());

    page->updateMapStatus(QVariantMap{{QStringLiteral("updateArray"), QVariantList{item->gallaryID()}}});
    settle();
    EXPECT_EQ(scroller->value(), 60);
    ASSERT_TRUE(row(0));
    ASSERT_TRUE(row(1));
    EXPECT_TRUE(row(0)->selectionIndexes().empty());
    EXPECT_EQ(row(1)->selectionIndexes(), std::set<qint64>{2});
    EXPECT_EQ(item->galleryMapStatus(), -1) << "read again from the pool: no phone";

    // A full refresh keeps the place too, also with a search to apply again.
    page->searchMedia(QStringLiteral("a"));
    settle();
    scroller->setValue(50);
    page->updateWholeMapStatus();
    settle();
    EXPECT_EQ(scroller->value(), 50);
}

} // namespace
