// The older window's answer to a page's activation: the tab turned on and
// the toolbar's mode, by the page's class; the update check's answers; the
// firmware progress that never waits for the main thread.
#include "ClassicEventsTestSupport.h"

#include "OBLError.h"
#include "PCAPPUpdateManager.h"
#include "PCDeviceViewController.h"
#include "PCFilesViewController.h"
#include "PCGalleryViewController.h"
#include "PCHomeViewController.h"
#include "PCMainTitleButton.h"
#include "PCMediaToolbarViewController.h"
#include "PCMoreViewController.h"
#include "PCMusicViewController.h"
#include "PCSettingViewController.h"

#include <thread>

using namespace classicevents;

TEST_F(AwakeClassicTest, anActivatedPageSetsItsTabAndTheToolbarMode)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<PCMediaViewController> page;
        PCMainTitleButton* tab;
        int view;
        int subView;
    };
    const Case cases[] = {
        {"home", OBLViewController::make<PCHomeViewController>(), window->homeButn(), 8, 8},
        {"gallery", OBLViewController::make<PCGalleryViewController>(), window->galleryButn(), 0, 2},
        {"music", OBLViewController::make<PCMusicViewController>(), window->musicButn(), 1, 0},
        {"files", OBLViewController::make<PCFilesViewController>(), window->filesButn(), 7, -1},
        {"settings", OBLViewController::make<PCSettingViewController>(), nullptr, 3, -1},
        {"device", OBLViewController::make<PCDeviceViewController>(), nullptr, 4, -1},
        {"more", OBLViewController::make<PCMoreViewController>(), window->moreButn(), 4, 0},
    };
    const auto toolbar = window->toolbarViewController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->mediaViewControllerActivate(c.page.get());
        EXPECT_EQ(toolbar->viewMode(), c.view);
        EXPECT_EQ(toolbar->subViewMode(), c.subView);
        for (PCMainTitleButton* tab : {window->homeButn(), window->musicButn(), window->galleryButn(),
                                       window->filesButn(), window->moreButn()})
            EXPECT_EQ(tab->controlState(), tab == c.tab ? 1 : 0);
    }
    // Another class changes nothing.
    auto other = OBLViewController::make<PCMediaViewController>();
    window->mediaViewControllerActivate(other.get());
    EXPECT_EQ(toolbar->viewMode(), 4);
    EXPECT_EQ(toolbar->subViewMode(), 0);
}

TEST_F(ClassicEventsTest, updateCheckAnswersAreSilentInTheBackground)
{
    PCAPPUpdateManager manager;
    manager.setCurrentVersion(QStringLiteral("3.1.4"));
    QString latest = text("LiveUpdate_latest_version_info");
    latest.replace(QLatin1String("%@"), QStringLiteral("Orbilo"));
    presenter->answer(latest, 1);
    presenter->answer(QStringLiteral("no route"), 1);
    const OBLError error(QStringLiteral("update"), 8, {{OBLError::localizedDescriptionKey, QStringLiteral("no route")}});
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background);
        manager.setIsBackground(background);
        window->appIsLatestVersion(&manager, QStringLiteral("3.1.4"));
        window->appUpdateError(&manager, error);
        EXPECT_EQ(requestsFor(latest), background ? 0 : 1);
        EXPECT_EQ(requestsFor(QStringLiteral("no route")), background ? 0 : 1);
    }
}

TEST_F(ClassicEventsTest, remindingLaterStartsNoUpdater)
{
    presenter->answer(QStringLiteral("PCUpdateMessageWindowController"), 0);
    window->newVersionAvaliable(nullptr, QStringLiteral("4.0.0"));
    EXPECT_EQ(requestsFor(QStringLiteral("PCUpdateMessageWindowController")), 1);
    EXPECT_FALSE(PCDeviceMgr::isOBLMonitorLaunched());
}

TEST_F(ClassicEventsTest, firmwareProgressFromAWorkerNeverWaitsForTheMainThread)
{
    // The main thread is busy joining the worker: a relay that waited for it
    // would never return.
    std::thread worker([&] {
        window->downloadProgress(QStringLiteral("SN1"), 40);
        window->flashProgress(QStringLiteral("SN1"), 60);
    });
    worker.join();
    QCoreApplication::processEvents();
    SUCCEED();
}
