// The album page on a small real library: runs, their tiles and lines in
// the document's y-up frames and on screen, the name order's one run per
// song, search into the filter lists and back, the album status rule, the
// dirty states and the selection it publishes.
#include "MusicAlbumTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCMediaSelectionCenter.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "NSImage_Utility.h"
#include "PCCoreDataMgr.h"
#include "PCMusicListView.h"

using namespace musicalbumtest;

namespace {

class classicMusicAlbumView : public MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        addAlbum(QStringLiteral("A"), kAlbumA);
        addAlbum(QStringLiteral("B"), kAlbumB);
        classicgroups::save();
    }
};

TEST_F(classicMusicAlbumView, albumOrderGivesFifteenRowsBesideTilesOf180And270)
{
    // A scroll view lower than the document: the rule D = 30 rows.
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);

    EXPECT_EQ(rowNames(page->rows()),
              (QStringList{"Aube", "ardeur", "Ávila", "-", "-", "-", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8",
                           "Été"}));
    ASSERT_EQ(page->albums().size(), 2);
    for (const auto& [k, name, count] : {std::tuple{0, "A", 3}, std::tuple{1, "B", 9}}) {
        const PCGroupContentPtr& album = page->albums().at(k);
        EXPECT_EQ(album->groupName(), QString::fromLatin1(name));
        EXPECT_EQ(album->groupType(), PCGroupContent::TypeMusicAlbum);
        EXPECT_EQ(album->groupContensCount(), count);
        EXPECT_EQ(album->groupArtist(), QStringLiteral("Ann"));
        EXPECT_EQ(album->groupThumbnails().size(), 3);
    }
    // The newest song of each album gives its date and cover.
    EXPECT_EQ(page->albums().at(0)->latestImportDateMediaID(), QStringLiteral("Ávila"));

    const int W = page->albumScrollView()->width();
    EXPECT_EQ(page->documentHeight(), 450);
    EXPECT_EQ(page->tileFrames(), (QList<QRectF>{{0, 270, 200, 180}, {0, 0, 200, 270}}));
    EXPECT_EQ(page->lineFrames(), (QList<QRectF>{{20, 269, qreal(W - 18), 2}, {20, -1, qreal(W - 18), 2}}));

    // On screen, from the top down: both tiles intersect the first 300
    // points, so both have widgets, at their flipped frames.
    ASSERT_NE(page->tileAt(0), nullptr);
    ASSERT_NE(page->tileAt(1), nullptr);
    EXPECT_EQ(page->tileAt(0)->view()->geometry(), QRect(0, 0, 200, 180));
    EXPECT_EQ(page->tileAt(1)->view()->geometry(), QRect(0, 180, 200, 270));
    EXPECT_EQ(page->tileAt(1)->representedObject(), page->albums().at(1));
    EXPECT_EQ(page->lineAt(0)->geometry(), QRect(20, 179, W - 18, 2));
    EXPECT_EQ(page->documentView()->height(), 450);

    // Only the visible songs have row widgets; scrolling brings the rest.
    EXPECT_NE(page->rowItemAt(0), nullptr);
    EXPECT_EQ(page->rowItemAt(3), nullptr); // a placeholder
    EXPECT_EQ(page->rowItemAt(14), nullptr);
    page->albumScrollView()->verticalScrollBar()->setValue(page->albumScrollView()->verticalScrollBar()->maximum());
    ASSERT_NE(page->rowItemAt(14), nullptr);
    EXPECT_EQ(page->rowItemAt(14)->representedObject()->musicName(), QStringLiteral("Été"));
    EXPECT_EQ(page->rowItemAt(14)->view()->geometry().top(), 14 * 30);
    EXPECT_EQ(page->rowItemAt(0), nullptr);
}

TEST_F(classicMusicAlbumView, screenShowsSeparatorsUnderTilesAndGreyPlaceholderRows)
{
    setImageNamedSource([](const QString& name) {
        QImage image(8, 2, QImage::Format_ARGB32);
        image.fill(name == QLatin1String("bg_content_divide") ? QColor(200, 0, 0) : QColor(0, 0, 0, 0));
        return image;
    });
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    const QImage shot = page->view()->grab().toImage();
    setImageNamedSource({});
    // A's line lies one point below its 180-point tile, across the page.
    for (const int x : {30, 300, 590})
        EXPECT_EQ(QColor(shot.pixel(x, 179)), QColor(200, 0, 0)) << x;
    // Rows alternate white and light grey; a placeholder row is background.
    EXPECT_EQ(QColor(shot.pixel(400, 3 * 30 + 15)), QColor(240, 240, 240));
    EXPECT_EQ(QColor(shot.pixel(400, 4 * 30 + 15)), QColor(255, 255, 255));
}

