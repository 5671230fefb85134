// The Music tab's Back: mode switches, the list and grid display, browse
// types and an opened album, each step and each Back checked for the page
// in front, the header, both histories and the Back stack.
#include "MusicTabTestSupport.h"

#include "PCMusicAlbumDetailViewController.h"
#include "PCMusicSheetViewController.h"

#include <functional>

using namespace musictabtest;

namespace {

class classicMusicTabBack : public MusicTabTest
{
protected:
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* expected;
    };

    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            step.act();
            settle();
            EXPECT_EQ(state(), QString::fromUtf8(step.expected)) << "after " << step.what;
        }
    }

    std::function<void()> backStep()
    {
        return [this] { back(); };
    }

    PCGroupContentPtr album(const QString& name) const
    {
        for (const PCGroupContentPtr& group : browse()->songsGroupViewController()->tileArrayController()->arrangedObjects())
            if (group->groupName() == name)
                return group;
        return {};
    }
};

TEST_F(classicMusicTabBack, modesAndTheirBackStepsKeepPageHeaderAndHistoriesInStep)
{
    page->searchField()->setText(QStringLiteral("left over"));
    run({
        {"first activation", [this] { page->activate(); },
         "15 PCMusicSongsVisualViewController | 100 01 add1 new0 | [15] | 18[18] | back0"},
        {"playlists", [this] { page->musicPlaylistMode(); },
         "14 PCMusicPlaylistsViewController | 010 - add0 new1 | [15,14] | 18[18,18] | back1"},
        {"playlists again", [this] { page->musicPlaylistMode(); },
         "14 PCMusicPlaylistsViewController | 010 - add0 new1 | [15,14] | 18[18,18] | back1"},
        {"settings", [this] { page->musicSettingMode(); },
         "22 PCMusicSettingsViewController | 001 - add0 new0 | [15,14,22] | 18[18,18] | back2"},
        {"back to playlists", backStep(),
         "14 PCMusicPlaylistsViewController | 010 - add0 new1 | [15,14] | 18[18,18] | back1"},
        {"back to the library", backStep(),
         "15 PCMusicSongsVisualViewController | 100 01 add1 new0 | [15] | 18[18] | back0"},
    });
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    EXPECT_TRUE(shown(browse()->songsVisualViewController()));
    EXPECT_FALSE(shown(page->playlistsViewController()));
    EXPECT_FALSE(shown(page->settingViewController()));
}

TEST_F(classicMusicTabBack, theListAndGridDisplayAndTheLibraryButtonGoBackAsTheyCame)
{
    // The sheet comes over the browse page without deactivating it; the
    // Back to the tiles re-activates it with status 1, which pops.
    run({
        {"first activation", [this] { page->activate(); },
         "15 PCMusicSongsVisualViewController | 100 01 add1 new0 | [15] | 18[18] | back0"},
        {"list", [this] { page->list(); },
         "15 PCMusicSheetViewController | 100 10 add1 new0 | [15] | 18[18] | back1"},
        // Library while the sheet is shown leaves the sheet and the boxes.
        {"library over the sheet", [this] { page->musicLibraryMode(); },
         "15 PCMusicSheetViewController | 100 10 add1 new0 | [15] | 18[18] | back1"},
        {"back to the tiles", backStep(),
         "15 PCMusicSongsVisualViewController | 100 01 add1 new0 | [15] | 18[] | back0"},
    });
    EXPECT_EQ(page->listChckState(), 0);
    EXPECT_TRUE(shown(browse()->songsVisualViewController()));
    EXPECT_FALSE(shown(page->libraryViewController()->songsSheetViewController()));

    // Grid from the list and back again.
    run({
        {"list", [this] { page->list(); },
         "15 PCMusicSheetViewController | 100 10 add1 new0 | [15] | 18[] | back1"},
        {"grid", [this] { page->grid(); },
         "15 PCMusicSongsVisualViewController | 100 01 add1 new0 | [15] | 18[18] | back2"},
        {"back to the list", backStep(),
         "15 PCMusicSheetViewController | 100 10 add1 new0 | [15] | 18[18] | back1"},
    });
    EXPECT_EQ(page->listChckState(), 1);
    EXPECT_TRUE(shown(page->libraryViewController()->songsSheetViewController()));
    EXPECT_FALSE(shown(browse()));
}

