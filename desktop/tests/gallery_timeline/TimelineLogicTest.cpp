// The timeline grid's logic on the gallery page in the centre of the window:
// Return and double clicks open an event's icons, Delete reaches the page,
// dragged events carry one private type that only this process reads, and
// file-manager drops import folders.
#include "GalleryTimelineTestSupport.h"

#include "DCCollectionView.h"
#include "QVGalleryViewController.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineCVUILogic.h"
#include "QVGalleryPasteboard.h"

#include <QDataStream>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using G = EventLibraryGenerator;

class RecordingLogic : public QVTimelineCVUILogic
{
public:
    QList<QVGalleryViewController*> removals;

protected:
    void removeFromDisk(QVGalleryViewController& page) override { removals.append(&page); }
};

class galleryTimelineLogic : public GalleryTimelineTest
{
protected:
    void SetUp() override
    {
        GalleryTimelineTest::SetUp();
        page = OBLViewController::make<QVGalleryViewController>();
        QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(page);
        QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(
            QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_GalleryTimeline"), false);
    }

    void TearDown() override
    {
        page.reset();
        GalleryTimelineTest::TearDown();
    }

    // Two stored manual events, newest first, in a grid.
    void addTwoEvents()
    {
        ASSERT_TRUE(G::add({generator->shot(QStringLiteral("one"), G::utc(2014, 5, 2, 12, 0)),
                            generator->shot(QStringLiteral("two"), G::utc(2014, 5, 1, 12, 0))}));
        first = manualEvent(QStringLiteral("One"), {QStringLiteral("one")});
        second = manualEvent(QStringLiteral("Two"), {QStringLiteral("two")});
        ASSERT_TRUE(first && second);
        // The grid shows them as the data source publishes them.
        TimelineObserverSpy spy;
        QVTimelineCVDataSource source;
        source.setObserver(&spy);
        source.query();
        ASSERT_TRUE(spy.waitFor("ended"));
        grid.reloadDataWithItems(source.queryItems(), source.queryGroups(), false);
        ASSERT_EQ(grid.contentArray().size(), 2);
        first = QVTimelineCVUILogic::eventAt(&grid, 0);
        second = QVTimelineCVUILogic::eventAt(&grid, 1);
        ASSERT_EQ(first->name(), QStringLiteral("One"));
    }

    static void press(QVTimelineCVUILogic& logic, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        logic.interpretKeyEvents({&event});
        drainMain();
    }

    std::shared_ptr<QVGalleryViewController> page;
    std::shared_ptr<OBLEvent> first;
    std::shared_ptr<OBLEvent> second;
    DCCollectionView grid;
};

QStringList level1(const std::shared_ptr<OBLEvent>& event)
{
    return {QStringLiteral("1"), QStringLiteral("32768"), QStringLiteral("nil"), event->uuid()};
}

QStringList shownLevel1()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    return paths->level1Keys() + paths->level1Values();
}

} // namespace

TEST_F(galleryTimelineLogic, returnOpensTheFirstSelectedEventsIconsAndADoubleClickTheClickedOne)
{
    addTwoEvents();
    RecordingLogic logic;
    QVTimelineCVUILogic::updateMediaSelectionCenter({1, 0}, grid.contentArray());
    press(logic, Qt::Key_Return);
    EXPECT_EQ(shownLevel1(), level1(first));
    EXPECT_TRUE(QVViewPathMgr::sharedQVViewPathMgr()->level2Keys().isEmpty());
    ASSERT_FALSE(mainView->applied.isEmpty());
    EXPECT_EQ(mainView->applied.last(), QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath());

    // With an icons filter chosen, the icons open with it.
    QVViewPathMgr::sharedQVViewPathMgr()->setFilterForGalleryIcons(QStringLiteral("Filter_Burst"));
    logic.collectionViewDidDoubleClickViewControllerAtIndex(&grid, 1);
    drainMain();
    EXPECT_EQ(shownLevel1(), level1(second));
    EXPECT_EQ(QVViewPathMgr::sharedQVViewPathMgr()->level2Keys(), QStringList{QStringLiteral("1024")});
    EXPECT_EQ(QVViewPathMgr::sharedQVViewPathMgr()->level2Values(), QStringList{QStringLiteral("Filter_Burst")});
}

TEST_F(galleryTimelineLogic, deleteReachesThePagesRemovalOnlyWhileTheGalleryIsInTheCentre)
{
    addTwoEvents();
    RecordingLogic logic;
    QVTimelineCVUILogic::updateMediaSelectionCenter({0}, grid.contentArray());
    press(logic, Qt::Key_Delete);
    EXPECT_EQ(logic.removals, QList<QVGalleryViewController*>{page.get()});

    QVMediaSplitViewController::sharedQVMediaSplitViewController()->setCenterVC(
        OBLViewController::make<OBLViewController>());
    press(logic, Qt::Key_Delete);
    EXPECT_EQ(logic.removals.size(), 1);
}

