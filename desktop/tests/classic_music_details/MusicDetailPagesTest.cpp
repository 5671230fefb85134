// The older window's music detail pages on the album tests' small library
// (album A of 3 songs, album B of 9, accented names): the album page's
// orders and folded search, library changes that move songs away or empty
// the album, the file check before playing, the genre page's tiles, album
// and Back steps, and the artist page's header.
#include "../classic_music_songs/SongsTestSupport.h"
#include "../classic_music_items/MusicItemsTestSupport.h"

#include "HubrixNotifications.h"
#include "PCCoreDataMgr.h"
#include "PCGenreGroupTileViewController.h"
#include "PCManagedObjectContext.h"
#include "PCMediaCollection.h"
#include "PCMusicAlbumDetailViewController.h"
#include "PCMusicArtistDetailViewController.h"
#include "PCMusicArtistListItem.h"
#include "PCMusicGenreAlbumDetailViewController.h"
#include "PCMusicGenreViewController.h"
#include "PCMusicSongsArrayController.h"
#include "PCNavigationCenter.h"
#include "VLDatabase.h"
#include "VLPredicate.h"

#include <QAction>
#include <QFile>
#include <QMenu>

using namespace songstest;

namespace {

class classicMusicDetails : public SongsTest
{
protected:
    void TearDown() override
    {
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        SongsTest::TearDown();
    }

    static PCGroupContentPtr group(qint64 type, const QString& name, const QString& genre = {})
    {
        auto made = std::make_shared<PCGroupContent>();
        made->setGroupType(type);
        made->setGroupName(name);
        made->setGroupGenre(genre);
        made->setGroupArtist(QStringLiteral("Ann"));
        made->refreshGroup();
        return made;
    }
    // As the library page opens an album.
    std::shared_ptr<PCMusicAlbumDetailViewController> albumPage(const QString& album)
    {
        auto page = makePage<PCMusicAlbumDetailViewController>({1000, 560});
        page->setGroupOrderType(PCMusicContent::SortTrackNumber);
        page->setGroupContent(group(PCGroupContent::TypeMusicAlbum, album));
        page->cancelSearch();
        page->loadGroup();
        page->orderGroup();
        page->activate();
        return page;
    }
    static QStringList shown(const PCMusicDetailViewController& page)
    {
        return names(page.musicArrayController()->arrangedObjects());
    }
    static void retag(const QString& id, const QString& key, const QString& value)
    {
        PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFileWithMediaID(id, {{key, value}});
        classicgroups::save();
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
    }
    // A Back step that counts how often it ran, closed as its own group.
    int* backStep()
    {
        const auto navigation = PCNavigationCenter::sharedPCNavigationCenter();
        navigation->registerUndo(&m_backTarget, [this] { ++m_backs; });
        navigation->endUndoGrouping();
        return &m_backs;
    }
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
    static void addSongs(const QString& album, const QString& genre, const QList<std::pair<QString, int>>& songs)
    {
        int track = 1;
        for (const auto& [id, plays] : songs) {
            classicgroups::Song song;
            song.id = id;
            song.album = album;
            song.artist = QStringLiteral("Cy");
            song.genre = genre;
            song.plays = plays;
            song.track = track++;
            classicgroups::addSong(song);
        }
        classicgroups::save();
    }

