// A sync in the older window as a new user starts it, through
// scripts/run --classic in a home of the test's own: while it runs the
// phone's name gives way to the sync's percentage, and once it has ended
// the name is drawn again where it stood, in the title strip and beside the
// Sync button. Synthetic input by xdotool, the names read as drawn, one
// screenshot kept, the job's longest main-thread stall printed.
#include "JourneySupport.h"

#include <gtest/gtest.h>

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

} // namespace syncnamejourney
