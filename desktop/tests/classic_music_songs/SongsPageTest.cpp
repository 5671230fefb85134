// The songs view on the small library: the album view first, the name
// order's case-insensitive list, orders set up again after Back, dirty
// marks, library changes, search, the thumbnail pass stopped and started
// again, and the selection it publishes.
#include "SongsTestSupport.h"

#include "HubrixNotifications.h"
#include "PCCoreDataMgr.h"
#include "PCListViewController.h"
#include "PCMusicSongsArrayController.h"
#include "PCMusicSongsVisualViewController.h"
#include "QVMusicUniversalDataSource.h"
#include "PCCoreDataMgr.h"

using namespace songstest;

namespace {

struct CountingDelegate : PCMusicSongViewDelegate
{
    int calls = 0;
    qsizetype lastCount = -1;
    void musicSongViewContentUpdated(PCMediaViewController*, const PCMusicContentList& contents) override
    {
        ++calls;
        lastCount = contents.size();
    }
};

class classicMusicSongsPage : public SongsTest
{
protected:
    std::shared_ptr<PCMusicSongsVisualViewController> listPage(qint64 order = PCMusicContent::SortName)
    {
        auto page = makePage<PCMusicSongsVisualViewController>({700, 500});
        page->setMusicSongsViewDelegate(&delegate);
        page->activate();
        page->order(order);
        EXPECT_TRUE(until([&] { return !page->isLoadingSongs(); }));
        return page;
    }
    void TearDown() override
    {
        SongsTest::TearDown();
    }
    CountingDelegate delegate;
};

TEST_F(classicMusicSongsPage, creatingClearsTheCentreAndTheFirstActivationShowsTheAlbumView)
{
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    center->setSelectedMedia({QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("old")}}});
    center->setIsMediaSelected(true);
    const auto page = makePage<PCMusicSongsVisualViewController>({700, 500});
    EXPECT_FALSE(center->isMediaSelected());
    EXPECT_TRUE(center->selectedMedia().isEmpty());

    page->setMusicSongsViewDelegate(&delegate);
    page->activate();
    ASSERT_NE(page->songAlbumViewController(), nullptr);
    ASSERT_TRUE(musicalbumtest::until([&] { return !page->songAlbumViewController()->isLoading(); }));
    EXPECT_TRUE(page->songAlbumViewController()->view()->isVisible());
    EXPECT_EQ(page->songsListViewController(), nullptr);
    EXPECT_TRUE(page->songContents().isEmpty());
    EXPECT_EQ(page->songAlbumViewController()->rows().size(), 15);
    EXPECT_EQ(delegate.lastCount, 12); // the album view's songs, forwarded
}

TEST_F(classicMusicSongsPage, theNameOrderListsEverySongCaseInsensitivelyWithRowsInSight)
{
    const auto page = listPage();
    ASSERT_NE(page->songsListViewController(), nullptr);
    EXPECT_TRUE(page->songsListViewController()->view()->isVisible());
    EXPECT_FALSE(page->songAlbumViewController()->view()->isVisible());
    const PCMusicContentList arranged = page->songsArrayController()->arrangedObjects();
    ASSERT_EQ(arranged.size(), 12);
    EXPECT_TRUE(std::is_sorted(arranged.cbegin(), arranged.cend(), [](const auto& a, const auto& b) {
        return QVMusicUniversalDataSource::caseInsensitiveLess(a->musicName(), b->musicName());
    }));
    // Case-insensitive: "ardeur" before "Aube", which a plain compare swaps.
    EXPECT_LT(names(arranged).indexOf("ardeur"), names(arranged).indexOf("Aube"));
    EXPECT_EQ(page->contentType(), PCMusicSongsVisualViewController::ContentCurrent);
    EXPECT_EQ(delegate.lastCount, 12);

    // Only the rows in sight have items, at 84 points each.
    ASSERT_TRUE(until([&] { return page->rowItemAt(0) != nullptr; }));
    EXPECT_EQ(page->rowItemAt(0)->representedObject(), arranged.at(0));
    EXPECT_EQ(page->rowItemAt(1)->view()->geometry().top() - page->rowItemAt(0)->view()->geometry().top(), 84);
    EXPECT_EQ(page->rowItemAt(11), nullptr);
}

