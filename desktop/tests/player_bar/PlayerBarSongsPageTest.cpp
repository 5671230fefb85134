// Play pressed with an empty play list while the songs page is in the
// centre: the bar starts the page's songs in their shown order, from the
// selected song (one selected), only the selected ones (several), or from
// the first (none). The real songs page over the store, the scripted track.
#include "routing/RoutingTestSupport.h"

#include "ScriptedMusicTrack.h"

#include "OBLSpinUntil.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "QVMainTabBarViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicViewController.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

#include <thread>

namespace {

using obltest::spinUntil;

class playerBarSongsPage : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        tabBar = OBLViewController::make<QVMainTabBarViewController>();
        tabBar->view();
        mainView->setLeftOrTopVC(tabBar);
        mixer = FakeMixer::install();
        ScriptedMusicTrack::install();
        engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
        bar = OBLViewController::make<QVMediaPlayerViewController>();
        bar->view();
    }
    void TearDown() override
    {
        bar->waitForBackgroundWork();
        bar.reset();
        if (page)
            page->viewCtrlWillDisappear();
        page.reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        QVMusicViewController::waitForBackgroundWork();
        engine->waitForSoundQueue();
        engine.reset();
        OBLSingleton<PCMusicPlayerControl>::reset();
        ScriptedMusicTrack::uninstall();
        RoutingTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    // A library song whose file exists.
    routingtest::Record songWithFile(const QString& id)
    {
        routingtest::Record record = routingtest::song(id, QStringLiteral("Ada"), QStringLiteral("Blue"),
                                                       QStringLiteral("Jazz"), 180000);
        record.path = homePath() + QStringLiteral("/%1.mp3").arg(id);
        QFile file(record.path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ID3");
        return record;
    }

    QStringList listIDs() const
    {
        QStringList ids;
        for (const auto& song : engine->playlist())
            ids.append(song->musicUUID());
        return ids;
    }

    // The bar's background start, its hops to the main thread served.
    void pressPlay()
    {
        QTest::mouseClick(bar->playButn(), Qt::LeftButton);
        std::atomic<bool> done{false};
        std::thread waiter([&] {
            bar->waitForBackgroundWork();
            done = true;
        });
        ASSERT_TRUE(spinUntil([&] { return done.load(); }));
        waiter.join();
    }

    std::shared_ptr<QVMainTabBarViewController> tabBar;
    std::shared_ptr<FakeMixer> mixer;
    std::shared_ptr<PCMusicPlayerControl> engine;
    std::shared_ptr<QVMediaPlayerViewController> bar;
    std::shared_ptr<QVMusicViewController> page;
};

TEST_F(playerBarSongsPage, playWithAnEmptyListStartsTheShownSongsBySelection)
{
    routingtest::addRecords({songWithFile(QStringLiteral("S2")), songWithFile(QStringLiteral("S3")),
                             songWithFile(QStringLiteral("S1"))});
    page = OBLViewController::make<QVMusicViewController>();
    page->view()->resize(900, 600);
    split()->setCenterVC(page);
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_MusicSong"), false);
    ASSERT_TRUE(page->setViewPath());
    const auto songsPage = QVSongViewController::sharedQVSongViewController();
    ASSERT_TRUE(spinUntil([&] { return songsPage->songCount() == 3; }));
    // The first query's end chooses row 0; the cases choose after it.
    ASSERT_TRUE(spinUntil([&] { return !songsPage->isFirstShow(); }));
    ASSERT_TRUE(spinUntil([&] { return songsPage->songCVDataSource()->queryStatus() == 2; }));
    songsPage->songCVDataSource()->queue()->waitUntilAllOperationsAreFinished();
    OBLMainThread::runPending();
    QCoreApplication::processEvents();
    const PCMusicContentList shown = songsPage->songCVDataSource()->musicContents().value_or(PCMusicContentList());
    ASSERT_EQ(shown.size(), 3);

    // Rows chosen in the page's table, as a user clicks them; the page writes
    // the selection centre.
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const auto choose = [&](const QList<int>& rows) {
        QItemSelectionModel* selection = songsPage->tableView()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(songsPage->tableView()->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return spinUntil([&] { return center->getSelectionCount() == rows.size(); });
    };
    struct Case
    {
        const char* name;
        QList<int> selected; // rows of the shown list
        QStringList list;    // empty: the selection's own order
        QString playing;
    };
    const QList<Case> cases{
        {"one selected: the shown list from it", {1}, {"S1", "S2", "S3"}, "S2"},
        {"several: only they, in the selection's order", {2, 0}, {}, {}},
        {"none: the shown list from its start", {}, {"S1", "S2", "S3"}, "S1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(choose(c.selected));
        QStringList expected = c.list;
        if (expected.isEmpty()) {
            for (const QVariant& item : center->getSelection())
                expected.append(item.toMap().value(QStringLiteral("PC_Media_ID")).toString());
            ASSERT_EQ(expected.size(), 2);
        }
        engine->setPlaylist({});
        ASSERT_NO_FATAL_FAILURE(pressPlay());
        EXPECT_EQ(listIDs(), expected);
        ASSERT_NE(engine->playingMusic(), nullptr);
        EXPECT_EQ(engine->playingMusic()->musicUUID(), c.playing.isEmpty() ? expected.first() : c.playing);
        EXPECT_TRUE(engine->isPlaying());
    }
}

} // namespace