TEST_F(classicMusicAlbumView, shortListTakesTheScrollViewsHeightWithTilesAtTheTop)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 700});
    activateAndLoad(*page);
    EXPECT_EQ(page->documentHeight(), 700);
    EXPECT_EQ(page->tileFrames(), (QList<QRectF>{{0, 520, 200, 180}, {0, 250, 200, 270}}));
    ASSERT_NE(page->tileAt(0), nullptr);
    EXPECT_EQ(page->tileAt(0)->view()->geometry(), QRect(0, 0, 200, 180));
    EXPECT_EQ(page->tileAt(1)->view()->geometry(), QRect(0, 180, 200, 270));
}

using classicMusicAlbumNameOrder = MusicAlbumTest;

TEST_F(classicMusicAlbumNameOrder, alternatingAlbumsGiveOneRunPerSong)
{
    // Names sort without regard to case; each neighbour is of the other album.
    addAlbum(QStringLiteral("X"), {QStringLiteral("apple"), QStringLiteral("Cherry")}, QStringLiteral("Bo"));
    addAlbum(QStringLiteral("Y"), {QStringLiteral("Banana"), QStringLiteral("date")}, QStringLiteral("Bo"));
    classicgroups::save();
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    page->order(PCMusicContent::SortName);

    EXPECT_EQ(rowNames(page->rows()), (QStringList{"apple", "-", "-", "-", "-", "-", "Banana", "-", "-", "-", "-", "-",
                                                   "Cherry", "-", "-", "-", "-", "-", "date", "-", "-", "-", "-", "-"}));
    QStringList albums;
    for (const PCGroupContentPtr& album : page->albums())
        albums.append(album->groupName());
    EXPECT_EQ(albums, (QStringList{"X", "Y", "X", "Y"}));
    for (const QRectF& tile : page->tileFrames())
        EXPECT_EQ(tile.height(), 180);
    // The rows' second line follows the order.
    for (const PCMusicContentPtr& song : page->arrangedSongs())
        EXPECT_EQ(song->keywordType(), PCMusicContent::SortName);
}

TEST_F(classicMusicAlbumView, searchBuildsOnlyTheFilterListsAndCancelRestoresTheOldRuns)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    const PCMusicRunList runs = page->songContents();
    const PCGroupContentList albums = page->albumContents();
    ASSERT_EQ(runs.size(), 2);

    // Case and accents are ignored.
    page->searchMedia(QStringLiteral("ETE"));
    EXPECT_EQ(rowNames(page->rows()), (QStringList{"Été", "-", "-", "-", "-", "-"}));
    ASSERT_EQ(page->filterAlbumContents().size(), 1);
    EXPECT_EQ(page->filterAlbumContents().first()->groupName(), QStringLiteral("B"));
    EXPECT_EQ(page->filterSongContents().size(), 1);
    EXPECT_EQ(page->songContents(), runs);
    EXPECT_EQ(page->albumContents(), albums);

    EXPECT_TRUE(page->cancelSearch());
    EXPECT_TRUE(page->keyString().isEmpty());
    EXPECT_FALSE(page->searchPredicate().has_value());
    EXPECT_TRUE(page->filterSongContents().isEmpty());
    EXPECT_TRUE(page->filterAlbumContents().isEmpty());
    EXPECT_EQ(page->albums(), albums);
    EXPECT_EQ(page->rows().size(), 15);
    EXPECT_EQ(page->rows().first(), runs.first().first());
    EXPECT_EQ(page->tileFrames().size(), 2);

    // After deactivate nothing shows until a build; cancel without a
    // search set does nothing.
    page->deactivate();
    EXPECT_TRUE(page->rows().isEmpty());
    page->cancelSearch();
    EXPECT_TRUE(page->rows().isEmpty());
    page->order(PCMusicContent::SortArtistAndAlbum);
    EXPECT_EQ(page->rows().size(), 15);
}