TEST_F(classicMusicSongsPage, theSameOrderIsIgnoredUntilBackSetsItUpAgain)
{
    const auto page = listPage();
    PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFileWithMediaID(QStringLiteral("b1"),
                                                                     {{QStringLiteral("mediaName"), QStringLiteral("renamed")}});
    classicgroups::save();
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
    ASSERT_TRUE(until([&] { return page->contentType() == 1; }));

    page->order(PCMusicContent::SortName); // status 0: nothing
    EXPECT_FALSE(names(page->songsArrayController()->arrangedObjects()).contains("renamed"));
    page->updateBackState(1);
    page->order(PCMusicContent::SortName);
    EXPECT_TRUE(page->isLoadingSongs());
    ASSERT_TRUE(until([&] { return !page->isLoadingSongs(); }));
    EXPECT_TRUE(names(page->songsArrayController()->arrangedObjects()).contains("renamed"));
    EXPECT_EQ(page->contentType(), 2);
}

TEST_F(classicMusicSongsPage, aDirtyMarkBeforeTheFirstLoadLeavesThePageUnloaded)
{
    const auto page = makePage<PCMusicSongsVisualViewController>({700, 500});
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->contentType(), 0);
}

TEST_F(classicMusicSongsPage, libraryChangesTakeOnlyMusicRecords)
{
    const auto page = listPage();
    classicgroups::addPhoto(QStringLiteral("photo-1"), QStringLiteral("p.jpg"));
    classicgroups::save();
    QVariantList photos{QVariant::fromValue(std::make_shared<PCUpdateMedia>(QStringLiteral("photo-1"), 2))};
    page->updateMedia(photos, photos, photos);
    EXPECT_EQ(page->songsArrayController()->arrangedObjects().size(), 12);

    classicgroups::Song song;
    song.id = QStringLiteral("Zed");
    song.album = QStringLiteral("C");
    classicgroups::addSong(song);
    classicgroups::save();
    page->updateMedia(changes({"Zed"}), changes({"b2"}), {});
    const QStringList shown = names(page->songsArrayController()->arrangedObjects());
    EXPECT_EQ(shown.size(), 12);
    EXPECT_TRUE(shown.contains("Zed"));
    EXPECT_FALSE(shown.contains("b2"));
    EXPECT_EQ(page->songContents().size(), 12);
}

TEST_F(classicMusicSongsPage, searchFoldsCaseAndAccentsAndCancelRestoresTheRows)
{
    const auto page = listPage();
    for (const auto& [typed, expected] : {std::pair{"ETE", QStringList{"Été"}}, std::pair{"avi", QStringList{"Ávila"}},
                                          std::pair{"B", QStringList{"Aube", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}}}) {
        page->searchMedia(QString::fromUtf8(typed));
        EXPECT_EQ(names(page->songsArrayController()->arrangedObjects()), expected) << typed;
        EXPECT_EQ(delegate.lastCount, expected.size());
    }
    page->cancelSearch();
    EXPECT_EQ(page->songsArrayController()->arrangedObjects().size(), 12);
    EXPECT_FALSE(page->keyString().has_value());
}

TEST_F(classicMusicSongsPage, aThumbnailPassStoppedAndStartedAgainGivesEverySongACover)
{
    const auto page = listPage();
    // The order's own pass runs; stopping it waits for its end.
    page->stopQueryThread();
    EXPECT_FALSE(page->isLoading());
    for (int round = 0; round < 3; ++round) {
        page->updateThumbnail();
        page->stopQueryThread();
        EXPECT_FALSE(page->isLoading());
    }
    page->updateThumbnail();
    ASSERT_TRUE(until([&] {
        const PCMusicContentList& songs = page->songContents();
        return !page->isLoading()
               && std::all_of(songs.cbegin(), songs.cend(), [](const auto& song) { return song->hasThumbnail(); });
    }));
    const qint64 delivered = page->thumbnailsDelivered();
    EXPECT_GE(delivered, 12);
    // A later pass skips the songs that have a cover.
    page->updateThumbnail();
    page->stopQueryThread();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->thumbnailsDelivered(), delivered);
    page->deactivate();
    EXPECT_FALSE(page->isLoading());
}

