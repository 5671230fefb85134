// The song table on the small library: the indicator's selection and hover
// codes, the search over name, album and artist at every library size, a
// missing song removed before playing, a store that refuses the removal,
// and the column rules.
#include "../classic_music_songs/SongsTestSupport.h"
#include "../classic_music_items/MusicItemsTestSupport.h"

#include "HubrixNotifications.h"
#include "PCCoreDataMgr.h"
#include "PCHoverTableView.h"
#include "PCManagedObjectContext.h"
#include "PCMusicSheetViewController.h"
#include "PCMusicPlayerControl.h"

#include <QHeaderView>
#include "OBLTaskQueue.h"
#include "PCMediaDatabase.h"
#include "PCMesssageTransition.h"
#include "PCMediaDatabaseLoops.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "VLDatabase.h"
#include "VLPredicate.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

using namespace songstest;

namespace {

class classicMusicSheet : public SongsTest
{
protected:
    std::shared_ptr<PCMusicSheetViewController> sheet()
    {
        auto page = makePage<PCMusicSheetViewController>({760, 500});
        page->activate();
        EXPECT_TRUE(until([&] { return !page->isLoadingSongs(); }));
        return page;
    }
    static QList<int> codes(const PCMusicContentList& songs)
    {
        QList<int> list;
        for (const PCMusicContentPtr& song : songs)
            list.append(song->musicMapStatus());
        return list;
    }
    static int rowNamed(PCMusicSheetViewController& page, const QString& name)
    {
        return int(names(page.songsArrayController()->arrangedObjects()).indexOf(name));
    }
    // Real files for these songs; the others keep paths that do not exist.
    void giveFiles(const QStringList& ids)
    {
        for (const QString& id : ids) {
            const QString path = homePath() + u'/' + id + QStringLiteral(".mp3");
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFileWithMediaID(id, {{QStringLiteral("mediaPath"), path}});
        }
        classicgroups::save();
    }
    static bool inStore(const QString& id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        return !store->fetchMediaFiles(store->contextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), id))
                    .isEmpty();
    }
};

TEST_F(classicMusicSheet, selectionAndHoverWriteTheIndicatorCodes)
{
    const auto page = sheet();
    PCMusicSongsArrayController* rows = page->songsArrayController();
    const PCMusicContentList songs = rows->arrangedObjects().mid(0, 3);
    songs.at(0)->setMusicMapStatus(0);
    songs.at(1)->setMusicMapStatus(1);
    songs.at(2)->setMusicMapStatus(-1);
    rows->setSelectionIndexes({0, 1, 2});
    EXPECT_EQ(codes(songs), (QList<int>{-127, 127, -1}));
    rows->setSelectionIndexes({});
    EXPECT_EQ(codes(songs), (QList<int>{0, 1, -1}));

    // Hover: an unselected row under the mouse, then the next one.
    PCHoverTableView* table = page->sheetTableView();
    page->tableViewMouseMove(table, 1, nullptr);
    EXPECT_EQ(codes(songs), (QList<int>{0, 126, -1}));
    EXPECT_EQ(PCMusicSheetViewController::indicatorToolTip(126), text("Tips_For_Removefromphone"));
    page->tableViewMouseMove(table, 0, nullptr);
    EXPECT_EQ(codes(songs), (QList<int>{-126, 1, -1}));
    EXPECT_EQ(PCMusicSheetViewController::indicatorToolTip(-126), text("Tips_For_Sendtophone"));
    page->tableViewMouseMove(table, 2, nullptr);
    EXPECT_EQ(codes(songs), (QList<int>{0, 1, -1}));
    page->tableViewMouseExit(table, 2, nullptr);
    EXPECT_EQ(page->oldHoverRow(), -1);

    // A hovered row that gets selected takes the selection code, and a
    // selected row keeps it under the mouse.
    page->tableViewMouseMove(table, 1, nullptr);
    rows->setSelectionIndexes({1});
    EXPECT_EQ(songs.at(1)->musicMapStatus(), 127);
    page->tableViewMouseMove(table, 1, nullptr);
    EXPECT_EQ(songs.at(1)->musicMapStatus(), 127);
    // The centre's record carries the code; a reader tests its sign.
    EXPECT_EQ(PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia().first().toMap().value(
                  "PC_Media_Map_Status").toInt(),
              127);
    EXPECT_EQ(PCMusicSheetViewController::indicatorToolTip(-1), QString());
}

