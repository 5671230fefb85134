// The gallery group list page over a generated library: QImage-made photos
// filed in albums of the test home's media database, one row per album,
// offscreen.
#include "classic_groups/ClassicGroupsTestSupport.h"

#include "OBLScriptedPresenter.h"
#include "PCGroupArrayController.h"
#include "PCGroupListViewController.h"
#include "PCMediaCollection.h"
#include "PCMediaSelectionCenter.h"
#include "PCNavigationCenter.h"
#include "TemporaryEventStore.h"
#include "OBLEventManager.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace {

using namespace classicgroups;

const QRgb kSelectedFrame = qRgb(40, 175, 225);

bool near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 8 && std::abs(qGreen(pixel) - qGreen(expected)) < 8
           && std::abs(qBlue(pixel) - qBlue(expected)) < 8;
}

struct RecordingDelegate : PCGroupListViewDelegate
{
    void groupListViewExpand(PCGroupListViewController*, const PCGroupContentPtr& group) override
    {
        expanded.append(group ? group->groupName() : QString());
    }
    void openGroupItem(PCGroupListViewController*, const PCGroupContentPtr& group,
                       const PCGalleryContentPtr& content) override
    {
        opened.append(group->groupName() + u'/' + (content ? content->gallaryID() : QString()));
    }
    QStringList expanded;
    QStringList opened;
};

class GalleryListPageTest : public GroupsHomeTest
{
protected:
    void SetUp() override
    {
        GroupsHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        addAlbum(QStringLiteral("Zoo"), QStringLiteral("album-zoo"), 3);
        addAlbum(QStringLiteral("Beach"), QStringLiteral("album-beach"), 3);
        addAlbum(QStringLiteral("Home"), QStringLiteral("album-home"), 3);
        save();
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();

        page = OBLViewController::make<PCGroupListViewController>();
        page->setGroupsArrayController(&groups);
        page->setGroupListViewDelegate(&delegate);
        page->view()->resize(1000, 3 * PCGroupListViewController::RowHeight + 20);
        page->reloadGroupList(PCGroupContent::TypeGalleryAlbum);
        page->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page->view()));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        page.reset();
        presenter.reset();
        GroupsHomeTest::TearDown();
    }

    void addAlbum(const QString& name, const QString& albumID, int photos)
    {
        const QString folder = homePath() + u'/' + name;
        ASSERT_TRUE(PCMediaDatabase::sharedPCMediaDatabase()->createPhotoAlbum(name, albumID, 0, folder));
        for (int number = 1; number <= photos; ++number)
            addAlbumPhoto(albumID, folder, QStringLiteral("photo%1.jpg").arg(number), number, 53);
    }

    PCGroupViewItem* row(int index)
    {
        PCGroupViewItem* item = page->groupViewItemAt(index);
        EXPECT_TRUE(item) << "row " << index;
        return item;
    }
    // A click on a row's item as the user makes it: the page first, then
    // the row.
    void click(int rowIndex, int itemIndex, Qt::KeyboardModifiers modifiers = {})
    {
        PCGroupViewItem* target = row(rowIndex);
        ASSERT_TRUE(target);
        PCContentViewItem* item = target->contentItemAt(itemIndex);
        ASSERT_TRUE(item) << "item " << itemIndex << " of row " << rowIndex;
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        target->contentViewClickWithShift(item, &event);
    }
    // Selections of rows without telling the other rows, as a page that
    // restores several rows' selections would leave them.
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
    std::vector<std::set<qint64>> selections()
    {
        std::vector<std::set<qint64>> all;
        for (int i = 0; i < page->rowCount(); ++i)
            all.push_back(row(i) ? row(i)->selectionIndexes() : std::set<qint64>());
        return all;
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    PCGroupArrayController groups;
    RecordingDelegate delegate;
    std::shared_ptr<PCGroupListViewController> page;
};