TEST(classicMusicAlbumStatus, albumStatusRuleOverTheRunsSongs)
{
    const struct
    {
        QList<int> states;
        qint64 album;
    } cases[] = {
        {{1, 1, 1}, 1}, {{1, 0, 1}, 0}, {{1, -1}, -1}, {{-1, 0}, 0}, {{}, 1}, {{0, -2}, -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PCMusicAlbumViewController::albumStatusRule(c.states), c.album) << c.states.size();
}

TEST_F(classicMusicAlbumView, dirtyNotificationsNeverReplaceAPendingReload)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    ASSERT_EQ(page->contentType(), PCMusicAlbumViewController::ContentCurrent);
    const auto post = [](int state) {
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), state));
        QCoreApplication::processEvents();
    };
    const struct
    {
        int posted;
        int expected;
    } steps[] = {{3, 3}, {1, 1}, {3, 1}, {4, 1}};
    for (const auto& step : steps) {
        post(step.posted);
        EXPECT_TRUE(until([&] { return page->contentType() == step.expected; })) << step.posted;
    }
    // The pending reload runs on the next activation and finds a new song.
    addAlbum(QStringLiteral("B"), {QStringLiteral("b10")});
    classicgroups::save();
    activateAndLoad(*page);
    EXPECT_EQ(page->contentType(), PCMusicAlbumViewController::ContentCurrent);
    EXPECT_EQ(page->arrangedSongs().size(), 13);
}

TEST_F(classicMusicAlbumView, selectionPublishesSongRecordsAndPlaceholdersClearIt)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    const auto center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();

    page->setSelectionIndexes({6, 0, 3});
    const QVariantList records = center->selectedMedia();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).toMap().value("PC_Media_ID").toString(), QStringLiteral("Aube"));
    EXPECT_EQ(records.at(1).toMap().value("PC_Media_ID").toString(), QStringLiteral("b1"));
    EXPECT_EQ(records.at(1).toMap().value("PC_Media_Path").toString(), QStringLiteral("/music/b1.mp3"));
    EXPECT_EQ(records.at(1).toMap().value("PC_Media_Type").toInt(), 0);
    EXPECT_EQ(center->selectedMediaCount(), 2);
    EXPECT_TRUE(center->isMediaSelected());
    EXPECT_FALSE(center->isGroup());
    ASSERT_NE(page->rowItemAt(0), nullptr);
    EXPECT_TRUE(page->rowItemAt(0)->isSelected());

    page->setSelectionIndexes({3, 4});
    EXPECT_TRUE(center->selectedMedia().isEmpty());
    EXPECT_FALSE(center->isMediaSelected());
}

TEST_F(classicMusicAlbumView, clicksOnRowsSelectExtendAndToggle)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        PCMusicListViewItem* item = page->rowItemAt(row);
        ASSERT_NE(item, nullptr) << row;
        QTest::mouseClick(item->contentView(), Qt::LeftButton, modifiers, QPoint(40, 15));
    };
    const struct
    {
        int row;
        Qt::KeyboardModifiers modifiers;
        QList<int> selection;
    } steps[] = {
        {1, Qt::NoModifier, {1}},
        {7, Qt::ShiftModifier, {1, 2, 3, 4, 5, 6, 7}},
        {0, Qt::ControlModifier, {0, 1, 2, 3, 4, 5, 6, 7}},
        {2, Qt::ControlModifier, {0, 1, 3, 4, 5, 6, 7}},
        {6, Qt::NoModifier, {6}},
    };
    for (const auto& step : steps) {
        click(step.row, step.modifiers);
        EXPECT_EQ(page->selectionIndexes(), step.selection) << step.row;
    }
    EXPECT_EQ(PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMediaCount(), 1);
}

TEST_F(classicMusicAlbumView, playingMarkFollowsTheSongAndPlayCountOrderSortsAgain)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    page->order(PCMusicContent::SortPlayCount);
    PCCoreDataMgr::sharedPCCoreDataMgr()->updateMediaFileWithMediaID(QStringLiteral("b5"),
                                                                      {{QStringLiteral("mediaPlayFrequency"), 7}});
    classicgroups::save();
    auto playing = std::make_shared<PCMusicContent>();
    playing->setMusicUUID(QStringLiteral("b5"));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"), playing));
    ASSERT_TRUE(until([&] { return !page->arrangedSongs().isEmpty() && page->arrangedSongs().first()->musicUUID() == "b5"; }));
    for (const PCMusicContentPtr& row : page->rows())
        EXPECT_EQ(row->musicPlayingImageName().isEmpty(), row->musicUUID() != "b5") << row->musicUUID().toStdString();
    EXPECT_EQ(page->rows().first()->musicUUID(), QStringLiteral("b5"));

    // No song playing: no mark.
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"), PCMusicContentPtr()));
    EXPECT_TRUE(until([&] { return page->rows().first()->musicPlayingImageName().isEmpty(); }));
}

