// The album page's actions on the small library (A of 3 songs, B of 9;
// every song's file is missing): the play requests' lists and start
// positions, the missing song's removal (answered OK, Cancel, or refused by
// a locked store), the keys, the menus and the selection sent to a phone.
#include "AlbumLibraryCollections.h"
#include "MusicAlbumTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "PCCoreDataMgr.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMediaResult.h"
#include "PCMediaSelectionCenter.h"
#include "VLDatabase.h"
#include "VLPredicate.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace musicalbumtest;

void clearAlbumLibraryCollections()
{
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    collection->clearMediaCollection(0);
    collection->clearMediaCollection(1);
}

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString());
}

// The play requests the page posts, as the player gets them.
struct PlayLog
{
    struct Request
    {
        QStringList ids; // "-" for a placeholder entry
        int index = -1;
    };
    QList<Request> requests;
    QStringList refreshedIDs;
    QList<OBLNotificationCenter::ObserverId> observers;

    PlayLog()
    {
        const auto center = OBLNotificationCenter::defaultCenter();
        observers << center->addObserver(QStringLiteral("PC_NOTIFICATION_PLAYMUSIC"), [this](const OBLNotification& n) {
            const auto* request = std::any_cast<QVariant>(&n.object());
            if (!request)
                return;
            const QVariantMap map = request->toMap();
            Request logged;
            for (const PCMusicContentPtr& song : map.value("MusicPlaylist").value<QList<PCMusicContentPtr>>())
                logged.ids.append(song->isEmpty() ? QStringLiteral("-") : song->musicUUID());
            logged.index = map.value("MusicIndex").toInt();
            requests.append(logged);
        });
        observers << center->addObserver(QString::fromLatin1(PC_NOTIFICATION_MUSICREFRESHED),
                                         [this](const OBLNotification& n) {
                                             const auto* result = std::any_cast<std::shared_ptr<PCMediaResult>>(&n.object());
                                             if (result && *result)
                                                 for (const auto& change : (*result)->removedArray())
                                                     refreshedIDs.append(change->mediaID());
                                         });
    }
    ~PlayLog()
    {
        for (const auto id : std::as_const(observers))
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
};

bool pressKey(PCMusicAlbumViewController& page, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return page.collectionViewKeyDown(&event);
}

class classicMusicAlbumActions : public MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        addAlbum(QStringLiteral("A"), kAlbumA);
        addAlbum(QStringLiteral("B"), kAlbumB);
        classicgroups::save();
        page = makePage<PCMusicAlbumViewController>({620, 300});
        activateAndLoad(*page);
        ASSERT_EQ(page->rows().size(), 15);
    }
    void TearDown() override
    {
        page.reset();
        MusicAlbumTest::TearDown();
    }

    // The record is kept but gone from the library.
    static bool softDeleted(const QString& id)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const VLPredicate byID = VLPredicate::equal(QStringLiteral("mediaID"), id);
        const auto found = store->fetchMediaFiles(store->contextForCurrentThread(), byID);
        return (found.isEmpty() || PCCoreDataMgr::isMediaFileSoftDeleted(found.first()))
               && store->countForPredicate(byID) == 1;
    }
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return pressKey(*page, key, modifiers); }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<PCMusicAlbumViewController> page;
};

const QStringList kAllRows{"Aube", "ardeur", "Ávila", "-", "-", "-", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "Été"};
const QStringList kRealSongs{"Aube", "ardeur", "Ávila", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "Été"};