TEST_F(classicMusicSongsPage, underThePlayCountOrderAPlayingSongMovesToItsPlace)
{
    const auto page = listPage(PCMusicContent::SortPlayCount);
    const PCMusicContentList before = page->songsArrayController()->arrangedObjects();
    ASSERT_EQ(before.size(), 12);
    const PCMusicContentPtr last = before.last();
    ASSERT_NE(last->musicName(), before.first()->musicName());
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (int play = 0; play < 3; ++play)
        store->updateMediaPlayFrequency(last->musicUUID());
    classicgroups::save();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICPLAYING), last->copy()));
    ASSERT_TRUE(until([&] { return page->songsArrayController()->arrangedObjects().first() == last; }));
    EXPECT_EQ(last->musicPlayCount().value_or(0), 3);
}

TEST_F(classicMusicSongsPage, aLibraryChangeDuringALoadLoadsAgain)
{
    const auto page = makePage<PCMusicSongsVisualViewController>({700, 500});
    page->activate();
    page->order(PCMusicContent::SortName);
    ASSERT_TRUE(page->isLoadingSongs());
    classicgroups::Song song;
    song.id = QStringLiteral("late");
    song.album = QStringLiteral("C");
    classicgroups::addSong(song);
    classicgroups::save();
    page->updateMedia(changes({"late"}), {}, {});
    ASSERT_TRUE(until([&] { return !page->isLoadingSongs(); }));
    EXPECT_EQ(page->songsArrayController()->arrangedObjects().size(), 13);
    EXPECT_TRUE(names(page->songsArrayController()->arrangedObjects()).contains("late"));
    // Leaving the page drops a running load; the next visit loads again.
    page->loadSongsData();
    page->deactivate();
    EXPECT_FALSE(page->isLoadingSongs());
    EXPECT_EQ(page->contentType(), PCMusicSongsVisualViewController::ContentLibraryChanged);
}

TEST_F(classicMusicSongsPage, theIndicatorsSongIsSelectedWhenItsStateComesBack)
{
    const auto page = listPage();
    PCMusicSongsArrayController* rows = page->songsArrayController();
    rows->setSelectionIndexes({0});
    ASSERT_TRUE(until([&] { return page->rowItemAt(2) != nullptr; }));
    // No phone: the media operations send nothing, the song is remembered.
    page->listViewItemAddToDevice(page->rowItemAt(2));
    EXPECT_EQ(page->hoverMusicContent(), rows->arrangedObjects().at(2));
    page->updateMapStatus(QVariantMap{{QStringLiteral("updateArray"),
                                       QVariantList{QVariant::fromValue(rows->arrangedObjects().at(2))}}});
    EXPECT_EQ(rows->selectionIndexes(), (QList<int>{2}));
    EXPECT_EQ(page->hoverMusicContent(), nullptr);
    // An empty change list changes nothing.
    page->updateMapStatus(QVariantMap{{QStringLiteral("updateArray"), QVariantList()}});
    EXPECT_EQ(rows->selectionIndexes(), (QList<int>{2}));
}

TEST_F(classicMusicSongsPage, theSelectionGoesToTheCentreAsSongRecords)
{
    const auto page = listPage();
    PCMusicSongsArrayController* rows = page->songsArrayController();
    rows->setSelectionIndexes({3, 1});
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    EXPECT_TRUE(center->isMediaSelected());
    EXPECT_EQ(center->selectedMediaCount(), 2);
    EXPECT_EQ(center->firstMediaIndex(), 1);
    EXPECT_EQ(center->selectedMediaType(), 0);
    EXPECT_FALSE(center->isGroup());
    const QVariantList records = center->selectedMedia();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).toMap().value("PC_Media_ID").toString(), rows->arrangedObjects().at(1)->musicUUID());
    EXPECT_EQ(records.at(1).toMap().value("PC_Media_Path").toString(), rows->arrangedObjects().at(3)->musicPath());
    EXPECT_EQ(records.at(1).toMap().value("PC_Media_Type").toInt(), 0);
    rows->setSelectionIndexes({});
    EXPECT_FALSE(center->isMediaSelected());
}

} // namespace