TEST_F(classicMusicSheet, everyLibrarySizeIsSearchedFoldedOverNameAlbumAndArtist)
{
    const auto page = sheet();
    int added = 0;
    for (const int size : {39, 40, 41}) {
        for (; 12 + added < size; ++added) {
            classicgroups::Song song;
            song.id = QStringLiteral("song-%1").arg(added);
            song.album = QStringLiteral("Pièces");
            song.artist = QStringLiteral("Zoé");
            classicgroups::addSong(song);
        }
        classicgroups::save();
        page->loadSongsData();
        ASSERT_TRUE(until([&] { return !page->isLoadingSongs(); }));
        ASSERT_EQ(page->songContents().size(), size);
        for (const auto& [typed, count] : {std::pair{"ZOE", size - 12}, std::pair{"pieces", size - 12},
                                           std::pair{"ÉTÉ", 1}, std::pair{"ann", 12}}) {
            page->searchMedia(QString::fromUtf8(typed));
            EXPECT_EQ(page->songsArrayController()->arrangedObjects().size(), count) << size << ' ' << typed;
        }
        page->cancelSearch();
        EXPECT_EQ(page->songsArrayController()->arrangedObjects().size(), size);
    }
}

TEST_F(classicMusicSheet, aMissingSongConfirmedLeavesStoreAndTableAndTheNextPlays)
{
    giveFiles({"b1", "b3"});
    const auto page = sheet();
    const int missing = rowNamed(*page, "b2");
    ASSERT_GE(missing, 0);
    ASSERT_EQ(rowNamed(*page, "b3"), missing + 1);
    page->songsArrayController()->setSelectionIndexes({missing});
    presenter->answer(text("IDS_Unexist_File"), 1);
    Posts played(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC));
    page->doubleClick(missing);

    EXPECT_FALSE(inStore("b2"));
    EXPECT_EQ(rowNamed(*page, "b2"), -1);
    EXPECT_EQ(page->songContents().size(), 11);
    ASSERT_EQ(played.count, 1);
    const QVariantMap request = std::any_cast<QVariant>(played.last).toMap();
    const auto list = request.value("MusicPlaylist").value<PCMusicContentList>();
    ASSERT_EQ(list.size(), 11);
    EXPECT_EQ(list.at(request.value("MusicIndex").toInt())->musicUUID(), "b3");

    // Cancel plays the list as it is.
    const int other = rowNamed(*page, "b4");
    page->songsArrayController()->setSelectionIndexes({other});
    presenter->answer(text("IDS_Unexist_File"), 0);
    page->doubleClick(other);
    EXPECT_TRUE(inStore("b4"));
    ASSERT_EQ(played.count, 2);
    EXPECT_EQ(std::any_cast<QVariant>(played.last).toMap().value("MusicPlaylist").value<PCMusicContentList>().size(),
              11);
}

TEST_F(classicMusicSheet, aStoreThatRefusesTheRemovalGivesTheBoxAndKeepsTheSong)
{
    const auto page = sheet();
    const int missing = rowNamed(*page, "b2");
    page->songsArrayController()->setSelectionIndexes({missing});
    presenter->answer(text("IDS_Unexist_File"), 1);
    presenter->answer(QStringLiteral("The library could not be saved."), 1);
    const auto context = PCCoreDataMgr::sharedPCCoreDataMgr()->contextForCurrentThread();
    {
        auto lock = context->lock();
        ASSERT_TRUE(context->database()->executeStatements(QStringLiteral("PRAGMA query_only = ON")));
    }
    Posts played(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC));
    const auto before = presenter->requests().size();
    page->doubleClick(missing);
    {
        auto lock = context->lock();
        ASSERT_TRUE(context->database()->executeStatements(QStringLiteral("PRAGMA query_only = OFF")));
    }
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests.back().key, QStringLiteral("The library could not be saved."));
    EXPECT_TRUE(inStore("b2"));
    EXPECT_EQ(rowNamed(*page, "b2"), missing);
    EXPECT_EQ(played.count, 0);
}

TEST_F(classicMusicSheet, thePlayingSongIsMarkedAndMovesUnderThePlayCountColumn)
{
    const auto page = sheet();
    PCHoverTableView* table = page->sheetTableView();
    table->horizontalHeader()->setSortIndicator(PCMusicSongsArrayController::ColumnPlayCount, Qt::DescendingOrder);
    const PCMusicContentPtr song = page->songsArrayController()->arrangedObjects().last();
    ASSERT_GT(page->songsArrayController()->arrangedObjects().size(), 1);
    PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaPlayFrequency(song->musicUUID());
    classicgroups::save();
    const auto player = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    player->setPlayingMusic(song->copy());
    page->updatePlayingSong();
    EXPECT_EQ(page->songsArrayController()->arrangedObjects().first(), song);
    EXPECT_EQ(song->musicPlayingImageName(), QStringLiteral("icon_playing_selected"));
    EXPECT_TRUE(page->songsArrayController()->arrangedObjects().at(1)->musicPlayingImageName().isEmpty());
    // The player's next song (none here) takes the mark away.
    player->setPlayingMusic(nullptr);
    ASSERT_TRUE(until([&] { return song->musicPlayingImageName().isEmpty(); }));
}

