// The library mode's switcher between the browse tiles and the song sheet:
// the list mode chosen before the first activation, the placeholder of an
// empty library staying on top of a page made later, the grid mode showing
// the songs or the group tiles by the browse type, Back between the modes
// and the activations it passes on.
#include "MusicPlaylistsTestSupport.h"

#include "PCMediaEmptyLibraryViewController.h"

using namespace playliststest;

namespace {

// What the switcher passes on of its pages' activations.
class RecordingDelegate : public PCMediaViewControllerDelegate
{
public:
    void mediaViewControllerActivate(PCMediaViewController* page) override { activated.append(classOf(page)); }
    void mediaViewControllerDeactivate(PCMediaViewController* page) override { deactivated.append(classOf(page)); }
    QStringList activated;
    QStringList deactivated;
};

class classicMusicDisplaySwitcher : public musicalbumtest::MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        navigation()->removeAllActions();
    }
    void TearDown() override
    {
        display.reset();
        settle();
        navigation()->removeAllActions();
        MusicAlbumTest::TearDown();
    }

    void withSongs()
    {
        musicalbumtest::addAlbum(QStringLiteral("A"), musicalbumtest::kAlbumA);
        musicalbumtest::addAlbum(QStringLiteral("B"), musicalbumtest::kAlbumB, QStringLiteral("Bea"));
        classicgroups::save();
    }

    void makeDisplay()
    {
        display = OBLViewController::make<PCMusicLibraryDisplayViewController>();
        display->setMediaViewDelegate(&recorder);
        display->view()->resize(900, 500);
        display->view()->show();
    }

    void settle()
    {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
            clock->advance(std::chrono::milliseconds(11));
        }
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }

    void back()
    {
        display->updateBackState(1);
        ASSERT_TRUE(navigation()->canUndo());
        navigation()->undo();
        settle();
        display->updateBackState(0);
    }

    static bool shown(PCMediaViewController* child)
    {
        return child && child->isViewLoaded() && !child->view()->isHidden();
    }
    static std::shared_ptr<PCNavigationCenter> navigation() { return PCNavigationCenter::sharedPCNavigationCenter(); }

    // "mode front | grid sheet placeholder (1 shown, 0 hidden, - none)".
    QString state() const
    {
        auto flag = [](PCMediaViewController* child) {
            return child ? QString::number(shown(child) ? 1 : 0) : QStringLiteral("-");
        };
        return QStringLiteral("%1 %2 | %3%4%5")
            .arg(display->lastMusicLibraryViewSelectGroupType())
            .arg(classOf(display->activeViewController()), flag(display->songsLibraryViewController()),
                 flag(display->songsSheetViewController()), flag(display->noMusicViewController()));
    }

    // Where a child's view lies among the switcher's children, bottom first.
    int stackIndex(PCMediaViewController* child) const
    {
        return int(display->view()->children().indexOf(child->view()));
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    RecordingDelegate recorder;
    std::shared_ptr<PCMusicLibraryDisplayViewController> display;
};

TEST_F(classicMusicDisplaySwitcher, listModeChosenBeforeTheFirstActivationIsTheStepBackFromTheGrid)
{
    withSongs();
    makeDisplay();
    display->swithDisplayMode(PCMusicLibraryDisplayViewController::sheetMode);
    settle();
    ASSERT_TRUE(display->songsSheetViewController());
    navigation()->removeAllActions();

    display->activate();
    settle();
    EXPECT_EQ(state(), QStringLiteral("1 PCMusicLibraryViewController | 100"));
    EXPECT_TRUE(display->acceptDrop());
    EXPECT_TRUE(recorder.activated.contains(QStringLiteral("PCMusicLibraryViewController")));
    ASSERT_EQ(navigation()->groupCount(), 1);

    back();
    EXPECT_EQ(state(), QStringLiteral("0 PCMusicSheetViewController | 010"));
    EXPECT_EQ(recorder.activated.last(), QStringLiteral("PCMusicSheetViewController"));
}

TEST_F(classicMusicDisplaySwitcher, eachSwitchIsOneBackStepAndTheGridShowsWhatItsBrowseTypeShows)
{
    withSongs();
    makeDisplay();
    display->activate();
    settle();
    PCMusicLibraryViewController* grid = display->songsLibraryViewController();
    ASSERT_TRUE(grid);
    const struct
    {
        qint64 browseType;
        bool songsShown;
    } cases[] = {{PCMusicLibraryViewController::songsType, true}, {PCMusicLibraryViewController::albumsType, false}};
    for (const auto& c : cases) {
        grid->musicGroupAction(c.browseType);
        settle();
        navigation()->removeAllActions();
        display->swithDisplayMode(PCMusicLibraryDisplayViewController::sheetMode);
        settle();
        EXPECT_EQ(state(), QStringLiteral("0 PCMusicSheetViewController | 010")) << c.browseType;
        display->swithDisplayMode(PCMusicLibraryDisplayViewController::tileMode);
        settle();
        EXPECT_EQ(state(), QStringLiteral("1 PCMusicLibraryViewController | 100")) << c.browseType;
        EXPECT_EQ(shown(grid->songsVisualViewController()), c.songsShown) << c.browseType;
        EXPECT_EQ(shown(grid->songsGroupViewController()), !c.songsShown) << c.browseType;
        EXPECT_EQ(navigation()->groupCount(), 2) << c.browseType;

        // Back returns through the list mode to where the grid was.
        back();
        EXPECT_EQ(state(), QStringLiteral("0 PCMusicSheetViewController | 010")) << c.browseType;
        back();
        EXPECT_EQ(state(), QStringLiteral("1 PCMusicLibraryViewController | 100")) << c.browseType;
    }
    // A mode the switcher does not know changes no page.
    display->swithDisplayMode(7);
    settle();
    EXPECT_EQ(classOf(display->activeViewController()), QStringLiteral("PCMusicLibraryViewController"));
}

TEST_F(classicMusicDisplaySwitcher, anEmptyLibrarysPlaceholderStaysOnTopOfAPageMadeAfterIt)
{
    makeDisplay();
    display->activate();
    settle();
    PCMediaEmptyLibraryViewController* placeholder = display->noMusicViewController();
    ASSERT_TRUE(placeholder && placeholder->isActive());
    EXPECT_EQ(state(), QStringLiteral("1 PCMusicLibraryViewController | 0-1"));

    display->swithDisplayMode(PCMusicLibraryDisplayViewController::sheetMode);
    settle();
    ASSERT_TRUE(display->songsSheetViewController());
    EXPECT_EQ(state(), QStringLiteral("0 PCMusicSheetViewController | 001"));
    EXPECT_TRUE(placeholder->isActive());
    EXPECT_LT(stackIndex(display->songsSheetViewController()), stackIndex(placeholder));

    // The first songs take the placeholder away and show the page under it.
    withSongs();
    display->updateMedia(musicalbumtest::changes(musicalbumtest::kAlbumA), {}, {});
    EXPECT_FALSE(placeholder->isActive());
    EXPECT_EQ(state(), QStringLiteral("0 PCMusicSheetViewController | 010"));
}

} // namespace
