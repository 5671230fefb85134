// The application menu and the main window's title bar offscreen: the twelve
// localised titles, the dark grey bar and its buttons, help through the
// presenter, About as a tap-to-close window of the registry.
#include "HubrixAppDelegate.h"
#include "OBLDialogPresenter.h"
#include "OBLSingleton.h"
#include "OBLScriptedPresenter.h"
#include "PCWindowTitleBar.h"
#include "QVBaseWindowController.h"
#include "QVOBLAboutViewController.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "OBLBundle.h"

#include <gtest/gtest.h>

TEST(desktopAppMenu, twelveLocalisedTitles)
{
    HubrixAppDelegate delegate;
    delegate.updateSystemMenu();
    const auto& menu = delegate.menuOutlets();
    const QStringList titles = {
        menu.aboutMenuItem->text(), menu.hideMenuItem->text(),   menu.hideAllMenuItem->text(),
        menu.showMenuItem->text(),  menu.quitMenuItem->text(),   menu.editMenu->title(),
        menu.cutMenuItem->text(),   menu.copyMenuItem->text(),   menu.pasteMenuItem->text(),
        menu.selectAllMenuItem->text(), menu.helpMenu->title(), menu.helpMenuItem->text(),
    };
    EXPECT_EQ(titles, (QStringList{"About Orbilo", "Hide Orbilo", "Hide Others", "Show All", "Quit Orbilo", "Edit",
                                   "Cut", "Copy", "Paste", "Select All", "Help", "Orbilo Help"}));
}

TEST(desktopAppMenu, titleBarIsDarkGreyWithItsFourButtons)
{
    HubrixAppDelegate delegate;
    delegate.setupTitleBar();
    PCWindowTitleBar* bar = delegate.titleBar();
    bar->resize(400, bar->titleBarHeight());
    EXPECT_EQ(bar->height(), 22);
    const QImage image = bar->grab().toImage();
    for (const QPoint probe : {QPoint(100, 2), QPoint(300, 19), QPoint(200, 11)})
        EXPECT_EQ(image.pixelColor(probe), QColor(40, 40, 40)) << probe.x() << "," << probe.y();
    struct Button
    {
        PCTitleBarButton* button;
        QSize size;
        QString active;
    };
    const Button buttons[] = {
        {bar->closeButton(), {16, 16}, "close-active-color.tiff"},
        {bar->minimizeButton(), {16, 16}, "minimize-active-color.tiff"},
        {bar->zoomButton(), {16, 16}, "zoom-active-color.tiff"},
        {bar->fullScreenButton(), {14, 14}, "full-inactive-disabled-color"},
    };
    for (const Button& b : buttons) {
        ASSERT_NE(b.button, nullptr);
        EXPECT_EQ(b.button->size(), b.size);
        EXPECT_EQ(b.button->images().active, b.active);
    }
    EXPECT_EQ(bar->closeButton()->x(), 13);
}

TEST(desktopAppMenu, helpAsksThePresenterToOpenItsPage)
{
    auto presenter = OBLScriptedPresenter::install();
    // The test program's folder holds no help: the page asked for is named
    // in the box that says it is missing.
    presenter->answer(QStringLiteral("Help_Page_Missing_Body"), 1);
    HubrixAppDelegate delegate;
    delegate.help();
    const auto requests = presenter->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, QStringLiteral("Help_Page_Missing_Body"));
    EXPECT_TRUE(requests[0].text.contains(OBLBundle::mainBundle().bundlePath() + QStringLiteral("/Help/default.html")))
        << requests[0].text.toStdString();
}

TEST(desktopAppMenu, aboutRunsThroughTheRegistry)
{
    OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
    HubrixAppDelegate delegate;
    delegate.setOpenWindows();
    delegate.updateSystemMenu();
    std::size_t registered = 0;
    bool isAbout = false;
    bool tapToClose = false;
    // Inside About's run the registry holds it, and closing it by its key ends the run.
    QTimer::singleShot(0, [&] {
        const auto windows = delegate.openWindows();
        registered = windows.size();
        if (registered != 1)
            return;
        isAbout = std::dynamic_pointer_cast<QVOBLAboutViewController>(windows.front()->modalVC()) != nullptr;
        tapToClose = windows.front()->supportTapToClose();
        delegate.closeWindowControllerWithUUID(windows.front()->uuid());
    });
    delegate.menuOutlets().aboutMenuItem->trigger();
    ASSERT_EQ(registered, 1u);
    EXPECT_TRUE(isAbout);
    EXPECT_TRUE(tapToClose);
    EXPECT_TRUE(delegate.openWindows().empty());
}
