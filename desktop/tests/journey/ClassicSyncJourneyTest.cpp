// Journeys of a phone's contents and firmware as a user takes them through
// scripts/run in a home of the test's own: synthetic input by xdotool, each
// result read where it lands (the texts the window draws), one screenshot
// kept per job, the main thread's stalls reported per job and each case's
// wall time printed.
#include "JourneySupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>

// A namespace of its own: the journeys are compiled together.
namespace syncjourney {

using namespace journey;

class ClassicSyncJourney : public JourneyFixture
{
};

// The live window's firmware prompt and upgrade window, as the run tests
// place them: the prompt's Upgrade, the window's Upgrade and Close, the
// completion box and its OK.
const QRect kPromptBox(kWindow.left() + 339, kWindow.top() + 284, 420, 150);
const QPoint kPromptUpgrade(kWindow.left() + 597, kWindow.top() + 407);
const QRect kUpgradeWindowTable(kWindow.left() + 210, kWindow.top() + 380, 400, 80);
const QRect kUpgradeWindowHeading(kWindow.left() + 150, kWindow.top() + 235, 500, 40);
const QPoint kWindowUpgrade(kWindow.left() + 899, kWindow.top() + 568);
const QPoint kWindowClose(kWindow.left() + 815, kWindow.top() + 568);
const QRect kCompleteBox(kWindow.left() + 339, kWindow.top() + 293, 420, 132);
const QPoint kCompleteOK(kWindow.left() + 693, kWindow.top() + 398);
// The Summary's page, right of the Home column.
const QRect kSummaryPage(kWindow.left() + 280, kWindow.top() + 110, 810, 600);

// The row of the Summary that the title starts, to the page's right edge.
std::optional<QRect> summaryRow(const QImage& screen, const QString& title)
{
    const std::optional<QRect> found = findTextOnScreen(screen, kSummaryPage, title);
    if (!found)
        return std::nullopt;
    return QRect(found->right() + 1, found->top() - 2, kSummaryPage.right() - found->right(), found->height() + 4);
}

// The live window's upgrade of the carrier demo phone: the prompt's
// Upgrade, the upgrade window's Upgrade, the box that says the upgrade is
// complete, which waits for OK while the phone reboots and comes back;
// once the phone is back from its reboot, the Summary shows the
// software it now runs (2.0, the offered version) where it showed 1.0.
TEST_F(ClassicSyncJourney, theLiveWindowSaysTheUpgradeIsCompleteAndItsSummaryShowsTheNewVersion)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (CTest starts it on one)";
    {
        Script run(journeyEnvironment());
        ASSERT_TRUE(run.start({"--no-build", "--fota-demo", "--socket", socketName("jlivefota")}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        const qsizetype checkedIn = waitForAfter(run, "checkin status code 200", 0, 180000);
        ASSERT_GE(checkedIn, 0) << run.tail();
        ASSERT_GE(waitForAfter(run, "iStatusTmp:20,status:20", checkedIn, 60000), 0) << run.tail();
        const auto prompting = [](const QImage& image) { return upgradePromptIn(image, kPromptBox); };
        // The upgrade window by its own words, over the page it covers.
        const auto windowShown = [](const QImage& image) {
            return qGray(image.pixel(kUpgradeWindowTable.topLeft())) > 245
                   && qGray(image.pixel(kUpgradeWindowTable.bottomRight())) > 245
                   && screenShowsText(image, kUpgradeWindowHeading, QStringLiteral("Select a device to upgrade"));
        };
        bool shown = false;
        QImage screen = waitForScreen(prompting, 60000, &shown);
        ASSERT_TRUE(shown) << "no upgrade prompt";

        Job upgrade(QStringLiteral("live-upgrade-complete"), stallLog());
        const qsizetype prompted = run.outputSize();
        // A click the prompt did not take (it had just come) is given again
        // while it stays.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(clickAt(kPromptUpgrade));
            screen = waitForScreen([&](const QImage& image) { return windowShown(image) || !prompting(image); }, 20000,
                                   &shown);
            if (shown && !prompting(screen))
                break;
        }
        ASSERT_GE(waitForAfter(run, "FOTA setWorkMode is Update:1", prompted, 60000), 0) << run.tail();
        screen = waitForScreen(windowShown, 60000, &shown);
        if (!shown)
            upgrade.keep(screen);
        ASSERT_TRUE(shown) << "no upgrade window; kept in " << upgrade.screenshotPath().toStdString() << "\n"
                           << run.linesWith({"FOTA", "Fota", "fota", "Upgrade", "upgrade", "status", "Flash", "flash",
                                             "QVModalWindowController", "MessageWindow", "Button", "Butn"},
                                            250);
        const qsizetype opened = run.outputSize();
        ASSERT_TRUE(clickAt(kWindowUpgrade));
        const qsizetype flashed = waitForAfter(run, "iStatusTmp:23,status:23", opened, 300000);
        ASSERT_GE(flashed, 0) << run.tail();
        screen = waitForScreen(
            [](const QImage& image) {
                return lightBoxWithText(image, kCompleteBox)
                       && screenShowsText(image, kCompleteBox, QStringLiteral("The upgrade is complete."));
            },
            60000, &shown);
        ASSERT_TRUE(shown) << "no completion box\n" << run.tail();
        // The flashed phone comes back while the box waits: it stays for OK.
        ASSERT_GE(waitForAfter(run, "deviceMounted name[Zelto Z5]", flashed, 180000), 0) << run.tail();
        const qsizetype back = waitForAfter(run, "deviceMounted name[Zelto Z5]", flashed, 0);
        ASSERT_GE(waitForAfter(run, "QVMainViewController: windows closed", back, 60000), 0) << run.tail();
        screen = grabScreen();
        upgrade.keep(screen);
        EXPECT_TRUE(lightBoxWithText(screen, kCompleteBox)
                    && screenShowsText(screen, kCompleteBox, QStringLiteral("The upgrade is complete.")))
            << "the completion box closed without OK; kept in " << upgrade.screenshotPath().toStdString();
        upgrade.finish();

        Job summary(QStringLiteral("live-upgrade-summary-version"), stallLog());
        ASSERT_TRUE(clickAt(kCompleteOK));
        ASSERT_TRUE(clickAt(kWindowClose));
        std::optional<QRect> row;
        screen = waitForScreen(
            [&](const QImage& image) {
                row = summaryRow(image, QStringLiteral("Software number:"));
                return row && screenShowsText(image, *row, QStringLiteral("2.0"));
            },
            120000, &shown);
        summary.keep(screen);
        EXPECT_TRUE(shown) << (row ? "the software number is not 2.0" : "no software number on the Summary")
                           << "; kept in " << summary.screenshotPath().toStdString() << "\n"
                           << run.linesWith({"setInfomation", "iStatusTmp"});
        if (row) {
            EXPECT_FALSE(screenShowsText(screen, *row, QStringLiteral("1.0"))) << "the old version is still shown";
        }
        summary.finish();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

} // namespace syncjourney