TEST_F(classicMusicAlbumActions, playRequestsListAndStartAsTheirTableSays)
{
    // Cancel keeps each missing song: the lists play as built.
    presenter->answer(text("IDS_Unexist_File"), 0);
    const struct
    {
        const char* request;
        QList<int> selection;
        std::function<void(PCMusicAlbumViewController&)> make;
        QStringList ids;
        int index;
    } cases[] = {
        {"double-click, one row", {1}, [](auto& page) { page.listViewItemWasDoubleClicked(nullptr, nullptr); },
         kAllRows, 1},
        {"double-click, two rows", {14, 2}, [](auto& page) { page.listViewItemWasDoubleClicked(nullptr, nullptr); },
         {"Ávila", "Été"}, 0},
        {"double-click, none", {}, [](auto& page) { page.listViewItemWasDoubleClicked(nullptr, nullptr); },
         kAllRows, 0},
        {"menu play, one row", {7}, [](auto& page) { page.play(); }, kRealSongs, 4},
        {"menu play, two rows", {7, 0}, [](auto& page) { page.play(); }, {"Aube", "b2"}, 0},
        {"playMedia, one row", {6}, [](auto& page) { page.playMedia(); }, kAllRows, 6},
        {"playMedia, two rows", {8, 3, 1}, [](auto& page) { page.playMedia(); }, {"ardeur", "b3"}, 0},
        // A run of 3 songs and 3 placeholders: b1 is the fourth real song.
        {"Return", {6, 9}, [](auto& page) { pressKey(page, Qt::Key_Return); }, kRealSongs, 3},
    };
    for (const auto& c : cases) {
        PlayLog log;
        page->setSelectionIndexes(c.selection);
        c.make(*page);
        ASSERT_EQ(log.requests.size(), 1) << c.request;
        EXPECT_EQ(log.requests.first().ids, c.ids) << c.request;
        EXPECT_EQ(log.requests.first().index, c.index) << c.request;
        // The reselect rebuilds the selection as it was.
        EXPECT_EQ(page->selectionIndexes(), [&] {
            QList<int> sorted = c.selection;
            std::sort(sorted.begin(), sorted.end());
            return sorted;
        }()) << c.request;
    }
    // The menu's Play without a selection plays nothing.
    PlayLog log;
    page->setSelectionIndexes({});
    page->play();
    EXPECT_TRUE(log.requests.isEmpty());
}

TEST_F(classicMusicAlbumActions, aMissingSongConfirmedLeavesTheLibraryAndTheListThatPlays)
{
    presenter->answer(text("IDS_Unexist_File"), 1);
    PlayLog log;
    page->setSelectionIndexes({7});
    page->play();
    ASSERT_EQ(log.requests.size(), 1);
    QStringList withoutB2 = kRealSongs;
    withoutB2.removeOne("b2");
    EXPECT_EQ(log.requests.first().ids, withoutB2);
    EXPECT_EQ(log.requests.first().index, 4); // b3 now stands where b2 did
    EXPECT_TRUE(softDeleted(QStringLiteral("b2")));
    EXPECT_EQ(log.refreshedIDs, QStringList{"b2"});
    EXPECT_EQ(page->contentType(), PCMusicAlbumViewController::ContentCurrent);

    // The last entry dropped: the start is clamped to the new end.
    PlayLog last;
    page->checkMusic({page->rows().at(14)}, 0);
    EXPECT_TRUE(last.requests.isEmpty()); // nothing left to play
    EXPECT_TRUE(softDeleted(QStringLiteral("Été")));
}

// The store gives up on its write lock quickly: the lock is held for the
// whole test, so the wait's length decides nothing.
class classicMusicAlbumLockedStore : public classicMusicAlbumActions
{
protected:
    void SetUp() override
    {
        PCCoreDataMgr::setBusyTimeout(20);
        classicMusicAlbumActions::SetUp();
    }
    void TearDown() override
    {
        classicMusicAlbumActions::TearDown();
        PCCoreDataMgr::setBusyTimeout(10'000);
    }
};

TEST_F(classicMusicAlbumLockedStore, aStoreThatRefusesTheRemovalKeepsTheSongAndSaysSo)
{
    presenter->answer(text("IDS_Unexist_File"), 1);
    presenter->answer(text("IDS_RemoveMusicFromLibraryFailed"), 1);
    // Another connection holds the store's write lock.
    VLDatabase holder;
    ASSERT_TRUE(holder.open(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath()));
    ASSERT_TRUE(holder.beginImmediateTransaction());
    PlayLog log;
    page->setSelectionIndexes({0});
    page->play();
    holder.rollback();

    EXPECT_FALSE(softDeleted(QStringLiteral("Aube")));
    EXPECT_TRUE(log.refreshedIDs.isEmpty());
    ASSERT_EQ(log.requests.size(), 1);
    EXPECT_EQ(log.requests.first().ids, kRealSongs);
    const auto requests = presenter->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().text, text("IDS_RemoveMusicFromLibraryFailed"));
}

