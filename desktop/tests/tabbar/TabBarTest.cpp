// The strip across the top offscreen: the tabs and Back against the real
// view-path manager, the Files area's refusal, the music cache's clearing,
// the tab widths by language.
#include "TabBarTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLControlsTestKit.h"
#include "OBLNotification.h"
#include "OBLUserDefaults.h"
#include "PCHoverButton.h"
#include "PCMainTitleButton.h"

using namespace tabbartest;

namespace {

const QString kHome = QStringLiteral("QVVP_L0,1,nil");
const QString kMusicLibrary = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,NAVI_NODEID_MUSIC_MAC");
const QString kPhoneMusic = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,2,nil");
const QString kGalleryLibrary = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,NAVI_NODEID_GALLERY_MAC");
const QString kFiles = QStringLiteral("QVVP_L0,8,nil");

QList<int> tabStates(const QVMainTabBarViewController& tabBar)
{
    return {tabBar.homeButn()->controlState(), tabBar.musicButn()->controlState(),
            tabBar.galleryButn()->controlState(), tabBar.filesButn()->controlState()};
}

} // namespace

TEST_F(TabBarTest, filesWithoutAUsablePhoneIsRefusedAndThePathGoesToTheMusicLibrary)
{
    struct Case
    {
        const char* name;
        int phone; // -1 none, 0 listed but not usable, 1 usable
        QString musicCategory;
        bool shown;
        QString after;
    };
    const Case cases[] = {
        {"no phone", -1, {}, false, QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil")},
        {"phone not usable, saved category", 0, QStringLiteral("3"), false,
         QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,3")},
        {"usable phone", 1, {}, true, kFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        if (c.phone >= 0)
            connectPhone(c.phone == 1);
        paths()->setCategoryForMusic(c.musicCategory);
        paths()->initCurrentViewPath(kFiles);
        EXPECT_EQ(tabBar->setViewPath(), c.shown);
        EXPECT_EQ(settledPath(c.after), c.after);
        EXPECT_TRUE(paths()->undoVPAry().isEmpty()) << "a correction is not recorded for undo";
    }
}

TEST_F(TabBarTest, aRefusedFilesPathDuringUndoIsNotCorrectedSoUndoGoesFurtherBack)
{
    paths()->initCurrentViewPath(kHome);
    ASSERT_TRUE(paths()->resetCurrentViewPath(kFiles, true));
    ASSERT_TRUE(paths()->resetCurrentViewPath(kGalleryLibrary, true));
    root->applied.clear();

    tabBar->back();
    EXPECT_EQ(paths()->currentViewPath(), kHome);
    EXPECT_EQ(root->applied, QStringList({kFiles, kHome}));
    // Nothing was queued to put the music library in place afterwards.
    OBLMainThread::runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(paths()->currentViewPath(), kHome);
}

TEST_F(TabBarTest, tabPressesSetTheirPathsAndClearTheMusicCacheOnlyWhenLeavingElsewhere)
{
    struct Case
    {
        const char* name;
        QString from;
        void (QVMainTabBarViewController::*press)();
        QString to;
        bool cleared;
        QList<int> states;
    };
    const QString filesFolder = QStringLiteral("QVVP_L0,8,nil,QVVP_L1,1,nil,QVVP_L2,1,DCIM");
    const QString filesSettings = QStringLiteral("QVVP_L0,8,nil,QVVP_L1,16,nil");
    const Case cases[] = {
        {"music in the music library", kMusicLibrary, &QVMainTabBarViewController::music, kMusicLibrary, false,
         {0, 1, 0, 0}},
        {"music from the phone's music", kPhoneMusic, &QVMainTabBarViewController::music, kMusicLibrary, false,
         {0, 1, 0, 0}},
        {"gallery from the music library", kMusicLibrary, &QVMainTabBarViewController::gallery, kGalleryLibrary,
         false, {0, 0, 1, 0}},
        {"gallery from the phone's music", kPhoneMusic, &QVMainTabBarViewController::gallery, kGalleryLibrary, true,
         {0, 0, 1, 0}},
        {"gallery in the gallery", kGalleryLibrary, &QVMainTabBarViewController::gallery, kGalleryLibrary, false,
         {0, 0, 1, 0}},
        {"home from the gallery", kGalleryLibrary, &QVMainTabBarViewController::home, kHome, true, {1, 0, 0, 0}},
        {"home in home", kHome, &QVMainTabBarViewController::home, kHome, false, {1, 0, 0, 0}},
        {"files in a folder", filesFolder, &QVMainTabBarViewController::files, kFiles, true, {0, 0, 0, 1}},
        {"files in its settings", filesSettings, &QVMainTabBarViewController::files, kFiles, true, {0, 0, 0, 1}},
        {"files at its root", kFiles, &QVMainTabBarViewController::files, kFiles, false, {0, 0, 0, 1}},
    };
    connectPhone(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showPath(c.from);
        tabBar->cleared = 0;
        (tabBar.get()->*c.press)();
        EXPECT_EQ(tabBar->cleared, int(c.cleared)) << "the path tested is the one being left";
        EXPECT_EQ(settledPath(c.to), c.to);
        until([&] { return tabStates(*tabBar) == c.states; });
        EXPECT_EQ(tabStates(*tabBar), c.states);
    }
}

TEST_F(TabBarTest, galleryCarriesTheSavedCategoryAndGrouping)
{
    paths()->setCategoryForGallery(QStringLiteral("1"));
    paths()->setGroupByForGallery(QStringLiteral("2"));
    showPath(kHome);
    tabBar->gallery();
    const QString expected = kGalleryLibrary + QStringLiteral(",QVVP_L2,64,1,256,2");
    EXPECT_EQ(settledPath(expected), expected);
    EXPECT_EQ(paths()->undoVPAry(), QStringList{kHome});
}

TEST_F(TabBarTest, backClearsTheMusicCacheUnlessLeavingMusicAndFollowsTheUndoList)
{
    PCHoverButton* back = tabBar->backButn();
    showPath(kHome);
    EXPECT_FALSE(back->isEnabled()) << "nothing to go back to";

    tabBar->music();
    settledPath(kMusicLibrary);
    EXPECT_TRUE(until([&] { return back->isEnabled(); })) << "marked for undo";
    tabBar->gallery();
    settledPath(kGalleryLibrary);

    // Back from the gallery clears; the button waits 0.1 s after the undo.
    tabBar->cleared = 0;
    tabBar->back();
    EXPECT_EQ(tabBar->cleared, 1);
    EXPECT_EQ(paths()->currentViewPath(), kMusicLibrary);
    until([&] { return !back->isEnabled(); });
    clock->advance(std::chrono::milliseconds(99));
    EXPECT_FALSE(back->isEnabled());
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(until([&] { return back->isEnabled(); }));

    // Back from the music library keeps it; the list is empty afterwards.
    tabBar->cleared = 0;
    tabBar->back();
    EXPECT_EQ(tabBar->cleared, 0);
    EXPECT_EQ(paths()->currentViewPath(), kHome);
    clock->advance(std::chrono::milliseconds(100));
    OBLMainThread::runPending();
    EXPECT_FALSE(back->isEnabled());
}

TEST_F(TabBarTest, filesTabFollowsThePhoneAndAVanishingPhoneTakesTheStripOutOfFiles)
{
    EXPECT_FALSE(tabBar->filesButn()->isEnabled());
    const Phone phone = connectPhone(true);
    tabBar->notifyDeviceMounted(OBLNotification(QStringLiteral("mounted")));
    EXPECT_TRUE(tabBar->filesButn()->isEnabled());
    showPath(kFiles);

    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    tabBar->notifyDeviceVanished(OBLNotification(QStringLiteral("vanished")));
    EXPECT_FALSE(tabBar->filesButn()->isEnabled());
    const QString library = QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil");
    EXPECT_EQ(settledPath(library), library);
}

TEST_F(TabBarTest, refreshNotificationsClearTheCacheOnlyWithAnArgument)
{
    showPath(kGalleryLibrary);
    tabBar->notifyMusicRefreshed(OBLNotification(QStringLiteral("refreshed")));
    EXPECT_EQ(tabBar->cleared, 0);
    tabBar->notifyMusicRefreshed(OBLNotification::make(QStringLiteral("refreshed"), QStringLiteral("library")));
    tabBar->notifyCreatedPlaylist(OBLNotification::make(QStringLiteral("created"), QStringLiteral("P-1")));
    EXPECT_EQ(tabBar->cleared, 2);
}

TEST_F(TabBarTest, tabWidthsFollowTheLanguage)
{
    // Every character 25 wide: "Home" fits 134 exactly, the five- and
    // seven-letter titles need more.
    const OBLFixedTextMeasure measure(25);
    struct Case
    {
        const char* language;
        QList<int> widths;
    };
    const Case cases[] = {
        {"en", {140, 140, 140, 140}},
        {"ru", {140, 165, 215, 165}},
        {"ja", {140, 140, 215, 140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        OBLUserDefaults::setObject(QStringLiteral("AppleLanguages"), QStringList{QString::fromLatin1(c.language)});
        // The titles are set in each language's words; here the English ones
        // serve, measured the same.
        tabBar->layoutMoudle();
        const QList<PCMainTitleButton*> tabs = {tabBar->homeButn(), tabBar->musicButn(), tabBar->galleryButn(),
                                                tabBar->filesButn()};
        QList<int> widths;
        for (PCMainTitleButton* tab : tabs)
            widths.append(tab->width());
        EXPECT_EQ(widths, c.widths);
        for (int i = 1; i < tabs.size(); ++i)
            EXPECT_EQ(tabs[i]->x(), tabs[i - 1]->x() + tabs[i - 1]->width() + 4);
    }
}

TEST(desktopTabBarStrip, theStripDrawsItsHeaderArtworkBackDisabledAndSettingsAtTheRightEdge)
{
    OBLFlatArtwork artwork;
    const auto tabBar = OBLViewController::make<QVMainTabBarViewController>();
    QWidget* strip = tabBar->view();
    strip->resize(1100, 64);
    struct Case
    {
        QPoint at;
        const char* image;
    };
    const Case cases[] = {{{600, 3}, "OBL_headerBG"}, {{27, 32}, "back_disable"}, {{1073, 32}, "setting_normal"}};
    for (const Case& c : cases)
        EXPECT_EQ(probe(*strip, c.at).rgb(), OBLFlatArtwork::colourOf(QString::fromLatin1(c.image)).rgb()) << c.image;
    EXPECT_FALSE(tabBar->backButn()->isEnabled());
    EXPECT_FALSE(tabBar->filesButn()->isEnabled()) << "no phone yet";
}
