// The icons page over an album imported by the library scan: what its read
// publishes and when, the filter the view path holds, the selection model
// it keeps, and the detail page a double click or Return opens.
#include "GalleryIconsTestSupport.h"

#include "OBLLocalization.h"
#include "OBLTestGate.h"
#include "PCPopupMenuButton.h"
#include "QVPVIconsCVUILogic.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace galleryiconstest;

TEST_F(GalleryIconsTest, theFirstReadPublishesABatchAfter32AndEndsWith35TitledAsItGoes)
{
    auto page = OBLViewController::make<QVPVIconsViewController>();
    page->view()->resize(900, 600);
    split()->setCenterVC(page);
    paths()->resetCurrentViewPath(albumPath(), false);
    auto dataSource = std::make_shared<QVAlbumIconsCVDataSource>();
    dataSource->setAlbumUUIDs({album.albumID});
    page->showContent(dataSource, QStringLiteral("Trip"));

    // The batch is held on the read's thread until the main thread has shown
    // its title.
    ForwardingSpy spy;
    spy.next = page->collectionVC();
    std::mutex lock;
    std::condition_variable changed;
    bool titleSeen = false;
    QList<qsizetype> published;
    spy.probe = [&](const char* report, QVCollectionViewDataSource*) {
        if (qstrcmp(report, "started") == 0)
            return;
        published.append(dataSource->pvMediaContents().size());
        if (qstrcmp(report, "updated") != 0)
            return;
        std::unique_lock held(lock);
        changed.wait_for(held, std::chrono::minutes(3), [&] { return titleSeen; });
    };
    // The grid makes itself the observer as its view loads and starts the
    // read: the read waits behind a gate until the spy stands in between.
    OBLTestGate gate;
    dataSource->queue()->addOperation([&gate] { gate.pass(); });
    gate.waitEntered();
    ASSERT_TRUE(page->setViewPath());
    dataSource->setObserver(&spy);
    gate.open();
    ASSERT_TRUE(routingtest::spinUntil([&] { return page->nameLabel()->text() == QStringLiteral("Trip (33)"); }));
    {
        const std::scoped_lock held(lock);
        titleSeen = true;
    }
    changed.notify_all();
    ASSERT_TRUE(spy.waitFor("ended"));
    // The start was told to the grid before the spy stood in.
    EXPECT_EQ(spy.reports(), (QStringList{"updated", "ended"}));
    EXPECT_EQ(published, (QList<qsizetype>{33, 35}));
    ASSERT_TRUE(routingtest::spinUntil([&] { return page->nameLabel()->text() == QStringLiteral("Trip (35)"); }));
    EXPECT_EQ(page->nameLabel()->toolTip(), QStringLiteral("Trip (35)"));

    // Each kind as the album holds it; a burst stands for its five shots in
    // order, the highlight capture for its still and its video.
    QHash<int, int> kinds;
    for (const auto& entry : dataSource->pvMediaContents()) {
        ++kinds[entry->type()];
        EXPECT_EQ(entry->groupUUID(), album.albumID);
        if (entry->type() == QVPVMediaContent::BurstGroup) {
            QStringList shots;
            for (const QString& name : album.burstNames())
                shots.append(album.ids.value(name));
            EXPECT_EQ(entry->contentUUIDsAry(), shots);
        }
        if (entry->type() == QVPVMediaContent::HighlightVideoGroup) {
            const QStringList members = entry->contentUUIDsAry();
            EXPECT_EQ(QSet<QString>(members.cbegin(), members.cend()),
                      (QSet<QString>{album.id("QUOVA_0001.jpg"), album.id("QUOVA_0001.mp4")}));
        }
        if (entry->type() == QVPVMediaContent::SlowMotionVideo) {
            EXPECT_EQ(portraitID(entry), album.id("slowmo.mp4"));
        }
    }
    EXPECT_EQ(kinds, (QHash<int, int>{{0, 31}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    dataSource->setFilterType(QVPVMediaContent::BurstGroup);
    EXPECT_EQ(dataSource->queryItems().size(), 1);
    dataSource->setObserver(page->collectionVC());
}

TEST_F(GalleryIconsTest, theFilterComesFromLevel2AndAnUnknownValueKeepsTheOneInForce)
{
    const struct
    {
        const char* level2;
        int filter;
        qsizetype icons;
    } cases[] = {
        {"", 5, 35},
        {"64,Category_GalleryAlbum,1024,Filter_All", 5, 35},
        {"1024,Filter_SlomoVideo", 4, 1},
        {"1024,Filter_Photo", 0, 31},
        {"1024,Filter_Burst", 2, 1},
        {"1024,Filter_Sideways", 2, 1},
    };
    for (const auto& c : cases) {
        const auto page = open(albumPath(QString::fromLatin1(c.level2)), c.icons);
        ASSERT_TRUE(page) << c.level2;
        EXPECT_EQ(page->filterType(), c.filter) << c.level2;
        EXPECT_EQ(page->nameLabel()->text(), QStringLiteral("Trip (%1)").arg(c.icons)) << c.level2;
    }
}

TEST_F(GalleryIconsTest, aFilterSwitchWritesKey1024WithoutAnUndoStep)
{
    auto page = open(albumPath(QStringLiteral("64,Category_GalleryAlbum")), 35);
    ASSERT_TRUE(page);
    const QStringList undo = paths()->undoVPAry();
    page->switchFilter(5); // the filter in force: nothing
    routingtest::drainMainThread();
    EXPECT_EQ(paths()->currentViewPath(), albumPath(QStringLiteral("64,Category_GalleryAlbum")));

    page->switchFilter(3);
    page = nullptr;
    ASSERT_TRUE(routingtest::spinUntil(
        [&] { return paths()->currentViewPath() == albumPath(QStringLiteral("64,Category_GalleryAlbum,1024,Filter_Video")); }));
    EXPECT_EQ(paths()->undoVPAry(), undo);
    page = QVPVIconsViewController::centreIconsPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(routingtest::spinUntil([&] { return grid(*page)->contentArray().size() == 1; }));
    EXPECT_EQ(page->filterType(), 3);

    // An existing key takes the new value in its place.
    page->switchFilter(0);
    ASSERT_TRUE(routingtest::spinUntil(
        [&] { return paths()->currentViewPath() == albumPath(QStringLiteral("64,Category_GalleryAlbum,1024,Filter_Photo")); }));
    EXPECT_EQ(paths()->undoVPAry(), undo);
}

TEST_F(GalleryIconsTest, aSelectedBurstIsOneEntryWithItsFiveShotsAndAVideoMakesTheTypeTwo)
{
    const auto page = open(albumPath(), 35);
    ASSERT_TRUE(page);
    const int burst = indexOfName(*page, QStringLiteral("IMAG0100_BURST001_COVER.jpg"));
    const int movie = indexOfName(*page, QStringLiteral("video.mp4"));
    const int photo = indexOfName(*page, QStringLiteral("photo_07.jpg"));
    ASSERT_GE(burst, 0);
    ASSERT_GE(movie, 0);
    ASSERT_GE(photo, 0);
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();

    grid(*page)->selectItemsAtIndexes({burst});
    routingtest::drainMainThread();
    ASSERT_EQ(center->getSelection().size(), 1);
    const QVariantMap info = center->getSelection().first().toMap();
    EXPECT_EQ(info.value("PC_Media_ID").toString(), QStringLiteral("PC_Media_ID_For_Burst_Files"));
    QStringList shots;
    for (const QVariant& shot : info.value("PC_Media_Burst_Files").toList())
        shots.append(shot.toMap().value("PC_Media_ID").toString());
    QStringList expected;
    for (const QString& name : album.burstNames())
        expected.append(album.ids.value(name));
    EXPECT_EQ(QSet<QString>(shots.cbegin(), shots.cend()), QSet<QString>(expected.cbegin(), expected.cend()));
    EXPECT_EQ(center->getSelectionDictAllKeys(), QStringList{portraitID(entryOf(grid(*page)->contentArray().at(burst)))});
    EXPECT_EQ(center->selectedMediaType(), 1);
    EXPECT_TRUE(center->isSelectOne());
    EXPECT_FALSE(center->isGroup());

    grid(*page)->selectItemsAtIndexes({burst, photo, movie});
    routingtest::drainMainThread();
    EXPECT_EQ(center->getSelection().size(), 3);
    EXPECT_EQ(center->selectedMediaType(), 2);

    // A new read keeps the entries still shown; the grid follows the model.
    grid(*page)->selectItemsAtIndexes({photo});
    routingtest::drainMainThread();
    page->notifyGalleryRefreshed(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYREFRESHED"), std::any()));
    ASSERT_TRUE(routingtest::spinUntil([&] { return page->pvIconsCVDataSource()->queryStatus() == 2; }));
    routingtest::drainMainThread();
    EXPECT_EQ(center->getSelectionDictAllKeys(), QStringList{album.id("photo_07.jpg")});
    EXPECT_TRUE(routingtest::spinUntil([&] { return grid(*page)->selectionIndexes() == QList<int>{photo}; }));
    EXPECT_EQ(center->selectedMediaType(), 1);
}

TEST_F(GalleryIconsTest, aDoubleClickOrReturnOpensTheDetailKeyOfTheIconsType)
{
    const struct
    {
        const char* name;
        const char* key;
    } cases[] = {
        {"photo_01.jpg", "512"},
        {"QUOVA_0001.jpg", "4096"},
        {"IMAG0100_BURST001_COVER.jpg", "2048"},
        {"video.mp4", "1024"},
        {"slowmo.mp4", "2097152"},
    };
    for (const auto& c : cases) {
        const auto page = open(albumPath(), 35);
        ASSERT_TRUE(page);
        int index = indexOfName(*page, QString::fromLatin1(c.name));
        if (index < 0 && QString::fromLatin1(c.key) == QLatin1String("4096"))
            index = indexOfName(*page, QStringLiteral("QUOVA_0001.mp4"));
        ASSERT_GE(index, 0) << c.name;
        const QString id = portraitID(entryOf(grid(*page)->contentArray().at(index)));
        const QString expected = albumPath() + u',' + QString::fromLatin1(c.key) + u',' + id;
        mainView->applied.clear();
        page->pvIconsCVUILogic()->collectionViewDidDoubleClickViewControllerAtIndex(grid(*page), index);
        ASSERT_TRUE(routingtest::spinUntil([&] { return mainView->applied.contains(expected); })) << c.name;
    }

    // Return opens the first selected icon of what the filter shows.
    const auto page = open(albumPath(QStringLiteral("1024,Filter_Burst")), 1);
    ASSERT_TRUE(page);
    grid(*page)->selectItemsAtIndexes({0});
    routingtest::drainMainThread();
    mainView->applied.clear();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    EXPECT_TRUE(page->collectionVC()->interpretKeyEvents({&enter}));
    const QString burst = portraitID(entryOf(grid(*page)->contentArray().at(0)));
    // Level 1 is rewritten, which leaves level 2 behind: the detail page
    // takes the filter from the manager's remembered one.
    ASSERT_TRUE(routingtest::spinUntil(
        [&] { return mainView->applied.contains(albumPath() + QStringLiteral(",2048,") + burst); }));
}

TEST_F(GalleryIconsTest, backspaceAndDeleteAskToRemoveTheSelectedIcons)
{
    const auto page = open(albumPath(), 35);
    ASSERT_TRUE(page);
    grid(*page)->selectItemsAtIndexes({3});
    routingtest::drainMainThread();
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    ASSERT_EQ(center->getSelection().size(), 1);
    // The question is cancelled.
    presenter->answer(OBLLocalization::localizedString(QStringLiteral("DELETE_FILE_WARN"), {}, QLatin1String("")), 0);
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        const size_t asked = presenter->requests().size();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_TRUE(page->collectionVC()->interpretKeyEvents({&press}));
        // The question comes after the key's own event, on the main queue.
        EXPECT_EQ(presenter->requests().size(), asked);
        ASSERT_TRUE(routingtest::spinUntil([&] { return presenter->requests().size() == asked + 1; })) << key;
        // Cancelled: the selection stays, nothing removed.
        EXPECT_EQ(center->getSelection().size(), 1);
    }
    EXPECT_EQ(grid(*page)->contentArray().size(), 35);
}
