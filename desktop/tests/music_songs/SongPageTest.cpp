// The songs page over the real library: the rows, their order and their
// indicators; the no-items label; the selection kept across re-queries and
// header clicks; row 0 chosen on the first query end only; the playing
// song's mark and scroll; the tip following the scroll on the clock; the
// on-phone refresh, whole or by the changed songs; leaving the page stops
// its query.
#include "SongsTestSupport.h"

#include "OBLControlsTestKit.h"
#include "OBLManualClock.h"
#include "PCMapPool.h"
#include "PCMusicPlayerControl.h"
#include "QVPopupToolTipViewController.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"
#include "QVTableViewController.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionViewItem>

namespace {

using namespace songstest;

class desktopSongPage : public SongsTest
{
protected:
    void SetUp() override
    {
        SongsTest::SetUp();
        page = QVSongViewController::sharedQVSongViewController();
        page->view()->resize(800, 400);
        page->view()->show();
    }

    void TearDown() override
    {
        if (page) {
            page->viewCtrlWillDisappear();
            page->view()->hide();
        }
        page.reset();
        SongsTest::TearDown();
    }

    // Shows the page and waits for its first query to end on the main thread.
    void load()
    {
        page->viewCtrlWillAppear();
        page->loadContentViews();
        ASSERT_TRUE(spinUntil([&] { return !page->isFirstShow(); }));
        settle();
    }

    static void settle() { NotificationLog::settle(); }

    // The query's status reads "finished" before its end is told from the
    // queue's thread; the queue is waited for, then its end runs here.
    void waitForQueryEnd()
    {
        ASSERT_TRUE(spinUntil([&] { return page->songCVDataSource()->queryStatus() == 2; }));
        page->songCVDataSource()->queue()->waitUntilAllOperationsAreFinished();
        settle();
    }

    PCMusicContentList listed() const
    {
        return page->songCVDataSource()->musicContents().value_or(PCMusicContentList());
    }