    QObject m_backTarget;
    int m_backs = 0;
};

TEST_F(classicMusicDetails, anAlbumOpensInTrackOrderAndSortsByPlaysMostPlayedFirstTiesByName)
{
    addSongs(QStringLiteral("C"), {}, {{"c-one", 2}, {"c-two", 5}, {"c-three", 2}});
    const auto page = albumPage(QStringLiteral("C"));
    EXPECT_EQ(shown(*page), (QStringList{"c-one", "c-two", "c-three"}));
    EXPECT_EQ(page->albumMusicContents().size(), 3);
    EXPECT_EQ(page->groupContent()->groupPlayCounts(), 9);
    EXPECT_EQ(page->playsField()->text(), text("Music_Detail_Plays") + QStringLiteral(" 9"));

    // The menu marks the active order; choosing it again changes nothing.
    QMenu* menu = page->orderMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_TRUE(menu->actions().first()->isChecked());
    QAction* plays = menu->actions().at(3);
    ASSERT_EQ(plays->data().toLongLong(), PCMusicContent::SortPlayCount);
    plays->trigger();
    EXPECT_EQ(page->groupOrderType(), PCMusicContent::SortPlayCount);
    EXPECT_EQ(shown(*page), (QStringList{"c-two", "c-one", "c-three"}));
    const PCMusicContentPtr most = page->musicArrayController()->arrangedObjects().first();
    EXPECT_TRUE(most->musicKeyword().contains(QLatin1Char('5'))) << qPrintable(most->musicKeyword());
    page->musicArrayController()->setSelectionIndexes({2});
    plays->trigger();
    EXPECT_EQ(page->musicArrayController()->selectionIndexes(), QList<int>{2});

    // A new activation starts without a selection.
    page->activate();
    EXPECT_TRUE(page->musicArrayController()->selectionIndexes().isEmpty());
}

TEST_F(classicMusicDetails, aSearchFindsSongsWithoutCaseOrAccentsAndCancellingRestoresTheOrder)
{
    addSongs(QStringLiteral("D"), {}, {{"abe", 0}, {"Bébé", 0}, {"cat", 0}});
    const auto page = albumPage(QStringLiteral("D"));
    for (const auto& [typed, found] : {std::pair{"BE", QStringList{"abe", "Bébé"}}, std::pair{"bebe", QStringList{"Bébé"}},
                                       std::pair{"CAT", QStringList{"cat"}}, std::pair{"x", QStringList{}}}) {
        page->searchMedia(QString::fromUtf8(typed));
        EXPECT_EQ(shown(*page), found) << typed;
    }
    page->cancelSearch();
    EXPECT_TRUE(page->keyString().isEmpty());
    EXPECT_EQ(shown(*page), (QStringList{"abe", "Bébé", "cat"}));
}

TEST_F(classicMusicDetails, retaggingSongsAwayRemovesTheirRowsAndTheLastGoesBackOneStep)
{
    const auto page = albumPage(QStringLiteral("A"));
    int* backs = backStep();
    page->musicArrayController()->setSelectionIndexes({2});
    retag("Aube", QStringLiteral("mediaAlbum"), QStringLiteral("Z"));
    page->updateMedia({}, {}, changes({"Aube"}));
    EXPECT_EQ(shown(*page), (QStringList{"ardeur", "Ávila"}));
    EXPECT_EQ(page->albumMusicContents().size(), 2);
    // The selection follows the song, not the row.
    EXPECT_EQ(page->musicArrayController()->selectionIndexes(), QList<int>{1});

    // A song of another album added to the library joins nothing.
    page->updateMedia(changes({"b1"}), {}, {});
    EXPECT_EQ(shown(*page).size(), 2);

    retag("ardeur", QStringLiteral("mediaAlbum"), QStringLiteral("Z"));
    page->updateMedia({}, {}, changes({"ardeur"}));
    page->updateMedia({}, changes({"Ávila"}), {});
    EXPECT_TRUE(shown(*page).isEmpty());
    ASSERT_TRUE(until([&] { return *backs == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(*backs, 1);
}

TEST_F(classicMusicDetails, theFileCheckRemovesTheMissingSongOnlyAndClampsTheStart)
{
    giveFiles({"b2", "b3", "b4", "b5", "b6", "b7", "b8"});
    const auto page = albumPage(QStringLiteral("B"));
    Posts played(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC));

    // Two rows selected further down: the list's first song is the one
    // tested, and it is that song which leaves.
    page->musicArrayController()->setSelectionIndexes({4, 5});
    presenter->answer(text("IDS_Unexist_File"), 1);
    page->doubleClick(4);
    EXPECT_FALSE(inStore("b1"));
    EXPECT_TRUE(inStore("b5"));
    EXPECT_TRUE(inStore("b6"));
    EXPECT_EQ(shown(*page), (QStringList{"b2", "b3", "b4", "b5", "b6", "b7", "b8", "Été"}));
    EXPECT_EQ(page->albumMusicContents().size(), 8);
    ASSERT_EQ(played.count, 1);

    // The last song is missing and selected alone: the start stays inside
    // the shortened list.
    page->musicArrayController()->setSelectionIndexes({7});
    presenter->answer(text("IDS_Unexist_File"), 1);
    page->doubleClick(7);
    EXPECT_FALSE(inStore("Été"));
    ASSERT_EQ(played.count, 2);
    const QVariantMap request = std::any_cast<QVariant>(played.last).toMap();
    const auto list = request.value("MusicPlaylist").value<PCMusicContentList>();
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(request.value("MusicIndex").toInt(), 6);
    EXPECT_EQ(shown(*page).size(), 7);
}

TEST_F(classicMusicDetails, aStoreThatRefusesTheRemovalGivesTheBoxAndKeepsTheSong)
{
    const auto page = albumPage(QStringLiteral("A"));
    page->musicArrayController()->setSelectionIndexes({0});
    presenter->answer(text("IDS_Unexist_File"), 1);
    presenter->answer(QStringLiteral("The library could not be saved."), 1);
    const auto context = PCCoreDataMgr::sharedPCCoreDataMgr()->contextForCurrentThread();
    {
        auto lock = context->lock();
        ASSERT_TRUE(context->database()->executeStatements(QStringLiteral("PRAGMA query_only = ON")));
    }
    Posts played(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC));
    const auto before = presenter->requests().size();
    page->doubleClick(0);
    {
        auto lock = context->lock();
        ASSERT_TRUE(context->database()->executeStatements(QStringLiteral("PRAGMA query_only = OFF")));
    }
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests.back().key, QStringLiteral("The library could not be saved."));
    EXPECT_TRUE(inStore("Aube"));
    EXPECT_EQ(shown(*page), (QStringList{"Aube", "ardeur", "Ávila"}));
    EXPECT_EQ(played.count, 0);
}

TEST_F(classicMusicDetails, theGroupIndicatorTakesTheSongsOfOneStateFromTheGroupsCollection)
{
    const auto page = albumPage(QStringLiteral("B"));
    const PCMusicContentList& songs = page->albumMusicContents();
    ASSERT_EQ(songs.size(), 9);
    for (qsizetype i = 0; i < songs.size(); ++i)
        songs.at(i)->setMusicMapStatus(i < 2 ? 1 : i < 5 ? 0 : -1);
    EXPECT_EQ(names(page->getUpdateArray(1)), (QStringList{"b1", "b2"}));
    EXPECT_EQ(names(page->getUpdateArray(0)), (QStringList{"b3", "b4", "b5"}));
    page->groupContent()->setGroupType(PCGroupContent::TypeGenre);
    EXPECT_TRUE(page->getUpdateArray(0).isEmpty());
}

TEST_F(classicMusicDetails, whileABackupRunsTheGroupIndicatorShowsTheBoxAndQueuesNothing)
{
    const auto page = albumPage(QStringLiteral("A"));
    page->groupContent()->setGroupMapStatus(PCGroupContent::MapNotOnPhone);
    musicitemstest::QueueHolder backup(QVOBLTask::TaskTypeBackup, *presenter);
    const auto before = presenter->requests().size();
    page->phoneIndicatorButn()->setEnabled(true);
    page->phoneIndicatorButn()->click();
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().title, text("Unable_send_to_phone"));
    EXPECT_EQ(OBLTaskQueue::sharedOBLTaskQueue()->operationCount(), 1);
}