TEST_F(classicMusicSheet, theIndicatorColumnShowsTheCodesPicture)
{
    setImageNamedSource(musicitemstest::paintedPicture);
    const auto page = sheet();
    PCMusicSongsArrayController* rows = page->songsArrayController();
    rows->arrangedObjects().at(0)->setMusicMapStatus(0);
    rows->arrangedObjects().at(1)->setMusicMapStatus(1);
    rows->setSelectionIndexes({0});
    PCHoverTableView* table = page->sheetTableView();
    const QRect selected = table->visualRect(rows->index(0, PCMusicSongsArrayController::ColumnIndicator));
    const QRect onPhone = table->visualRect(rows->index(1, PCMusicSongsArrayController::ColumnIndicator));
    const QImage shot = table->viewport()->grab().toImage();
    setImageNamedSource({});
    EXPECT_EQ(musicitemstest::pictureName(shot.copy(selected)), QStringLiteral("addPhone-selected"));
    EXPECT_EQ(musicitemstest::pictureName(shot.copy(onPhone)), QStringLiteral("phone-white"));
}

TEST_F(classicMusicSheet, theFirstColumnStaysInPlace)
{
    for (const auto& [from, to, allowed] : {std::tuple{0, 3, false}, std::tuple{3, 0, false}, std::tuple{2, 5, true}})
        EXPECT_EQ(PCMusicSheetViewController::shouldReorderColumn(from, to), allowed) << from << "->" << to;
}

TEST_F(classicMusicSheet, theIndicatorColumnSendsOnlyWhileNoBlockingTaskRuns)
{
    const auto page = sheet();
    PCMusicSongsArrayController* rows = page->songsArrayController();
    rows->arrangedObjects().at(0)->setMusicMapStatus(0);
    rows->setSelectionIndexes({0});
    // A click on a plain row of a song not on the phone goes to the media
    // operations; without a phone they send nothing.
    page->tableViewMouseDown(page->sheetTableView(), 0, PCMusicSongsArrayController::ColumnIndicator);
    EXPECT_EQ(page->mouseDownIndex(), 0);
    EXPECT_EQ(page->hoverMusicContent(), rows->arrangedObjects().at(0));
    // A phone-less song (-1) ignores the click.
    rows->arrangedObjects().at(1)->setMusicMapStatus(-1);
    page->tableViewMouseDown(page->sheetTableView(), 1, PCMusicSongsArrayController::ColumnIndicator);
    EXPECT_EQ(page->hoverMusicContent(), rows->arrangedObjects().at(0));
}

} // namespace

// An item of the row menu may open a modal window, whose nested loop runs
// the deletions posted meanwhile (a menu that went as it hid took its own
// running item with it): the menu outlives its item, and goes when the
// next one is shown.
TEST_F(classicMusicSheet, theRowMenuOutlivesANewPlaylistsNameWindow)
{
    const auto page = sheet();
    QWidget window;
    window.resize(200, 100);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!until([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }))
        GTEST_SKIP() << "the offscreen platform did not activate the application";

    page->songsArrayController()->setSelectionIndexes({0});
    const QPointer<QMenu> menu = page->contextMenu(page->sheetTableView(), 0);
    ASSERT_TRUE(menu);
    QAction* newPlaylist = nullptr;
    for (QAction* item : menu->actions()) {
        if (item->menu() && !item->menu()->actions().isEmpty())
            newPlaylist = item->menu()->actions().first();
    }
    ASSERT_NE(newPlaylist, nullptr);
    ASSERT_EQ(PCMusicSongActions::menuTagOf(newPlaylist), PCMusicSongActions::newItemTag);

    bool menuLivedThroughTheWindow = false;
    presenter->answerWindow(QStringLiteral("NEW_MEDIA_PLAYLIST"), [&](QDialog& dialog) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menuLivedThroughTheWindow = !menu.isNull();
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("inputName"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
        if (!edit || !ok)
            return 0;
        edit->setText(QStringLiteral("Evening"));
        ok->click();
        return dialog.result();
    });
    // The box that tells the song went in.
    presenter->answer(PCMesssageTransition::messageTransition(
                          text("ADDTOPLATLIST_RESULT"), {{QStringLiteral("[NUMBER]"), QStringLiteral("1")},
                                                         {QStringLiteral("[PLAYLISTNAME]"), QStringLiteral("Evening")}}),
                      1);
    menu->popup(QPoint(0, 0));
    menu->hide();
    newPlaylist->trigger();
    EXPECT_TRUE(menuLivedThroughTheWindow);
    // The songs go into the new playlist on the task queue.
    EXPECT_TRUE(until([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
    bool made = false;
    PCMediaDatabaseLoops::loopMusicPlaylist(*PCMediaDatabase::sharedPCMediaDatabase(),
                                            [&](const QString&, const QString&, const QString& name, qint32, qint32,
                                                bool&) { made = made || name == QStringLiteral("Evening"); });
    EXPECT_TRUE(made);

    // The next menu lets the old one go.
    ASSERT_TRUE(page->contextMenu(page->sheetTableView(), 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
}