    QStringList titles() const
    {
        QStringList out;
        for (const auto& song : page->songCVDataSource()->musicContents().value_or(PCMusicContentList()))
            out.append(song->musicName());
        return out;
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : page->tableView()->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static QStringList selectedIDs()
    {
        QStringList ids = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
        ids.sort();
        return ids;
    }

    int rowOf(const QString& id) const
    {
        const auto songs = page->songCVDataSource()->musicContents().value_or(PCMusicContentList());
        for (int row = 0; row < songs.size(); ++row) {
            if (songs[row]->musicUUID() == id)
                return row;
        }
        return -1;
    }

    void selectRow(int row)
    {
        QAbstractItemModel* model = page->tableView()->model();
        page->tableView()->selectionModel()->select(model->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QString indicatorOf(const QString& id) const
    {
        const auto song = page->songCVDataSource()->songAtRow(rowOf(id));
        return song ? QVSongDataSource::indicatorImageName(song->musicMapStatus()) : QStringLiteral("?");
    }

    OBLFlatArtwork artwork;
    std::shared_ptr<QVSongViewController> page;
};

TEST_F(desktopSongPage, listsTheLibrarySongsByNameWithTheirIndicators)
{
    load();
    EXPECT_EQ(titles(), QStringList({"a", "c", "Don't Stop"}));
    EXPECT_EQ(page->tableVC()->columnIdentifiers(), QVSongDataSource::columnIdentifiers);
    ASSERT_TRUE(spinUntil([&] { return indicatorOf(QStringLiteral("song-a")) == QLatin1String("phone-green"); }));
    EXPECT_EQ(indicatorOf(QStringLiteral("song-b")), QStringLiteral("phone-white"));
    // What the indicator cells draw.
    QVTableView* table = page->tableView();
    const int indicator = int(QVSongDataSource::columnIdentifiers.indexOf(QStringLiteral("Indicator")));
    const QImage shown = table->viewport()->grab().toImage();
    // Whether the song's indicator cell shows the image's colour.
    auto shows = [&](const QString& id, const char* image) {
        const QRect cell = table->visualRect(table->model()->index(rowOf(id), indicator));
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (OBLFlatArtwork::near(shown.pixelColor(x, cell.center().y()), OBLFlatArtwork::colourOf(image)))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(shows(QStringLiteral("song-a"), "phone-green"));
    EXPECT_FALSE(shows(QStringLiteral("song-a"), "phone-white"));
    EXPECT_TRUE(shows(QStringLiteral("song-b"), "phone-white"));
    EXPECT_FALSE(page->tableView()->horizontalHeader()->isHidden());
    EXPECT_FALSE(page->tableView()->isHidden());
    EXPECT_TRUE(page->noItemLabel()->isHidden());

    // The cells: texts by column, the time right-aligned even for the
    // playing song.
    const auto ds = page->songCVDataSource();
    EXPECT_EQ(ds->tableViewObjectValue(page->tableView(), QStringLiteral("title"), 2).toString(),
              QStringLiteral("Don't Stop"));
    EXPECT_EQ(ds->tableViewObjectValue(page->tableView(), QStringLiteral("artistName"), 0).toString(),
              QStringLiteral("Artist1"));
    EXPECT_FALSE(ds->tableViewObjectValue(page->tableView(), QStringLiteral("title"), 3).isValid());
    EXPECT_FALSE(ds->tableViewObjectValue(page->tableView(), QStringLiteral("other"), 0).isValid());
    QStyleOptionViewItem cell;
    ds->tableViewWillDisplayCell(page->tableView(), &cell, QStringLiteral("time"), 0);
    EXPECT_TRUE(cell.displayAlignment & Qt::AlignRight);
    EXPECT_EQ(cell.palette.color(QPalette::Text), QColor(Qt::black));
}

// The two image columns are as narrow as their pictures: the names start
// near the table's left edge, not after a wide column of nothing, and every
// text column has room for its title.
TEST_F(desktopSongPage, theImageColumnsAreNarrowAndTheNamesComeNearTheLeftEdge)
{
    load();
    auto playing = std::make_shared<PCMusicContent>();
    playing->setMusicUUID(QStringLiteral("song-a"));
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->setPlayingMusic(playing);
    settle();
    QVTableView* table = page->tableView();
    QHeaderView* header = table->horizontalHeader();
    const auto& columns = QVSongDataSource::columnIdentifiers;
    const auto song = page->songCVDataSource()->songAtRow(rowOf(QStringLiteral("song-a")));
    ASSERT_TRUE(song);
    ASSERT_FALSE(song->musicPlayingImage().isNull());
    for (const char* image : {"PlayingImage", "Indicator"}) {
        SCOPED_TRACE(image);
        const int width = header->sectionSize(int(columns.indexOf(QLatin1String(image))));
        EXPECT_LE(width, 32);
        EXPECT_GE(width, song->musicPlayingImage().width());
    }
    const int name = int(columns.indexOf(QStringLiteral("title")));
    EXPECT_LE(header->sectionViewportPosition(name), 64);
    for (const char* text : {"title", "albumName", "artistName"}) {
        SCOPED_TRACE(text);
        const int column = int(columns.indexOf(QLatin1String(text)));
        EXPECT_GE(header->sectionSize(column), 150);
    }
}

TEST_F(desktopSongPage, theFirstQueryEndChoosesRowZeroOnlyOnce)
{
    QApplication::setActiveWindow(page->view());
    ASSERT_TRUE(spinUntil([&] { return page->view()->isActiveWindow(); }));
    load();
    EXPECT_EQ(selectedRows(), QList<int>({0}));
    EXPECT_TRUE(page->tableView()->hasFocus());
    EXPECT_EQ(selectedIDs(), QStringList({"song-a"}));
    selectRow(2);
    page->songCVDataSource()->query();
    waitForQueryEnd();
    EXPECT_EQ(selectedRows(), QList<int>({2}));
}

TEST_F(desktopSongPage, theSelectionSurvivesRequeriesAndHeaderClicks)
{
    load();
    selectRow(rowOf(QStringLiteral("song-b")));
    EXPECT_EQ(selectedIDs(), QStringList({"song-b"}));
    // A re-query drops the rows; the songs of the selection come back selected.
    page->songCVDataSource()->notifyMusicRefreshed(nullptr);
    universalDS()->clearApointedContents(2);
    OBLNotification refreshed(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"));
    page->songCVDataSource()->notifyMusicRefreshed(&refreshed);
    waitForQueryEnd();
    EXPECT_EQ(selectedRows(), QList<int>({rowOf(QStringLiteral("song-b"))}));
    EXPECT_EQ(selectedIDs(), QStringList({"song-b"}));

    // A header click: the rows sort, the selected position stays and the
    // centre takes the song now there.
    const int before = rowOf(QStringLiteral("song-b"));
    QHeaderView* header = page->tableView()->horizontalHeader();
    const QPoint title(header->sectionViewportPosition(2) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    settle();
    EXPECT_EQ(titles(), QStringList({"Don't Stop", "c", "a"}));
    EXPECT_EQ(selectedRows(), QList<int>({before}));
    EXPECT_EQ(selectedIDs(), QStringList({page->songCVDataSource()->songAtRow(before)->musicUUID()}));
}

TEST_F(desktopSongPage, readersKeepTheirSnapshotWhileTheListIsSorted)
{
    load();
    const PCMusicContentList before = listed();
    page->songCVDataSource()->sortMusicContents(QStringLiteral("title"), Qt::DescendingOrder);
    QStringList held;
    for (const auto& song : before)
        held.append(song->musicName());
    EXPECT_EQ(held, QStringList({"a", "c", "Don't Stop"}));
    EXPECT_EQ(titles(), QStringList({"Don't Stop", "c", "a"}));
    // Equal keys keep their order: the sort is stable.
    page->songCVDataSource()->sortMusicContents(QStringLiteral("artistName"), Qt::AscendingOrder);
    EXPECT_EQ(titles(), QStringList({"Don't Stop", "a", "c"}));
}

TEST_F(desktopSongPage, anEmptyLibraryShowsTheLabelOverTheTable)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const auto& song : {songA, songB, songC})
        store->softDeleteMediaFile(song);
    ASSERT_TRUE(store->save(nullptr, nullptr));
    load();
    EXPECT_EQ(page->songCount(), 0);
    EXPECT_FALSE(page->noItemLabel()->isHidden());
    EXPECT_FALSE(page->tableView()->isHidden());
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(desktopSongPage, thePlayingSongsTextsTakeTheHighlightColour)
{
    load();
    auto playing = std::make_shared<PCMusicContent>();
    playing->setMusicUUID(QStringLiteral("song-a"));
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->setPlayingMusic(playing);
    settle();
    const auto ds = page->songCVDataSource();
    const int a = rowOf(QStringLiteral("song-a"));
    const int b = rowOf(QStringLiteral("song-b"));
    struct Case
    {
        const char* name;
        int row;
        const char* column;
        bool highlighted;
        QColor colour;
        Qt::Alignment alignment;
    };
    const std::vector<Case> cases{
        {"playing time", a, "time", false, QColor(21, 117, 152), Qt::AlignRight},
        {"playing title", a, "title", false, QColor(21, 117, 152), Qt::AlignLeft},
        {"playing, highlighted", a, "time", true, QColor(Qt::white), Qt::AlignRight},
        {"other time", b, "time", false, QColor(Qt::black), Qt::AlignRight},
        {"other artist, highlighted", b, "artistName", true, QColor(Qt::white), Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        QStyleOptionViewItem cell;
        if (c.highlighted)
            cell.state |= QStyle::State_Selected;
        ds->tableViewWillDisplayCell(page->tableView(), &cell, QString::fromLatin1(c.column), c.row);
        EXPECT_EQ(cell.palette.color(QPalette::Text), c.colour) << c.name;
        EXPECT_EQ(cell.displayAlignment & Qt::AlignHorizontal_Mask, c.alignment) << c.name;
    }
    // The marker column draws the playing song's marker, and none for others.
    QStyleOptionViewItem marker;
    ds->tableViewWillDisplayCell(page->tableView(), &marker, QStringLiteral("PlayingImage"), a);
    EXPECT_TRUE(marker.features & QStyleOptionViewItem::HasDecoration);
    QStyleOptionViewItem none;
    ds->tableViewWillDisplayCell(page->tableView(), &none, QStringLiteral("PlayingImage"), b);
    EXPECT_FALSE(none.features & QStyleOptionViewItem::HasDecoration);
    // The indicator column draws the phone images.
    ASSERT_TRUE(spinUntil([&] { return indicatorOf(QStringLiteral("song-a")) == QLatin1String("phone-green"); }));
    QStyleOptionViewItem onPhone;
    ds->tableViewWillDisplayCell(page->tableView(), &onPhone, QStringLiteral("Indicator"), a);
    EXPECT_TRUE(onPhone.features & QStyleOptionViewItem::HasDecoration);
    EXPECT_TRUE(onPhone.text.isEmpty());
}

TEST_F(desktopSongPage, aPartialPublicationKeepsTheScrollAndTheSelection)
{
    for (int i = 0; i < 60; ++i)
        addRecord(QStringLiteral("p-%1").arg(i, 2, 10, QLatin1Char('0')), kSong,
                  musicFolder + QStringLiteral("/p%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
    load();
    const auto ds = page->songCVDataSource();
    PCMusicContentList songs = listed();
    const PCMusicContentList firstPart = songs.mid(0, 40);
    // The list as a first publication left it, scrolled and selected.
    ds->setMusicContents(firstPart);
    page->tableVC()->tableViewReloadData();
    selectRow(30);
    page->tableView()->verticalScrollBar()->setValue(400);
    settle();
    // The next publication brings more rows.
    ds->setMusicContents(songs);
    ds->notifyQueryResultUpdated();
    settle();
    EXPECT_EQ(page->tableView()->model()->rowCount(), songs.size());
    EXPECT_EQ(page->tableView()->verticalScrollBar()->value(), 400);
    EXPECT_EQ(selectedRows(), QList<int>({30}));
}

TEST_F(desktopSongPage, aSearchThatFindsNothingShowsTheLabelAlone)
{
    load();
    // As the music page does, the shared lists go before a search.
    universalDS()->clearAllContents();
    page->search(QStringLiteral("zzz-nothing"));
    ASSERT_TRUE(spinUntil([&] { return !page->noItemLabel()->isHidden(); }));
    EXPECT_TRUE(page->tableView()->isHidden());
    EXPECT_EQ(page->songCount(), 0);
    EXPECT_EQ(page->noItemLabel()->text(), text("SEARCH_CONTENT_WARN"));
    // Leaving drops the searched list, so that the library's comes back.
    page->viewCtrlWillDisappear();
    EXPECT_FALSE(universalDS()->musicAry());
    EXPECT_TRUE(page->songCVDataSource()->searchFilter().isEmpty());
    load();
    EXPECT_EQ(page->songCount(), 3);
    EXPECT_TRUE(page->noItemLabel()->isHidden());
}

TEST_F(desktopSongPage, leavingThePageStopsItsQuery)
{
    struct Counter : QVTableViewDataSourceObserver
    {
        std::atomic<int> reports{0};
        void queryResultUpdated(QVTableViewDataSoure*) override { ++reports; }
        void queryEnded(QVTableViewDataSoure*) override { ++reports; }
    };
    load();
    universalDS()->clearAllContents();
    // The next query waits behind a held step of the data source's queue.
    const auto ds = page->songCVDataSource();
    OBLTestGate hold;
    ds->queue()->addOperation([&hold] { hold.pass(); });
    hold.waitEntered();
    page->viewCtrlWillAppear();
    page->loadContentViews();
    Counter counter;
    page->tableVC()->setQueryObserver(&counter);
    page->viewCtrlWillDisappear();
    hold.open();
    ds->queue()->waitUntilAllOperationsAreFinished();
    settle();
    EXPECT_EQ(counter.reports.load(), 0);
    EXPECT_FALSE(ds->musicContents());
    EXPECT_EQ(page->tableView()->model()->rowCount(), 0);
    page->tableVC()->setQueryObserver(page.get());
}

TEST_F(desktopSongPage, thePlayingSongIsMarkedAndScrolledTo)
{
    for (int i = 0; i < 300; ++i)
        addRecord(QStringLiteral("t-%1").arg(i, 3, 10, QLatin1Char('0')), kSong,
                  musicFolder + QStringLiteral("/t%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    load();
    ASSERT_EQ(page->songCount(), 303);
    // a, c, Don't Stop, then t000 ...: t247 is at index 250.
    const QString id = QStringLiteral("t-247");
    ASSERT_EQ(rowOf(id), 250);
    auto playing = std::make_shared<PCMusicContent>();
    playing->setMusicUUID(id);
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->setPlayingMusic(playing);
    settle();
    QStringList marked;
    for (const auto& song : listed())
        if (!song->musicPlayingImageName().isEmpty())
            marked.append(song->musicUUID());
    EXPECT_EQ(marked, QStringList({id}));
    const int top = page->tableView()->verticalScrollBar()->value();
    const int height = page->tableView()->viewport()->height();
    EXPECT_LE(top, 7500);
    EXPECT_GE(top + height, 7530);

    // A song not listed: no mark at all, no scroll.
    auto other = std::make_shared<PCMusicContent>();
    other->setMusicUUID(QStringLiteral("elsewhere"));
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->setPlayingMusic(other);
    settle();
    for (const auto& song : listed())
        EXPECT_TRUE(song->musicPlayingImageName().isEmpty()) << song->musicUUID().toStdString();
    EXPECT_EQ(page->tableView()->verticalScrollBar()->value(), top);
}

TEST_F(desktopSongPage, theTipFollowsTheScrollAfterItsPause)
{
    for (int i = 0; i < 100; ++i)
        addRecord(QStringLiteral("s-%1").arg(i, 3, 10, QLatin1Char('0')), kSong,
                  musicFolder + QStringLiteral("/s%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    auto clock = std::make_shared<OBLManualClock>(QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC));
    OBLSingleton<OBLClock>::replace(clock);
    load();
    const auto tips = QVPopupToolTipViewController::sharedQVPopupToolTipViewController();
    QScrollBar* bar = page->tableView()->verticalScrollBar();
    for (const int y : {100, 400, 905}) {
        bar->setValue(y);
        clock->advance(std::chrono::milliseconds(200));
        settle();
        EXPECT_TRUE(page->isScrolling());
        EXPECT_TRUE(tips->isScrolling());
    }
    EXPECT_EQ(page->firstRowFromTop(), 31); // ceil(905 / 30)
    clock->advance(std::chrono::milliseconds(300));
    settle();
    EXPECT_FALSE(page->isScrolling());
    EXPECT_FALSE(page->hasScrollTimer());
    EXPECT_EQ(tips->rowIndex(), 31);
    EXPECT_EQ(page->firstRowFromTop(), 0);
}

TEST_F(desktopSongPage, onPhoneRefreshesAreWholeOrByTheChangedSongs)
{
    load();
    ASSERT_TRUE(spinUntil([&] { return indicatorOf(QStringLiteral("song-a")) == QLatin1String("phone-green"); }));
    const auto ds = page->songCVDataSource();
    // Every listed song gets a stale status; a partial refresh of b alone
    // corrects b only.
    for (const auto& song : listed())
        song->setMusicMapStatus(-1);
    PCPartialMapChange change;
    change.updateArray.append(songB);
    ds->notifyPatialMediaUpdated(change, page->tableView());
    ds->waitForStatusRefreshes();
    // Read on the worker, given to the songs on the main thread only.
    EXPECT_EQ(indicatorOf(QStringLiteral("song-b")), QString());
    settle();
    EXPECT_EQ(indicatorOf(QStringLiteral("song-b")), QStringLiteral("phone-white"));
    EXPECT_EQ(indicatorOf(QStringLiteral("song-a")), QString());
    // A related item counts as changed too.
    PCPartialMapChange related;
    auto relatedSong = std::make_shared<PCMusicContent>();
    relatedSong->setMusicUUID(QStringLiteral("song-a"));
    related.updateArray.append(songC);
    related.relatedUpdateArray.append(relatedSong);
    ds->notifyPatialMediaUpdated(related, page->tableView());
    ds->waitForStatusRefreshes();
    settle();
    EXPECT_EQ(indicatorOf(QStringLiteral("song-a")), QStringLiteral("phone-green"));
    // A whole refresh reaches every song.
    for (const auto& song : listed())
        song->setMusicMapStatus(-1);
    ds->notifyPatialMediaUpdated(std::nullopt, page->tableView());
    ds->waitForStatusRefreshes();
    settle();
    EXPECT_EQ(indicatorOf(QStringLiteral("song-a")), QStringLiteral("phone-green"));
    EXPECT_EQ(indicatorOf(QStringLiteral("song-b")), QStringLiteral("phone-white"));
}

} // namespace