TEST_F(classicMusicDetails, aGenreShowsItsAlbumsAndAnAlbumOfItOnlyItsOwnSongs)
{
    addSongs(QStringLiteral("Mix"), QStringLiteral("Rock"), {{"m-rock-1", 1}, {"m-rock-2", 0}});
    addSongs(QStringLiteral("Mix"), QStringLiteral("Jazz"), {{"m-jazz", 0}});
    addSongs(QStringLiteral("Solo"), QStringLiteral("Rock"), {{"s-rock", 0}});
    auto genre = makePage<PCMusicGenreViewController>({1000, 560});
    // A dirty mark before the first load changes nothing.
    const auto dirty = [](int state) {
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), state));
        QCoreApplication::processEvents();
    };
    dirty(1);
    EXPECT_EQ(genre->contentType(), 0);
    int* backs = backStep();
    genre->loadGroup(group(PCGroupContent::TypeGenre, QStringLiteral("Rock")));
    EXPECT_EQ(genre->genreField()->text(), QStringLiteral("Rock"));
    dirty(3);
    EXPECT_EQ(genre->contentType(), 3);
    PCGenreGroupTileViewController* tiles = genre->albumGroupViewController();
    ASSERT_NE(tiles, nullptr);
    QStringList albums;
    for (const PCGroupContentPtr& tile : tiles->tileArrayController()->arrangedObjects()) {
        EXPECT_EQ(tile->groupType(), PCGroupContent::TypeGenreAlbum);
        albums.append(tile->groupName());
    }
    EXPECT_EQ(albums, (QStringList{"Mix", "Solo"}));

    // Opening "Mix" shows its Rock songs only, a moment later.
    genre->groupTileViewExpand(tiles, tiles->tileArrayController()->arrangedObjects().first());
    PCMusicGenreAlbumDetailViewController* detail = genre->genreAlbumDetailViewController();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(genre->activeViewController(), detail);
    EXPECT_EQ(shown(*detail), (QStringList{"m-rock-1", "m-rock-2"}));
    EXPECT_EQ(detail->genreMusicContents().size(), 2);
    ASSERT_TRUE(until([&] { return detail->isActive() && !detail->view()->isHidden(); }));
    PCNavigationCenter::sharedPCNavigationCenter()->endUndoGrouping();

    // Search goes to the album only.
    genre->searchMedia(QStringLiteral("ROCK-2"));
    EXPECT_EQ(shown(*detail), QStringList{"m-rock-2"});
    genre->cancelSearch();

    // A song of this album and another genre does not join; one of this
    // genre does.
    addSongs(QStringLiteral("Mix"), QStringLiteral("Jazz"), {{"m-jazz-2", 0}});
    genre->updateMedia(changes({"m-jazz-2"}), {}, {});
    EXPECT_EQ(shown(*detail).size(), 2);

    // Retagging the album's Rock songs away leaves the genre: two steps.
    retag("m-rock-1", QStringLiteral("mediaGenre"), QStringLiteral("Jazz"));
    genre->updateMedia({}, {}, changes({"m-rock-1"}));
    EXPECT_EQ(shown(*detail), QStringList{"m-rock-2"});
    retag("m-rock-2", QStringLiteral("mediaGenre"), QStringLiteral("Jazz"));
    retag("s-rock", QStringLiteral("mediaGenre"), QStringLiteral("Jazz"));
    genre->updateMedia({}, {}, changes({"m-rock-2", "s-rock"}));
    ASSERT_TRUE(until([&] { return *backs == 1; }));
    EXPECT_EQ(genre->activeViewController(), tiles);
}

