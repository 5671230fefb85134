// The library mode on an empty library: the placeholder covers it, with
// the page under it hidden, until a song arrives; its import button asks
// for the music settings.
#include "MusicTabTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCMediaEmptyLibraryViewController.h"

using namespace musictabtest;

namespace {

class classicMusicTabEmptyLibrary : public musicalbumtest::MusicAlbumTest
{
protected:
    void SetUp() override
    {
        MusicAlbumTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        OBLSingleton<OBLClock>::replace(clock);
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        display = OBLViewController::make<PCMusicLibraryDisplayViewController>();
        display->view()->resize(900, 500);
    }
    void TearDown() override
    {
        display.reset();
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        MusicAlbumTest::TearDown();
    }

    static bool shown(PCMediaViewController* child)
    {
        return child && child->isViewLoaded() && !child->view()->isHidden();
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock = std::make_shared<OBLManualClock>();
    std::shared_ptr<PCMusicLibraryDisplayViewController> display;
};

TEST_F(classicMusicTabEmptyLibrary, thePlaceholderCoversTheLibraryUntilASongArrives)
{
    display->activate();
    PCMediaEmptyLibraryViewController* placeholder = display->noMusicViewController();
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isActive());
    EXPECT_TRUE(shown(placeholder));
    ASSERT_TRUE(display->songsLibraryViewController());
    EXPECT_EQ(display->activeViewController(), display->songsLibraryViewController());
    EXPECT_FALSE(shown(display->songsLibraryViewController()));

    int asked = 0;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto id = center->addObserver(QString::fromLatin1(PC_NOTIFICATIONENTERMUSICSETTINGS),
                                        [&](const OBLNotification&) { ++asked; });
    display->importSetting();
    EXPECT_EQ(asked, 1);
    center->removeObserver(id);

    musicalbumtest::addAlbum(QStringLiteral("A"), kAlbumA);
    classicgroups::save();
    display->updateMedia(musicalbumtest::changes(kAlbumA), {}, {});
    EXPECT_FALSE(placeholder->isActive());
    EXPECT_FALSE(placeholder->isViewLoaded() && placeholder->view()->parentWidget() == display->view());
    EXPECT_TRUE(shown(display->songsLibraryViewController()));
}

} // namespace
