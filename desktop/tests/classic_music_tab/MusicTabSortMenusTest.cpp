// The library browse page's menus: the entries of each browse type's sort
// menu with the order in force marked and titled, an order chosen again
// doing nothing, a remembered order marked when the menu is rebuilt, and
// the browse button's count following only the list of the type shown.
#include "MusicTabTestSupport.h"

#include "OBLLocalization.h"
#include "PCPopupMenuButton.h"

#include <QAction>
#include <QMenu>

using namespace musictabtest;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QList<qint64> codes(QMenu* menu)
{
    QList<qint64> listed;
    for (QAction* entry : menu->actions())
        listed.append(entry->data().toLongLong());
    return listed;
}

QAction* entryOf(QMenu* menu, qint64 code)
{
    for (QAction* entry : menu->actions())
        if (entry->data().toLongLong() == code)
            return entry;
    return nullptr;
}

class classicMusicTabSortMenus : public MusicTabTest
{
protected:
    void SetUp() override
    {
        MusicTabTest::SetUp();
        page->activate();
        settle();
        library = browse();
        ASSERT_TRUE(library);
    }

    QString orderTitle() const { return library->orderButn()->text(); }
    QString groupTitle() const { return library->groupButn()->text(); }
    static QString sortTitle(const QString& label) { return text("SortBy") + u' ' + label; }

    PCMusicLibraryViewController* library = nullptr;
};

TEST_F(classicMusicTabSortMenus, eachBrowseTypeListsItsOrdersWithTheOneInForceMarked)
{
    using L = PCMusicLibraryViewController;
    QMenu* types = library->groupMenu();
    ASSERT_TRUE(types);
    EXPECT_EQ(codes(types), (QList<qint64>{19, 16, 18, 17}));
    EXPECT_EQ(L::markedEntries(types), QList<qint64>{18});

    struct Case
    {
        qint64 type;
        QList<qint64> orders;
        QString firstLabel;
    };
    const Case cases[] = {
        {L::songsType, {13, 10, 15, 17, 18, 20}, text("Music_Sort_ArtistAndAlbum")},
        {L::albumsType, {10, 11, 16, 17, 20}, text("Music_Sort_AlbumName")},
        {L::genresType, {10, 16, 17, 20}, text("Music_Sort_GenreName")},
        {L::artistsType, {10, 14, 17, 20}, text("Music_Sort_ArtistName")},
    };
    for (const Case& c : cases) {
        library->setActivateStatus(0);
        library->musicGroupAction(c.type);
        settle();
        EXPECT_EQ(codes(library->orderMenu()), c.orders) << c.type;
        EXPECT_EQ(L::markedEntries(library->orderMenu()), QList<qint64>{c.orders.first()}) << c.type;
        EXPECT_EQ(L::markedEntries(types), QList<qint64>{c.type});
        EXPECT_EQ(orderTitle(), sortTitle(c.firstLabel)) << c.type;
        EXPECT_EQ(library->lastSelectedOrderType(), c.orders.first());
    }
}

TEST_F(classicMusicTabSortMenus, choosingAnOrderSortsMarksAndTitlesItAndChoosingItAgainDoesNothing)
{
    using L = PCMusicLibraryViewController;
    // Songs: by name.
    library->orderSong(entryOf(library->orderMenu(), L::sortByName));
    EXPECT_EQ(library->songsVisualViewController()->orderType(), L::sortByName);
    EXPECT_EQ(L::markedEntries(library->orderMenu()), QList<qint64>{L::sortByName});
    EXPECT_EQ(orderTitle(), sortTitle(text("Music_Sort_Name")));
    EXPECT_EQ(library->lastSelectedOrderType(), L::sortByName);
    // The same again: no re-sort, no title change.
    library->setLastSelectedOrderType(0);
    library->orderSong(entryOf(library->orderMenu(), L::sortByName));
    EXPECT_EQ(library->lastSelectedOrderType(), 0);

    // Artists by play count; a rebuilt menu still marks and titles the
    // order the list has.
    library->musicGroupAction(L::artistsType);
    settle();
    library->orderArtist(entryOf(library->orderMenu(), L::sortByPlayCount));
    PCGroupTileViewController* list = library->songsGroupViewController();
    EXPECT_EQ(list->orderType(), L::sortByPlayCount);
    EXPECT_EQ(L::markedEntries(library->orderMenu()), QList<qint64>{L::sortByPlayCount});
    library->updateOrderMenu();
    EXPECT_EQ(L::markedEntries(library->orderMenu()), QList<qint64>{L::sortByPlayCount});
    EXPECT_EQ(orderTitle(), sortTitle(text("Music_Sort_PlayCount")));
    // Switching back to artists starts from the name order.
    library->musicGroupAction(L::albumsType);
    library->musicGroupAction(L::artistsType);
    settle();
    EXPECT_EQ(list->orderType(), L::sortByName);
    EXPECT_EQ(L::markedEntries(library->orderMenu()), QList<qint64>{L::sortByName});
    EXPECT_EQ(orderTitle(), sortTitle(text("Music_Sort_ArtistName")));
}

TEST_F(classicMusicTabSortMenus, theCountFollowsOnlyTheListOfTheTypeShown)
{
    using L = PCMusicLibraryViewController;
    library->musicSongViewContentUpdated(library->songsVisualViewController(), PCMusicContentList(12));
    EXPECT_EQ(groupTitle(), text("Music_BrowerBySongs") + QStringLiteral(" (12)"));

    // The album tiles report their two albums; the songs view is ignored.
    library->musicGroupAction(L::albumsType);
    settle();
    EXPECT_EQ(groupTitle(), text("Music_BrowerByAlbums") + QStringLiteral(" (2)"));
    library->musicSongViewContentUpdated(library->songsVisualViewController(), PCMusicContentList(12));
    EXPECT_EQ(groupTitle(), text("Music_BrowerByAlbums") + QStringLiteral(" (2)"));
    // The browse-type menu switches by its entry.
    library->switchMusicGroup(entryOf(library->groupMenu(), L::artistsType));
    settle();
    EXPECT_EQ(library->groupType(), L::artistsType);
    EXPECT_EQ(L::markedEntries(library->groupMenu()), QList<qint64>{L::artistsType});
    EXPECT_EQ(groupTitle(), text("Music_BrowerByArtists") + QStringLiteral(" (2)"));
}

} // namespace
