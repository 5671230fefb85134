// The song table's move of marked songs as one block: the list move itself,
// the array controller's move (rows, selection, signals) checked against an
// arrangement made afresh, the selection read off whole-row ranges, and the
// playlist collection's edit in place. The song pages' shared indicator
// codes and context menu.
#include "PCMusicContent.h"
#include "PCMusicSongActions.h"
#include "PCMusicSongsArrayController.h"
#include "PCPlaylistCollection.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QStringList letters(const char* text)
{
    QStringList out;
    for (const char* c = text; *c; ++c)
        out.append(QString(QLatin1Char(*c)));
    return out;
}

QList<bool> marks(const char* text)
{
    QList<bool> out;
    for (const char* c = text; *c; ++c)
        out.append(*c == 'x');
    return out;
}

PCMusicContentList makeSongs(const QStringList& names)
{
    PCMusicContentList songs;
    for (const QString& name : names) {
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicName(name);
        song->setMusicUUID(QStringLiteral("ID-") + name);
        songs.append(std::move(song));
    }
    return songs;
}

QStringList namesOf(const PCMusicContentList& songs)
{
    QStringList names;
    for (const PCMusicContentPtr& song : songs)
        names.append(song->musicName());
    return names;
}

} // namespace

TEST(classicRbSongsMove, markedItemsMoveAsOneBlockAroundTheOthers)
{
    struct Case
    {
        const char* name;
        const char* marked;
        qsizetype before;
        const char* expected;
    };
    const Case cases[] = {
        {"two to the top", ".x.x..", 0, "BDACEF"},
        {"two to the end", ".x.x..", 6, "ACEFBD"},
        {"a block over its own target", "..xx..", 3, "ABCDEF"},
        {"from both sides to the middle", "x....x", 3, "BCAFDE"},
        {"a target past the end is the end", "x.....", 99, "BCDEFA"},
        {"a target above the top is the top", ".....x", -4, "FABCDE"},
        {"nothing marked", "......", 2, "ABCDEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList items = letters("ABCDEF");
        PCMusicSongsArrayController::moveMarkedItems(items, marks(c.marked), c.before);
        EXPECT_EQ(items, letters(c.expected));
    }
    // Marks that do not cover the list leave it as it is.
    QStringList items = letters("ABC");
    PCMusicSongsArrayController::moveMarkedItems(items, marks("x."), 2);
    EXPECT_EQ(items, letters("ABC"));
}

TEST(classicRbSongsMove, theControllerMoveMatchesAFreshArrangement)
{
    struct Case
    {
        const char* name;
        bool filter; // names without "x" only
        bool sort;   // names descending
        const char* marked;
        qsizetype before;
    };
    const Case cases[] = {
        {"plain, two to the top", false, false, "..x.x...", 0},
        {"plain, two to the end", false, false, "x..x....", 8},
        {"searched, shown and hidden songs moved", true, false, ".x.x..x.", 1},
        {"searched, only hidden songs moved", true, false, ".x......", 6},
        {"searched, to the end", true, false, "x...x...", 8},
        {"sorted: arranged afresh", false, true, "x..x....", 5},
        {"sorted and searched", true, true, "..x.x..x", 0},
    };
    const QStringList names{"A", "Bx", "C", "Dx", "E", "F", "Gx", "H"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PCMusicContentList songs = makeSongs(names);
        const auto setUp = [&c, &songs](PCMusicSongsArrayController& controller) {
            if (c.sort)
                controller.setSortDescriptors([](const PCMusicContentPtr& a, const PCMusicContentPtr& b) {
                    return a->musicName() > b->musicName();
                });
            if (c.filter)
                controller.setFilterPredicate(
                    [](const PCMusicContent& song) { return !song.musicName().contains(u'x'); });
            controller.setContent(songs);
            controller.setSelectionIndexes({0, 1});
        };
        PCMusicSongsArrayController moving;
        setUp(moving);
        PCMusicSongsArrayController fresh;
        setUp(fresh);
        const QList<bool> marked = marks(c.marked);

        QSignalSpy selectionSignals(&moving, &PCMusicSongsArrayController::selectionIndexesChanged);
        QSignalSpy arrangedSignals(&moving, &PCMusicSongsArrayController::arrangedObjectsChanged);
        moving.moveObjects(marked, c.before);

        PCMusicContentList content = songs;
        PCMusicContentList moved;
        for (qsizetype i = 0; i < songs.size(); ++i) {
            if (marked.at(i))
                moved.append(songs.at(i));
        }
        PCMusicSongsArrayController::moveMarkedItems(content, marked, c.before);
        fresh.setSelectionIndexes({});
        fresh.setContent(content);
        fresh.setSelectedObjects(moved);

        EXPECT_EQ(namesOf(moving.content()), namesOf(fresh.content()));
        EXPECT_EQ(namesOf(moving.arrangedObjects()), namesOf(fresh.arrangedObjects()));
        EXPECT_EQ(moving.rowCount(), fresh.rowCount());
        EXPECT_EQ(moving.selectionIndexes(), fresh.selectionIndexes());
        EXPECT_EQ(namesOf(moving.selectedObjects()), namesOf(fresh.selectedObjects()));
        EXPECT_GE(arrangedSignals.count(), 1);
        EXPECT_GE(selectionSignals.count(), 1);
    }
}

TEST(classicRbSongsMove, theSelectedRowsAreReadOffWholeRowsAndOtherwiseAsked)
{
    PCMusicSongsArrayController controller;
    controller.setContent(makeSongs(letters("ABCDEFGH")));
    const int last = controller.columnCount() - 1;
    QItemSelectionModel* model = controller.selectionModel();
    struct Case
    {
        const char* name;
        QList<QList<int>> ranges; // top, bottom, left, right
        QList<int> rows;
    };
    const Case cases[] = {
        {"one range of whole rows", {{2, 4, 0, last}}, {2, 3, 4}},
        {"overlapping ranges counted once", {{5, 6, 0, last}, {1, 2, 0, last}, {2, 3, 0, last}}, {1, 2, 3, 5, 6}},
        {"a row split over two ranges of columns", {{1, 1, 0, 2}, {1, 1, 3, last}, {4, 4, 0, last}}, {1, 4}},
        {"a row with a column left out is not selected", {{1, 1, 0, last - 1}, {6, 7, 0, last}}, {6, 7}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QItemSelection selection;
        for (const QList<int>& r : c.ranges) {
            QItemSelection range(controller.index(r.at(0), r.at(2)), controller.index(r.at(1), r.at(3)));
            selection.append(range.first());
        }
        model->select(selection, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(controller.selectionIndexes(), c.rows);
        QList<int> asked;
        for (const QModelIndex& index : model->selectedRows())
            asked.append(index.row());
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(controller.selectionIndexes(), asked);
    }
}

TEST(classicRbSongsMove, theCollectionEditsAListWhereItStands)
{
    PCPlaylistCollection collection;
    collection.updateMusicArrayWithPlaylistCollection(QStringLiteral("P"), letters("ABC"));
    const QStringList handedOut = collection.fetchMusicsFromPlaylistCollection(QStringLiteral("P"));

    collection.editMusicArrayInPlaylistCollection(QStringLiteral("P"), [](QStringList& members) {
        PCMusicSongsArrayController::moveMarkedItems(members, marks("..x"), 0);
        return true;
    });
    EXPECT_EQ(collection.fetchMusicsFromPlaylistCollection(QStringLiteral("P")), letters("CAB"));
    EXPECT_EQ(handedOut, letters("ABC"));
    EXPECT_TRUE(collection.isChanged());

    // A playlist it does not hold gets a list only when the editor made one.
    bool sawEmpty = false;
    collection.editMusicArrayInPlaylistCollection(QStringLiteral("N"), [&sawEmpty](QStringList& members) {
        sawEmpty = members.isEmpty();
        return false;
    });
    EXPECT_TRUE(sawEmpty);
    EXPECT_FALSE(collection.playlistCollection().contains(QStringLiteral("N")));
    collection.editMusicArrayInPlaylistCollection(QStringLiteral("N"), [](QStringList& members) {
        members = letters("Z");
        return true;
    });
    EXPECT_EQ(collection.fetchMusicsFromPlaylistCollection(QStringLiteral("N")), letters("Z"));
    // No ID, no edit.
    bool called = false;
    collection.editMusicArrayInPlaylistCollection(QString(), [&called](QStringList&) { return called = true; });
    EXPECT_FALSE(called);
}

TEST(classicRbSongsMove, theIndicatorCodesFollowSelectionHoverAndPress)
{
    using namespace PCMusicSongActions;
    struct Case
    {
        int code;
        int hovered;   // after setHoverCode(true)
        int unhovered; // after setHoverCode(false) from code
        int selected;  // after markSelectedCodes({}, {song})
        int released;  // after markSelectedCodes({song}, {}) from selected
        std::optional<bool> press;
    };
    const Case cases[] = {
        {CodeOnPhone, CodeOnPhoneHover, CodeOnPhone, CodeOnPhoneSelected, CodeOnPhone, std::nullopt},
        {CodeNotOnPhone, CodeNotOnPhoneHover, CodeNotOnPhone, CodeNotOnPhoneSelected, CodeNotOnPhone, std::nullopt},
        {CodeOnPhoneHover, CodeOnPhoneHover, CodeOnPhone, CodeOnPhoneSelected, CodeOnPhone, false},
        {CodeNotOnPhoneHover, CodeNotOnPhoneHover, CodeNotOnPhone, CodeNotOnPhoneSelected, CodeNotOnPhone, true},
        {CodeOnPhoneSelected, CodeOnPhoneSelected, CodeOnPhoneSelected, CodeOnPhoneSelected, CodeOnPhone, false},
        {CodeNotOnPhoneSelected, CodeNotOnPhoneSelected, CodeNotOnPhoneSelected, CodeNotOnPhoneSelected,
         CodeNotOnPhone, true},
        {5, 5, 5, 5, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicMapStatus(c.code);
        setHoverCode(*song, true);
        EXPECT_EQ(song->musicMapStatus(), c.hovered);
        song->setMusicMapStatus(c.code);
        setHoverCode(*song, false);
        EXPECT_EQ(song->musicMapStatus(), c.unhovered);
        song->setMusicMapStatus(c.code);
        markSelectedCodes({}, {song});
        EXPECT_EQ(song->musicMapStatus(), c.selected);
        markSelectedCodes({song}, {});
        EXPECT_EQ(song->musicMapStatus(), c.released);
        EXPECT_EQ(indicatorPressSends(c.code), c.press);
        EXPECT_EQ(indicatorToolTip(c.code).isEmpty(), !c.press.has_value());
    }
}

TEST(classicRbSongsMove, theSongMenuListsItsItemsAndActsOnlyWhileThePageLives)
{
    QStringList ran;
    auto page = std::make_unique<QObject>();
    PCMusicSongActions::SongMenuActions actions;
    actions.play = [&ran] { ran.append(QStringLiteral("play")); };
    actions.getInfo = [&ran] { ran.append(QStringLiteral("info")); };
    actions.showFile = [&ran] { ran.append(QStringLiteral("show")); };
    actions.removeFromDisk = [&ran] { ran.append(QStringLiteral("delete")); };
    actions.canGetInfo = false;
    actions.canShowFile = true;
    const auto texts = [](const QMenu& menu) {
        QStringList out;
        for (const QAction* item : menu.actions())
            out.append(item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return out;
    };
    const auto key = [](const char* k) { return PCMusicSongActions::localized(k); };
    std::unique_ptr<QMenu> menu = PCMusicSongActions::songContextMenu(page.get(), std::make_unique<QMenu>(), actions);
    EXPECT_EQ(texts(*menu), (QStringList{key("RightMenu_Play"), key("RightMenu_AddToPlayList"),
                                         key("RightMenu_GetSongInformation") + QStringLiteral(" (off)"),
                                         key("Mac_Menu_ShowFile"), key("RightMenu_Delete")}));
    ASSERT_NE(menu->actions().at(1)->menu(), nullptr);
    for (QAction* item : menu->actions())
        item->trigger();
    EXPECT_EQ(ran, (QStringList{"play", "show", "delete"}));

    actions.removeFromPlaylist = [&ran] { ran.append(QStringLiteral("out")); };
    menu = PCMusicSongActions::songContextMenu(page.get(), nullptr, actions);
    EXPECT_EQ(menu->actions().at(4)->text(), key("RightMenu_RemoveFromPlayList"));
    page.reset();
    ran.clear();
    for (QAction* item : menu->actions())
        item->trigger();
    EXPECT_TRUE(ran.isEmpty());
}

TEST(classicRbSongsMove, rowsAreFoundByIDAndTheHoverMovesBetweenThem)
{
    PCMusicSongsArrayController controller;
    PCMusicContentList songs = makeSongs(letters("ABCA"));
    controller.setContent(songs);
    const QStringList wanted{QStringLiteral("ID-A"), QStringLiteral("ID-C"), QStringLiteral("ID-Z")};
    EXPECT_EQ(controller.rowsOfUUIDs(wanted), (QList<int>{0, 2, 3}));
    EXPECT_EQ(controller.firstRowsOfUUIDs({QStringLiteral("ID-C"), QStringLiteral("ID-A")}), (QList<int>{0, 2}));
    controller.setSelectionIndexes({1, 3});
    EXPECT_EQ(controller.selectedUUIDs(), (QStringList{"ID-B", "ID-A"}));

    using namespace PCMusicSongActions;
    for (const PCMusicContentPtr& song : songs)
        song->setMusicMapStatus(CodeOnPhone);
    // From nowhere onto row 0, then on to row 2: row 0 goes back.
    EXPECT_TRUE(moveHoverCode(controller, -1, 0));
    EXPECT_EQ(songs.at(0)->musicMapStatus(), CodeOnPhoneHover);
    EXPECT_TRUE(moveHoverCode(controller, 0, 2));
    EXPECT_EQ(songs.at(0)->musicMapStatus(), CodeOnPhone);
    EXPECT_EQ(songs.at(2)->musicMapStatus(), CodeOnPhoneHover);
    // A selected row keeps its code when the hover leaves it.
    songs.at(1)->setMusicMapStatus(CodeOnPhoneHover);
    EXPECT_TRUE(moveHoverCode(controller, 1, 9));
    EXPECT_EQ(songs.at(1)->musicMapStatus(), CodeOnPhoneHover);
    // A row that shows no song stops the move.
    songs.at(0)->setMusicMapStatus(CodeOnPhone);
    EXPECT_FALSE(moveHoverCode(controller, 7, 0));
    EXPECT_EQ(songs.at(0)->musicMapStatus(), CodeOnPhone);
}