TEST_F(classicMusicAlbumView, libraryUpdatesAddRemoveAndKeepTheSearch)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);
    addAlbum(QStringLiteral("A"), {QStringLiteral("Ancre")});
    classicgroups::save();
    page->updateMedia(changes({QStringLiteral("Ancre")}), changes({QStringLiteral("b1")}), {});
    EXPECT_EQ(page->arrangedSongs().size(), 12);
    // A now has four songs; B lost b1.
    EXPECT_EQ(page->albums().at(0)->groupContensCount(), 4);
    EXPECT_EQ(page->albums().at(1)->groupContensCount(), 8);
    EXPECT_EQ(page->rows().size(), 6 + 8);

    // Changes of other media kinds are not the page's.
    QVariantList photo{QVariant::fromValue(std::make_shared<PCUpdateMedia>(QStringLiteral("b2"), 2))};
    page->updateMedia({}, photo, {});
    EXPECT_EQ(page->arrangedSongs().size(), 12);
}

TEST_F(classicMusicAlbumView, aLibraryChangeDuringTheLoadIsInTheSongsItShows)
{
    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    bool finished = false;
    QObject::connect(page.get(), &PCMusicAlbumViewController::loadFinished, [&finished] { finished = true; });
    page->activate();
    // A song imported while the page reads the library: its report comes
    // before the songs read, which may not hold it.
    addAlbum(QStringLiteral("A"), {QStringLiteral("Ancre")});
    classicgroups::save();
    page->updateMedia(changes({QStringLiteral("Ancre")}), {}, {});
    ASSERT_TRUE(until([&] { return finished && !page->isLoading(); }));
    EXPECT_EQ(page->arrangedSongs().size(), 13);
    EXPECT_EQ(page->albums().at(0)->groupContensCount(), 4);
}

TEST_F(classicMusicAlbumView, rowsLaidOutBeforeTheWindowWidenedFollowItsWidth)
{
    const auto page = makePage<PCMusicAlbumViewController>({300, 300});
    activateAndLoad(*page);
    ASSERT_NE(page->rowItemAt(0), nullptr);
    page->view()->resize(900, 300);
    QCoreApplication::processEvents();
    const int wide = page->albumScrollView()->width() - 200;
    EXPECT_GT(wide, 500);
    for (const int row : {0, 1, 2})
        EXPECT_EQ(page->rowItemAt(row)->view()->geometry(), QRect(200, row * 30, wide, 30)) << row;
}

// A library of several pages, read by readers side by side, each on its
// share of the keys: every song comes once, the content keeps each album's
// songs in the order they were added (the store's key order, which only
// the order the pages are merged in gives), and the runs follow the
// albums' order.
TEST_F(MusicAlbumTest, aLibraryOfManyPagesComesOnceInKeyOrder)
{
    constexpr int songs = 2'300;
    const QStringList albums{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
    QHash<QString, QStringList> added;
    for (int i = 0; i < songs; ++i) {
        Song song;
        // Names that sort against the key order: the content's order within
        // an album can only come from the keys.
        song.id = QStringLiteral("s%1").arg(songs - i, 5, 10, QLatin1Char('0'));
        song.album = albums.at(i % 3);
        song.track = 1;
        classicgroups::addSong(song);
        added[song.album].append(song.id);
    }
    classicgroups::save();

    const auto page = makePage<PCMusicAlbumViewController>({620, 300});
    activateAndLoad(*page);

    QHash<QString, QStringList> content;
    for (const PCMusicContentPtr& song : page->albumSongContents())
        content[song->musicAlbum()].append(song->musicName());
    EXPECT_EQ(page->albumSongContents().size(), songs);
    for (const QString& album : albums) {
        SCOPED_TRACE(album.toStdString());
        EXPECT_EQ(content.value(album), added.value(album));
    }
    ASSERT_EQ(page->albums().size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(page->albums().at(k)->groupName(), QStringList({"A", "B", "C"}).at(k));
    EXPECT_EQ(page->arrangedSongs().size(), songs);
}

} // namespace