TEST_F(galleryTimelineLogic, selectingEventsFillsTheSharedSelectionAndDeselectingEmptiesIt)
{
    addTwoEvents();
    QVTimelineCVUILogic::updateMediaSelectionCenter({1, 0}, grid.contentArray());
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    EXPECT_TRUE(center->isGroup());
    EXPECT_EQ(center->selectedMediaCount(), 2);
    EXPECT_EQ(center->getSelectionAtIndex(0).toMap().value(QStringLiteral("PC_Group_ID")).toString(), first->uuid());
    EXPECT_EQ(center->getSelectionAtIndex(0).toMap().value(QStringLiteral("PC_Group_Type")).toInt(), 1);
    QVTimelineCVUILogic::removeMediaSelectionCenter(first);
    EXPECT_EQ(center->getSelectionDictAllKeys(), QStringList{second->uuid()});
    EXPECT_TRUE(center->isSelectOne());
    QVTimelineCVUILogic::removeMediaSelectionCenter(second);
    EXPECT_FALSE(center->isMediaSelected());
}

TEST_F(galleryTimelineLogic, draggedEventsCarryOnePrivateTypeThatOnlyThisProcessReads)
{
    addTwoEvents();
    QVTimelineCVUILogic logic;
    QMimeData data;
    data.setText(QStringLiteral("left over"));
    ASSERT_TRUE(logic.collectionViewWriteItemsAtIndexes(&grid, {1, 0}, &data));
    const QString format = QVTimelineCVUILogic::mimeFormat(QStringLiteral("QV_GalleryTimelineGroup_PboardType"));
    EXPECT_EQ(data.formats(), QStringList{format});
    QStringList uuids;
    for (const auto& event : QVTimelineCVUILogic::eventsFromPasteboard(data))
        uuids.append(event->uuid());
    EXPECT_EQ(uuids, (QStringList{first->uuid(), second->uuid()}));

    // The same form written by another program: refused.
    QByteArray foreign;
    {
        QDataStream stream(&foreign, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_0);
        stream << quint8(1) << QByteArray(16, 'x') << QList<QByteArray>{first->encodeWithCoder()};
    }
    QMimeData other;
    other.setData(format, foreign);
    EXPECT_TRUE(QVTimelineCVUILogic::eventsFromPasteboard(other).isEmpty());
    EXPECT_TRUE(QVTimelineCVUILogic::unarchiveEvents("not an archive").isEmpty());

    // Dropped back onto the timeline: refused.
    QDropEvent back(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(logic.collectionViewValidateDrop(&grid, &back, 0));
    EXPECT_FALSE(logic.collectionViewPerformDragOperation(&grid, &back, nullptr, {}));
}

TEST_F(galleryTimelineLogic, fileManagerDropsImportFoldersAndRefuseMusicAlone)
{
    QTemporaryDir outside;
    const QString photos = outside.filePath(QStringLiteral("photos"));
    const QString music = outside.filePath(QStringLiteral("music"));
    ASSERT_TRUE(QDir().mkpath(photos + QStringLiteral("/inner")) && QDir().mkpath(music));
    for (const QString& file : {photos + QStringLiteral("/a.jpg"), photos + QStringLiteral("/b.jpg"),
                                music + QStringLiteral("/song.mp3")}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    QStringList imported;
    QVGalleryPasteboard::setFolderImport([&](const QStringList& folders) {
        imported += folders;
        return true;
    });
    struct Case
    {
        QStringList dropped;
        bool accepted;
        QStringList folders;
    };
    const Case cases[] = {
        {{photos + QStringLiteral("/inner")}, true, {photos + QStringLiteral("/inner")}},
        {{photos + QStringLiteral("/a.jpg"), photos + QStringLiteral("/b.jpg")}, true, {photos}},
        {{photos + QStringLiteral("/a.jpg"), photos + QStringLiteral("/inner")}, true, {photos}},
        {{music + QStringLiteral("/song.mp3")}, false, {}},
        {{outside.filePath(QStringLiteral("missing.jpg"))}, false, {}},
    };
    QVTimelineCVUILogic logic;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped.join(QLatin1Char(' ')).toStdString());
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : c.dropped)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(logic.collectionViewValidateDrop(&grid, &drop, 0), c.accepted);
        EXPECT_EQ(logic.collectionViewDraggingEntered(&grid, &drop), c.accepted ? Qt::CopyAction : Qt::IgnoreAction);
        imported.clear();
        if (c.accepted) {
            EXPECT_TRUE(logic.collectionViewPerformDragOperation(&grid, &drop, nullptr, {}));
        }
        EXPECT_EQ(imported, c.folders);
    }
    QVGalleryPasteboard::setFolderImport({});
}