TEST_F(classicMusicDetails, aGenreEmptiedWhileItsTilesShowGoesBackOneStep)
{
    addSongs(QStringLiteral("Solo"), QStringLiteral("Rock"), {{"s-rock", 0}});
    auto genre = makePage<PCMusicGenreViewController>({1000, 560});
    genre->loadGroup(group(PCGroupContent::TypeGenre, QStringLiteral("Rock")));
    int* backs = backStep();
    retag("s-rock", QStringLiteral("mediaGenre"), QStringLiteral("Jazz"));
    genre->updateMedia({}, {}, changes({"s-rock"}));
    ASSERT_TRUE(until([&] { return *backs == 1; }));
    // No second step follows.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(*backs, 1);
    EXPECT_FALSE(PCNavigationCenter::sharedPCNavigationCenter()->canUndo());
}

TEST_F(classicMusicDetails, theArtistHeaderCountsAlbumsAndSongsOfTheEmbeddedPage)
{
    addSongs(QStringLiteral("One"), {}, {{"only", 0}});
    // Cy has one album of one song, Ann two albums of twelve songs.
    for (const QString& artist : {QStringLiteral("Cy"), QStringLiteral("Ann")}) {
        auto page = makePage<PCMusicArtistDetailViewController>({1000, 560});
        auto artistGroup = std::make_shared<PCGroupContent>();
        artistGroup->setGroupType(PCGroupContent::TypeArtist);
        artistGroup->setGroupName(artist);
        artistGroup->setGroupArtist(artist);
        artistGroup->refreshGroup();
        page->setGroupContent(artistGroup);
        page->cancelSearch();
        page->loadGroup();
        page->orderGroup();
        const bool single = artist == QStringLiteral("Cy");
        const QString albums = single ? QStringLiteral("1 ") + text("Album") : text("Albums").arg(2);
        const QString songs = single ? text("Song").arg(1) : text("Songs").arg(12);
        EXPECT_EQ(page->descriptorText(), albums + QStringLiteral("- ") + songs) << qPrintable(artist);
        EXPECT_TRUE(page->phoneIndicatorButn()->isHidden());
    }
    // None of either takes the plural, as more than one does.
    auto page = makePage<PCMusicArtistDetailViewController>({1000, 560});
    auto nobody = std::make_shared<PCGroupContent>();
    nobody->setGroupType(PCGroupContent::TypeArtist);
    nobody->setGroupName(QStringLiteral("Nobody"));
    nobody->setGroupArtist(QStringLiteral("Nobody"));
    nobody->refreshGroup();
    page->setGroupContent(nobody);
    page->cancelSearch();
    page->loadGroup();
    EXPECT_EQ(page->descriptorText(), text("Albums").arg(0) + QStringLiteral("- ") + text("Songs").arg(0));
}