TEST_F(classicMusicTabBack, browseTypesAndAnOpenedAlbumGoBackOneStepAtATime)
{
    page->activate();
    settle();
    run({
        {"albums", [this] { browse()->musicGroupAction(PCMusicLibraryViewController::albumsType); },
         "15 PCGroupTileViewController | 100 01 add1 new0 | [15] | 16[18,16] | back1"},
        // The type shown again: nothing, no step.
        {"albums again", [this] { browse()->musicGroupAction(PCMusicLibraryViewController::albumsType); },
         "15 PCGroupTileViewController | 100 01 add1 new0 | [15] | 16[18,16] | back1"},
        {"open album B", [this] { browse()->groupTileViewExpand(browse()->songsGroupViewController(), album("B")); },
         "15 PCMusicAlbumDetailViewController | 100 01 add1 new0 | [15] | 16[18,16] | back2"},
        {"back to the album tiles", backStep(),
         "15 PCGroupTileViewController | 100 01 add1 new0 | [15] | 16[18,16] | back1"},
        {"artists", [this] { browse()->musicGroupAction(PCMusicLibraryViewController::artistsType); },
         "15 PCGroupTileViewController | 100 01 add1 new0 | [15] | 19[18,16,19] | back2"},
        {"back to the albums", backStep(),
         "15 PCGroupTileViewController | 100 01 add1 new0 | [15] | 16[18,16,19,16] | back1"},
        {"back to the songs", backStep(),
         "15 PCMusicSongsVisualViewController | 100 01 add1 new0 | [15] | 18[18,16,19,16,18] | back0"},
    });
    EXPECT_FALSE(shown(browse()->songsGroupViewController()));
    ASSERT_TRUE(browse()->albumDetailViewController());
    EXPECT_FALSE(shown(browse()->albumDetailViewController()));
    EXPECT_EQ(browse()->albumDetailViewController()->groupContent()->groupName(), QStringLiteral("B"));
    EXPECT_EQ(browse()->albumDetailViewController()->groupOrderType(), PCMusicLibraryViewController::sortByTrack);
}

TEST_F(classicMusicTabBack, libraryLeavesAnOpenDetailForItsListAndRestoreForTheSongs)
{
    page->activate();
    settle();
    browse()->musicGroupAction(PCMusicLibraryViewController::albumsType);
    settle();
    browse()->groupTileViewExpand(browse()->songsGroupViewController(), album("A"));
    settle();
    run({
        // The library button: the detail goes, its list comes back.
        {"library", [this] { page->musicLibraryMode(); },
         "15 PCGroupTileViewController | 100 01 add1 new0 | [15] | 16[18,16] | back2"},
        {"open album A again", [this] { browse()->groupTileViewExpand(browse()->songsGroupViewController(), album("A")); },
         "15 PCMusicAlbumDetailViewController | 100 01 add1 new0 | [15] | 16[18,16] | back3"},
        // restore from the detail: the songs, and Back reopens the detail.
        {"restore", [this] { browse()->restore(); },
         "15 PCMusicSongsVisualViewController | 100 01 add1 new0 | [15] | 18[18,16,18] | back4"},
        {"back to the album", backStep(),
         "15 PCMusicAlbumDetailViewController | 100 01 add1 new0 | [15] | 16[18,16,18] | back3"},
    });
    EXPECT_TRUE(shown(browse()->albumDetailViewController()));
    EXPECT_FALSE(shown(browse()->songsVisualViewController()));
    EXPECT_FALSE(shown(browse()->songsGroupViewController()));
    // restore from a list does nothing.
    browse()->setActivateStatus(0);
    browse()->musicGroupAction(PCMusicLibraryViewController::artistsType);
    settle();
    const int groups = navigation()->groupCount();
    browse()->restore();
    settle();
    EXPECT_EQ(navigation()->groupCount(), groups);
    EXPECT_EQ(browse()->groupType(), PCMusicLibraryViewController::artistsType);
}

TEST_F(classicMusicTabBack, leavingAndComingBackThroughTheWindowPopsWhatWasPushed)
{
    page->activate();
    settle();
    page->musicPlaylistMode();
    settle();
    // The window shows another tab: the page leaves by the user's choice.
    page->deactivate();
    EXPECT_EQ(joined(page->lastSelectGroupArray()), QStringLiteral("15,14,14"));
    // The Music tab again: the last mode comes back.
    page->restoreView();
    page->setActivateStatus(0);
    page->activate();
    settle();
    EXPECT_EQ(state(), QStringLiteral("14 PCMusicPlaylistsViewController | 010 - add0 new1 | [15,14,15] | 18[18,18,18] | back1"));
    // The window's Back leaves the page again with status 1: the top goes.
    page->updateBackState(1);
    page->deactivate();
    EXPECT_EQ(joined(page->lastSelectGroupArray()), QStringLiteral("15,14"));
    // And Back returns to it: the top becomes the mode.
    page->activate();
    settle();
    EXPECT_EQ(page->lastSelectedMusicType(), PCMusicViewController::playlistsMode);
    EXPECT_EQ(joined(page->lastSelectGroupArray()), QStringLiteral("15"));
}

} // namespace