TEST_F(GalleryListPageTest, listsOneRowPerArrangedGroupInOrder)
{
    const PCGroupContentList arranged = groups.arrangedObjects();
    ASSERT_EQ(arranged.size(), 3);
    ASSERT_EQ(page->rowCount(), 3);
    QStringList names;
    for (int i = 0; i < page->rowCount(); ++i) {
        ASSERT_TRUE(row(i));
        EXPECT_EQ(row(i)->representedObject(), arranged.at(i));
        names.append(row(i)->representedObject()->groupName());
        EXPECT_EQ(row(i)->view()->height(), PCGroupListViewController::RowHeight);
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Beach"), QStringLiteral("Home"), QStringLiteral("Zoo")}));
    for (int i = 0; i < page->rowCount(); ++i)
        EXPECT_EQ(row(i)->arrangedObjects().size(), 3) << "a row shows its own group's items";
    EXPECT_EQ(page->selectAlbumId(), std::nullopt);
    EXPECT_EQ(page->getListItem(), QVariantList());
    EXPECT_EQ(page->containerView()->itemSize(),
              QSize(page->contentScrollView()->width(), PCGroupListViewController::RowHeight));
}

TEST_F(GalleryListPageTest, clicksLeaveTheSelectionInOneRow)
{
    using Mods = Qt::KeyboardModifiers;
    struct Click
    {
        int row;
        int item;
        Mods modifiers;
    };
    struct Case
    {
        const char* name;
        std::vector<Click> clicks;
        std::vector<std::set<qint64>> expected;
    };
    const std::vector<Case> cases = {
        {"plain click in a second row", {{0, 0, {}}, {0, 1, Qt::ControlModifier}, {1, 1, {}}}, {{}, {1}, {}}},
        {"control adds in the row", {{0, 0, {}}, {0, 2, Qt::ControlModifier}}, {{0, 2}, {}, {}}},
        {"shift runs from the anchor", {{2, 0, {}}, {2, 1, Qt::ShiftModifier}}, {{}, {}, {0, 1}}},
        {"plain click replaces", {{0, 1, {}}, {0, 2, Qt::ControlModifier}, {0, 0, {}}}, {{0}, {}, {}}},
        {"control in another row takes the selection", {{0, 0, {}}, {1, 0, Qt::ControlModifier}}, {{}, {0}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->activate();
        QApplication::processEvents();
        EXPECT_EQ(selections(), (std::vector<std::set<qint64>>{{}, {}, {}}));
        for (const Click& step : c.clicks)
            click(step.row, step.item, step.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(selections(), c.expected);
        qsizetype total = 0;
        for (const auto& s : c.expected)
            total += qsizetype(s.size());
        EXPECT_EQ(PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia().size(), total);
        EXPECT_EQ(page->getListItem()->size(), total);
    }
}

TEST_F(GalleryListPageTest, selectAlbumIdAndRecordsFollowRowOrder)
{
    selectQuietly(2, {1});
    selectQuietly(1, {0, 1});
    EXPECT_EQ(page->selectAlbumId(), row(1)->representedObject()->groupUUID());
    QStringList ids;
    const QVariantList records = page->getListItem().value_or(QVariantList());
    for (const QVariant& record : records)
        ids.append(record.toMap().value(QStringLiteral("PC_Media_ID")).toString());
    const auto idAt = [this](int rowIndex, int itemIndex) {
        return row(rowIndex)->arrangedObjects().at(itemIndex)->gallaryID();
    };
    EXPECT_EQ(ids, (QStringList{idAt(1, 0), idAt(1, 1), idAt(2, 1)}))
        << "row by row, each row in its own order";

    page->deactivate();
    QApplication::processEvents();
    EXPECT_EQ(page->selectAlbumId(), std::nullopt);
    EXPECT_EQ(selections(), (std::vector<std::set<qint64>>{{}, {}, {}}));
}

TEST_F(GalleryListPageTest, setsBecomeOneRecordCarryingTheSetsStatus)
{
    const auto member = [](const QString& id) {
        auto content = std::make_shared<PCGalleryContent>();
        content->setGallaryID(id);
        content->setGalleryPath(QStringLiteral("/shots/") + id + QStringLiteral(".jpg"));
        content->setGalleryType(PCGalleryContent::TypePhoto);
        content->setGalleryMapStatus(0);
        return content;
    };
    struct Case
    {
        const char* name;
        bool burst;
        QString marker;
        QString membersKey;
        QString absentKey;
    };
    const std::vector<Case> cases = {
        {"burst", true, QStringLiteral("PC_Media_ID_For_Burst_Files"), QStringLiteral("PC_Media_Burst_Files"),
         QStringLiteral("PC_Media_Quova_Files")},
        {"highlight video", false, QStringLiteral("PC_Media_ID_For_Quova_Files"),
         QStringLiteral("PC_Media_Quova_Files"), QStringLiteral("PC_Media_Burst_Files")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = member(QStringLiteral("set-cover"));
        set->setGalleryMapStatus(1);
        const PCGalleryContentList members{member(QStringLiteral("m1")), member(QStringLiteral("m2"))};
        if (c.burst)
            set->setBurstFiles(members);
        else
            set->setQuovaFiles(members);
        row(0)->setContents({member(QStringLiteral("plain")), set});
        QApplication::processEvents();
        click(0, 1);

        const QVariantList records = *page->getListItem();
        ASSERT_EQ(records.size(), 1);
        const QVariantMap record = records.front().toMap();
        EXPECT_EQ(record.value(QStringLiteral("PC_Media_ID")).toString(), c.marker);
        EXPECT_EQ(record.value(QStringLiteral("PC_Media_Path")).toString(), set->galleryPath());
        EXPECT_EQ(record.value(QStringLiteral("PC_Media_Map_Status")).toInt(), 1);
        EXPECT_FALSE(record.contains(c.absentKey));
        const QVariantList memberRecords = record.value(c.membersKey).toList();
        ASSERT_EQ(memberRecords.size(), 2);
        for (const QVariant& m : memberRecords)
            EXPECT_EQ(m.toMap().value(QStringLiteral("PC_Media_Map_Status")).toInt(), 1) << "the set's status";
        EXPECT_EQ(memberRecords.at(1).toMap().value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("m2"));
    }
}

TEST_F(GalleryListPageTest, rowsAskTheDelegateWithTheirGroup)
{
    row(1)->viewAll();
    PCGroupViewItem* zoo = row(2);
    ASSERT_TRUE(row(1));
    ASSERT_TRUE(zoo);
    page->openGroupItem(zoo, zoo->arrangedObjects().at(1));
    EXPECT_EQ(delegate.expanded, QStringList{row(1)->representedObject()->groupName()});
    EXPECT_EQ(delegate.opened,
              QStringList{zoo->representedObject()->groupName() + u'/' + zoo->arrangedObjects().at(1)->gallaryID()});

    // A row without a group asks nothing.
    PCGroupViewItem loose;
    page->groupViewExpand(&loose);
    page->openGroupItem(&loose, nullptr);
    EXPECT_EQ(delegate.expanded.size(), 1);
    EXPECT_EQ(delegate.opened.size(), 1);
}

TEST_F(GalleryListPageTest, theGrabShowsTheOneSelectedItem)
{
    click(0, 1);
    click(1, 0);
    QApplication::processEvents();
    const QImage shot = page->view()->grab().toImage();
    ASSERT_TRUE(shot.save(homePath() + QStringLiteral("/gallery-list.png")));
    const auto probe = [&](int rowIndex, int itemIndex) {
        QWidget* itemView = row(rowIndex)->contentItemAt(itemIndex)->view();
        const QPoint at = itemView->mapTo(page->view(), QPoint(1, 80));
        return shot.pixel(at * shot.devicePixelRatio());
    };
    EXPECT_TRUE(near(probe(1, 0), kSelectedFrame));
    EXPECT_FALSE(near(probe(0, 1), kSelectedFrame));
    EXPECT_FALSE(near(probe(2, 0), kSelectedFrame));
    // The page's own ground is white.
    const QPoint below(shot.width() / 2, shot.height() - 4);
    EXPECT_TRUE(near(shot.pixel(below), qRgb(255, 255, 255)));
}

TEST_F(GalleryListPageTest, activationAfterAPhoneChangeTakesEveryItemsStatusFromThePool)
{
    struct Case
    {
        const char* name;
        int albumState;
        int timeState;
        int expected; // the pool answers -1 without a usable phone
    };
    const std::vector<Case> cases = {
        {"albums wait for states", PCGroupArrayController::StateMapStatus, PCGroupArrayController::StateClean, -1},
        {"events wait for states", PCGroupArrayController::StateClean, PCGroupArrayController::StateMapStatus, -1},
        {"nothing waits", PCGroupArrayController::StateClean, PCGroupArrayController::StateClean, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The items shown before the activation's reload.
        PCGalleryContentList shown;
        for (int i = 0; i < page->rowCount(); ++i)
            if (PCGroupViewItem* r = row(i))
                shown.append(r->arrangedObjects());
        ASSERT_EQ(shown.size(), 9);
        for (const auto& content : shown)
            content->setGalleryMapStatus(1);
        groups.setContentGalleryAlbumType(c.albumState);
        groups.setContentGalleryTimeType(c.timeState);
        page->activate();
        QApplication::processEvents();
        for (const auto& content : shown)
            EXPECT_EQ(content->galleryMapStatus(), c.expected) << qPrintable(content->gallaryID());
        EXPECT_EQ(page->rowCount(), 3);
    }
}

TEST_F(GalleryListPageTest, eventRowsShowTheirOwnItems)
{
    TemporaryEventStore events;
    const auto photo = [](const QString& id, qint64 seconds) {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kPhotoClass;
        fields.mediaType = 2;
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + seconds, Qt::UTC);
        return PCMediaFile::initByFields(fields);
    };
    ASSERT_TRUE(events.addEvent(QStringLiteral("event-picnic"),
                                {photo(QStringLiteral("album-beach-p1"), 1), photo(QStringLiteral("album-zoo-p2"), 2)},
                                QStringLiteral("Picnic")));
    page->reloadGroupList(PCGroupContent::TypeGalleryEvent);
    QApplication::processEvents();
    ASSERT_EQ(page->rowCount(), 1);
    PCGroupViewItem* picnic = row(0);
    ASSERT_TRUE(picnic);
    EXPECT_EQ(picnic->representedObject()->groupUUID(), QStringLiteral("event-picnic"));
    QStringList ids;
    for (const auto& content : picnic->arrangedObjects())
        ids.append(content->gallaryID());
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("album-beach-p1"), QStringLiteral("album-zoo-p2")}));
    click(0, 1);
    EXPECT_EQ(page->selectAlbumId(), QStringLiteral("event-picnic"));
    page.reset();
    OBLEventManager::sharedOBLEventManager()->close();
}

TEST_F(GalleryListPageTest, leavingThePageDropsItsBackSteps)
{
    const auto navigation = PCNavigationCenter::sharedPCNavigationCenter();
    navigation->removeAllActions();
    int undone = 0;
    navigation->registerUndo(page.get(), [&undone] { ++undone; });
    navigation->endUndoGrouping();
    page->deactivate();
    EXPECT_FALSE(navigation->canUndo());
    navigation->registerUndo(page.get(), [&undone] { ++undone; });
    navigation->endUndoGrouping();
    page.reset();
    EXPECT_FALSE(navigation->canUndo());
    EXPECT_EQ(undone, 0);
}

} // namespace
