// A sync in the older window as a new user starts it, through
// scripts/run --classic in a home of the test's own: while it runs the
// phone's name gives way to the sync's percentage, and once it has ended
// the name is drawn again where it stood, in the title strip and beside the
// Sync button. Synthetic input by xdotool, the names read as drawn, one
// screenshot kept, the job's longest main-thread stall printed.
#include "JourneySupport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>

// A namespace of its own: the journeys are compiled together.
namespace syncnamejourney {

using namespace journey;

// The title strip's name at its right, beside the phone's picture; the
// toolbar's name left of the Sync button.
const QRect kTitleName(kWindow.left() + 930, kWindow.top() + 60, 120, 25);
const QRect kToolbarName(kWindow.left() + 860, kWindow.top() + 110, 210, 40);
const QString kPhoneName = QStringLiteral("Zelto Z5");

class ClassicSyncNameJourney : public JourneyFixture
{
};

TEST_F(ClassicSyncNameJourney, thePhonesNameComesBackInTheOlderWindowWhenItsSyncEnds)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (CTest starts it on one)";
    {
        Script run(journeyEnvironment());
        ASSERT_TRUE(run.start({"--no-build", "--classic", "--socket", socketName("jcsyncname")}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 180000)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow:enterNewDeviceSetting", 180000)) << run.tail();
        ASSERT_NO_FATAL_FAILURE(saveOnTheNewPhonePage(run));

        // The name where a user reads it, before the sync.
        bool shown = false;
        std::optional<QRect> titleBefore;
        std::optional<QRect> toolbarBefore;
        QImage screen = waitForScreen(
            [&](const QImage& image) {
                titleBefore = findTextOnScreen(image, kTitleName, kPhoneName);
                toolbarBefore = findTextOnScreen(image, kToolbarName, kPhoneName);
                return titleBefore && toolbarBefore;
            },
            60000, &shown);
        EXPECT_TRUE(screen.save(shotPath("classic-sync-name-before")));
        ASSERT_TRUE(titleBefore && toolbarBefore) << "the phone's name is not drawn; kept in "
                                                  << shotPath("classic-sync-name-before").toStdString();

        Job job(QStringLiteral("classic-sync-name"), stallLog());
        ASSERT_GE(syncInTheOlderWindow(run), 0) << "no sync began and ended\n" << run.tail();

        // Both places draw the name again where it stood, and no percentage.
        std::optional<QRect> titleAfter;
        std::optional<QRect> toolbarAfter;
        screen = waitForScreen(
            [&](const QImage& image) {
                titleAfter = findTextOnScreen(image, kTitleName, kPhoneName);
                toolbarAfter = findTextOnScreen(image, kToolbarName, kPhoneName);
                return titleAfter == titleBefore && toolbarAfter == toolbarBefore;
            },
            60000, &shown);
        job.keep(screen);
        EXPECT_TRUE(shown) << "the phone's name did not come back; kept in " << job.screenshotPath().toStdString();
        EXPECT_FALSE(findTextOnScreen(screen, kToolbarName, QStringLiteral("Syncing")).has_value());
        job.finish();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(120000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The Home page's Summary and Settings tabs; the Settings tab's category
// rows and the Summary's details, below the tabs.
const QPoint kSummaryTab(kWindow.left() + 62, kWindow.top() + 178);
const QPoint kSettingsTab(kWindow.left() + 387, kWindow.top() + 178);
const QRect kBelowTabs(kWindow.left(), kWindow.top() + 205, 1100, 500);
// The contacts row's box, the first row's; the bookmarks row's, the third.
const QPoint kContactsBox(kWindow.left() + 26, kWindow.top() + 328);
const QPoint kBookmarksBox(kWindow.left() + 26, kWindow.top() + 424);

// A ticked box has its mark inside, where an empty one is white.
bool ticked(const QImage& image, QPoint box)
{
    int marked = 0;
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x)
            marked += qGray(image.pixel(box + QPoint(x, y))) < 160;
    return marked > 3;
}
const QRect kContactsRow(kWindow.left() + 10, kWindow.top() + 315, 1080, 26);

// The older window after a sync: the Settings tab's rows (the bookmarks
// one, without a browser on this computer, saying so and taking no tick),
// open while the sync ran, show its time when it ends; the Summary opened afterwards shows
// it as the last sync, not "Never synchronised".
TEST_F(ClassicSyncNameJourney, theSummaryAndTheSettingsRowsShowTheSyncJustDone)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (CTest starts it on one)";
    {
        Script run(journeyEnvironment());
        ASSERT_TRUE(run.start({"--no-build", "--classic", "--socket", socketName("jclastsync")}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 180000)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow:enterNewDeviceSetting", 180000)) << run.tail();
        ASSERT_NO_FATAL_FAILURE(saveOnTheNewPhonePage(run));

        bool shown = false;
        const qsizetype opened = run.outputSize();
        ASSERT_TRUE(clickAt(kSettingsTab));
        ASSERT_GE(waitForAfter(run, "PCSyncSettingsViewController:updateDeviceMediaInfoFinish", opened, 60000), 0)
            << run.tail();
        QImage screen = waitForScreen(
            [](const QImage& image) { return screenShowsText(image, kBelowTabs, QStringLiteral("Never synchronised")); },
            60000, &shown);
        ASSERT_TRUE(shown) << "the rows show no sync state before the sync";
        // No browser on this computer: the bookmarks row says so, and a
        // click on its box ticks nothing (the contacts, clicked after it,
        // are ticked, so that the sync stamps their row).
        EXPECT_TRUE(screenShowsText(screen, kBelowTabs, QStringLiteral("no browser on this computer")));
        ASSERT_TRUE(clickAt(kBookmarksBox));
        ASSERT_TRUE(clickAt(kContactsBox));
        screen = waitForScreen([](const QImage& image) { return ticked(image, kContactsBox); }, 30000, &shown);
        ASSERT_TRUE(shown) << "the contacts row's box is not ticked";
        EXPECT_FALSE(ticked(screen, kBookmarksBox)) << "the bookmarks row took a tick without a browser";

        Job job(QStringLiteral("classic-last-sync"), stallLog());
        const QString dayBefore = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        ASSERT_GE(syncInTheOlderWindow(run), 0) << "no sync began and ended\n" << run.tail();
        const QStringList days{dayBefore, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
        const auto showsTheSyncIn = [&](const QImage& image, const QRect& area) {
            return std::any_of(days.begin(), days.end(),
                               [&](const QString& day) { return screenShowsText(image, area, day); });
        };
        const auto showsTheSync = [&](const QImage& image) { return showsTheSyncIn(image, kBelowTabs); };
        // The contacts row, without leaving the page.
        screen = waitForScreen([&](const QImage& image) { return showsTheSyncIn(image, kContactsRow); }, 60000,
                               &shown);
        if (!shown)
            screen.save(shotPath("classic-last-sync-rows-after"));
        EXPECT_TRUE(shown) << "the rows do not show the sync's time";

        // The Summary, opened after the sync's end (the settings page, still
        // shown until the click is handled, has its own "Last synchronised:").
        ASSERT_TRUE(clickAt(kSummaryTab));
        screen = waitForScreen(
            [&](const QImage& image) {
                return !screenShowsText(image, kBelowTabs, QStringLiteral("Sync settings"))
                       && screenShowsText(image, kBelowTabs, QStringLiteral("Last sync:")) && showsTheSync(image);
            },
            60000, &shown);
        job.keep(screen);
        EXPECT_TRUE(shown) << "the Summary does not show the sync's time; kept in "
                           << job.screenshotPath().toStdString();
        EXPECT_FALSE(screenShowsText(screen, kBelowTabs, QStringLiteral("Never synchronised")));
        job.finish();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(120000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

} // namespace syncnamejourney