TEST_F(classicMusicAlbumActions, keysDeleteAskPlayAndMoveOverPlaceholders)
{
    // Delete hands the selection to the library's removal, which asks.
    page->setSelectionIndexes({1});
    const auto before = presenter->requests().size();
    presenter->answer(text("DELETE_FILE_WARN"), 0);
    EXPECT_TRUE(press(Qt::Key_Delete));
    ASSERT_GT(presenter->requests().size(), before);
    EXPECT_EQ(presenter->requests().back().text, text("DELETE_FILE_WARN"));
    EXPECT_FALSE(softDeleted(QStringLiteral("ardeur")));

    // Down from A's last song (clicked) skips the placeholders; Shift+Up
    // extends back over them.
    ASSERT_NE(page->rowItemAt(2), nullptr);
    QTest::mouseClick(page->rowItemAt(2)->contentView(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 15));
    // The key reaches the page through its song list, which has the focus.
    QTest::keyClick(page->albumScrollView(), Qt::Key_Down);
    EXPECT_EQ(page->selectionIndexes(), QList<int>{6});
    EXPECT_EQ(page->albumScrollView()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(press(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(page->selectionIndexes(), (QList<int>{2, 3, 4, 5, 6}));

    // Return without a selection is taken and plays nothing; other keys are
    // the list's.
    PlayLog log;
    page->setSelectionIndexes({});
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(log.requests.isEmpty());
    EXPECT_FALSE(press(Qt::Key_A));
}

TEST_F(classicMusicAlbumActions, menusFollowTheSelectionAndThePlaylists)
{
    const auto titles = [](const QMenu& menu) {
        QStringList list;
        for (const QAction* item : menu.actions())
            list.append(item->isSeparator() ? QStringLiteral("|")
                                            : item->text() + (item->isEnabled() ? QString() : QStringLiteral("(off)")));
        return list;
    };
    page->setSelectionIndexes({0});
    auto menu = page->contextMenu();
    EXPECT_EQ(titles(*menu), (QStringList{text("RightMenu_Play"), text("RightMenu_AddToPlayList"),
                                          text("RightMenu_GetSongInformation"), text("Mac_Menu_ShowFile"),
                                          text("RightMenu_Delete")}));
    page->setSelectionIndexes({0, 1});
    menu = page->contextMenu();
    EXPECT_EQ(titles(*menu).at(3), text("Mac_Menu_ShowFile") + "(off)");

    // Without playlists: the new-playlist item alone, no separator.
    auto playlists = page->playlistMenu();
    EXPECT_EQ(titles(*playlists), QStringList{text("RightMenu_AddPlayList")});
    EXPECT_EQ(playlists->actions().first()->data().toMap().value("tag").toInt(), 1000);

    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString first =
        media->insertIntoPlaylist(QStringLiteral("P-1"), QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0, {});
    const QString second =
        media->insertIntoPlaylist(QStringLiteral("P-2"), QStringLiteral("Night"), PCMediaDatabase::defaultRootID, 0, {});
    playlists = page->playlistMenu();
    ASSERT_EQ(playlists->actions().size(), 4);
    EXPECT_TRUE(playlists->actions().at(1)->isSeparator());
    QStringList ids;
    for (const int at : {2, 3}) {
        const QVariantMap data = playlists->actions().at(at)->data().toMap();
        EXPECT_EQ(data.value("tag").toInt(), 1001 + at - 2);
        ids.append(data.value("object").toString());
    }
    std::sort(ids.begin(), ids.end());
    QStringList expected{first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
}

TEST_F(classicMusicAlbumActions, theSelectionSentToAPhoneIsWhatItLacks)
{
    const struct
    {
        QList<int> states; // of rows 0, 1, 2
        int records;
        bool graySend;
    } cases[] = {{{1, 1, 0}, 1, true}, {{1, 1, 1}, 0, false}, {{-1, 1, -1}, 2, false}};
    for (const auto& c : cases) {
        for (int row = 0; row < 3; ++row)
            page->rows().at(row)->setMusicMapStatus(c.states.at(row));
        page->setSelectionIndexes({});
        page->setSelectionIndexes({0, 1, 2});
        const std::optional<QVariantList> songs = page->selectMedia();
        ASSERT_TRUE(songs.has_value());
        EXPECT_EQ(songs->size(), c.records) << c.states.size();
        EXPECT_EQ(page->graySendToPhone(), c.graySend);
    }
    page->setSelectionIndexes({3});
    EXPECT_FALSE(page->selectMedia().has_value());
}

} // namespace