TEST_F(classicMusicDetails, anArtistAlbumItemSortsByItsGroupsKeywordAndPlaysFromTheClickedSong)
{
    addSongs(QStringLiteral("E"), {}, {{"e-b", 1}, {"e-a", 4}, {"e-c", 1}});
    for (const auto& [id, size] : {std::pair{"e-b", 300}, std::pair{"e-a", 300}, std::pair{"e-c", 100}})
        PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFileWithMediaID(QString::fromLatin1(id),
                                                                        {{QStringLiteral("mediaSize"), size}});
    classicgroups::save();
    auto album = group(PCGroupContent::TypeArtistAlbum, QStringLiteral("E"));
    album->setGroupKeyword(PCMusicContent::SortName);
    auto item = OBLViewController::make<PCMusicArtistListItem>();
    item->setRepresentedObject(album);
    item->view()->show();
    PCMusicSongsArrayController* songs = item->musicArrayController();
    EXPECT_EQ(names(songs->arrangedObjects()), (QStringList{"e-b", "e-a", "e-c"}));

    const struct
    {
        qint64 keyword;
        QStringList order;
    } cases[] = {
        {PCMusicContent::SortPlayCount, {"e-a", "e-b", "e-c"}},
        {PCMusicContent::SortFileSize, {"e-c", "e-a", "e-b"}},
        {PCMusicContent::SortName, {"e-a", "e-b", "e-c"}},
    };
    for (const auto& sorted : cases) {
        album->setGroupKeyword(sorted.keyword);
        item->groupKeywordChanged();
        EXPECT_EQ(names(songs->arrangedObjects()), sorted.order) << sorted.keyword;
    }
    album->setGroupKeyword(PCMusicContent::SortPlayCount);
    item->groupKeywordChanged();
    EXPECT_TRUE(songs->arrangedObjects().first()->musicKeyword().contains(QLatin1Char('4')));

    Posts played(QString::fromLatin1(PC_NOTIFICATION_PLAYMUSIC));
    songs->setSelectionIndexes({1});
    item->doubleClick(1);
    ASSERT_EQ(played.count, 1);
    const QVariantMap request = std::any_cast<QVariant>(played.last).toMap();
    EXPECT_EQ(request.value("MusicPlaylist").value<PCMusicContentList>().size(), 3);
    EXPECT_EQ(request.value("MusicIndex").toInt(), 1);
    EXPECT_EQ(item->contextMenu(item->listTableView(), 1), nullptr);
}

} // namespace
