// The artist album page on a small real library: only the artist's songs,
// runs built when ordered, into the page's own lists, albums of type 21;
// a search and its cancel on those lists; library updates of other artists
// left out.
#include "MusicAlbumTestSupport.h"

#include "PCMusicArtistAlbumViewController.h"

using namespace musicalbumtest;

namespace {

class classicArtistAlbumView : public MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        addAlbum(QStringLiteral("P"), {"p1", "p2", "p3", "Pàx"});
        addAlbum(QStringLiteral("Q"), {"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8"});
        addAlbum(QStringLiteral("R"), {"other"}, QStringLiteral("Someone"));
        classicgroups::save();
        artist = std::make_shared<PCGroupContent>();
        artist->setGroupType(PCGroupContent::TypeArtist);
        artist->setGroupName(QStringLiteral("Ann"));
        artist->setGroupArtist(QStringLiteral("Ann"));
        page = makePage<PCMusicArtistAlbumViewController>({620, 300});
        page->setGroupContent(artist);
    }

    PCGroupContentPtr artist;
    std::shared_ptr<PCMusicArtistAlbumViewController> page;
};

TEST_F(classicArtistAlbumView, twoAlbumsOfFourAndEightGiveRunsOfSixAndEight)
{
    page->activate();
    // Loading alone builds nothing.
    EXPECT_EQ(page->arrangedSongs().size(), 12);
    EXPECT_TRUE(page->rows().isEmpty());

    page->order(PCMusicContent::SortArtistAndAlbum);
    ASSERT_EQ(page->artistSongContents().size(), 2);
    EXPECT_EQ(page->artistSongContents().at(0).size(), 6);
    EXPECT_EQ(page->artistSongContents().at(1).size(), 8);
    EXPECT_EQ(page->rows().size(), 14);
    ASSERT_EQ(page->albums().size(), 2);
    for (const PCGroupContentPtr& album : page->albums())
        EXPECT_EQ(album->groupType(), PCGroupContent::TypeArtistAlbum);
    EXPECT_EQ(page->artistAlbumContents(), page->albums());
    // The album page's own lists stay empty.
    EXPECT_TRUE(page->songContents().isEmpty());
    EXPECT_TRUE(page->albumContents().isEmpty());
    EXPECT_EQ(page->tileFrames(), (QList<QRectF>{{0, 240, 200, 180}, {0, 0, 200, 240}}));
    ASSERT_NE(page->tileAt(1), nullptr);
    EXPECT_EQ(page->tileAt(1)->view()->geometry(), QRect(0, 180, 200, 240));
}

TEST_F(classicArtistAlbumView, searchBuildsIntoTheArtistFilterListsAndCancelShowsTheRunsAgain)
{
    page->activate();
    page->order(PCMusicContent::SortArtistAndAlbum);
    const PCGroupContentList albums = page->albums();

    page->searchMedia(QStringLiteral("PAX"));
    EXPECT_EQ(rowNames(page->rows()), (QStringList{"Pàx", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(page->filterArtistAlbumContents().size(), 1);
    EXPECT_EQ(page->filterArtistSongContents().size(), 1);
    EXPECT_EQ(page->artistAlbumContents(), albums);
    EXPECT_TRUE(page->filterSongContents().isEmpty());

    page->cancelSearch();
    EXPECT_EQ(page->albums(), albums);
    EXPECT_EQ(page->rows().size(), 14);
    EXPECT_TRUE(page->filterArtistSongContents().isEmpty());
}

TEST_F(classicArtistAlbumView, activateWithASearchTextLoadsOnlyTheMatchingSongs)
{
    page->setKeyString(QStringLiteral("Q"));
    page->activate();
    EXPECT_EQ(page->artistAlbumSongContents().size(), 8);
    EXPECT_TRUE(page->rows().isEmpty());
    page->loadAlbumContents_new();
    // With the text set, the build goes to the filter lists.
    EXPECT_EQ(page->filterArtistSongContents().size(), 1);
    EXPECT_EQ(page->rows().size(), 8);
}

TEST_F(classicArtistAlbumView, librarySongsOfAnotherArtistAreNotShown)
{
    page->activate();
    page->order(PCMusicContent::SortArtistAndAlbum);
    addAlbum(QStringLiteral("Q"), {"elsewhere"}, QStringLiteral("Someone"));
    addAlbum(QStringLiteral("Q"), {"q9"});
    classicgroups::save();
    const int state = page->contentType();
    page->updateMedia(changes({QStringLiteral("elsewhere"), QStringLiteral("q9")}), {}, {});
    QStringList names;
    for (const PCMusicContentPtr& song : page->arrangedSongs())
        names.append(song->musicName());
    EXPECT_TRUE(names.contains("q9"));
    EXPECT_FALSE(names.contains("elsewhere"));
    EXPECT_EQ(page->rows().size(), 6 + 9);
    EXPECT_EQ(page->contentType(), state);
}

TEST_F(classicArtistAlbumView, deactivateClearsTheSearchFilterAndTheShownRuns)
{
    page->activate();
    page->searchMedia(QStringLiteral("q1"));
    ASSERT_TRUE(page->searchPredicate().has_value());
    page->deactivate();
    EXPECT_FALSE(page->searchPredicate().has_value());
    EXPECT_TRUE(page->rows().isEmpty());
    EXPECT_EQ(page->shownTileCount(), 0);
}

} // namespace
