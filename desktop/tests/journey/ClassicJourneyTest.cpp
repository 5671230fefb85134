// Journeys of the older window, the firmware road and the USB monitor, as
// a user takes them through scripts/run in a home of the test's own:
// synthetic input by xdotool, each result read where it lands (the phone's
// name where the window draws it, the programs running in a session), one
// screenshot kept per job, and each case's wall time printed.
#include "JourneySupport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace journey;

namespace {

class ClassicJourney : public JourneyFixture
{
};

// The older window's title strip: the phone's name at its right, beside
// the phone's picture.
const QRect kTitleName(kWindow.left() + 930, kWindow.top() + 60, 120, 25);
// The firmware prompt, its Upgrade, the upgrade window's Upgrade and the
// completion box over it (as the run tests place them).
const QRect kPromptBox(kWindow.left() + 339, kWindow.top() + 284, 420, 150);
const QPoint kPromptUpgrade(kWindow.left() + 597, kWindow.top() + 407);
const QPoint kWindowUpgrade(kWindow.left() + 899, kWindow.top() + 568);
const QRect kCompleteBox(kWindow.left() + 339, kWindow.top() + 293, 420, 132);
const QPoint kCompleteOK(kWindow.left() + 693, kWindow.top() + 398);

// The pixels of an area, for comparing what two screens draw there.
QImage areaOf(const QImage& screen, const QRect& area)
{
    return screen.copy(area);
}

// Pixels of the name's letters: those apart from the area's most common
// colour, the strip's background (the letters are drawn in a grey close to
// it).
int letterInk(const QImage& area)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y) & 0xffffff];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    int ink = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = area.pixel(x, y);
            ink += std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
                       + std::abs(qBlue(pixel) - qBlue(background))
                   > 6;
        }
    return ink;
}

} // namespace

// The older window's upgrade as a user takes it on the carrier demo phone:
// the offer comes as the phone connects, Upgrade opens the upgrade window,
// whose Upgrade downloads and flashes the phone to the completion box. The
// phone reconnects after the flash: its name in the title strip is drawn
// as before the upgrade, pixel for pixel (a name read back encoded showed
// other letters), and the firmware version the phone reports is the new one.
TEST_F(ClassicJourney, anUpgradeInTheOlderWindowKeepsThePhonesNameInTheTitleStrip)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (CTest starts it on one)";
    const QString demo = homePath() + "/.local/share/Orbilo/demo";
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--fota-demo", "--classic", "--socket", socketName("jfota")}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        const qsizetype checkedIn = waitForAfter(run, "checkin status code 200", 0, 180000);
        ASSERT_GE(checkedIn, 0) << run.tail();
        ASSERT_GE(waitForAfter(run, "vvvvv StatusChangedDelegate serialNumber:", checkedIn, 60000), 0) << run.tail();
        bool shown = false;
        QImage screen = waitForScreen([](const QImage& image) { return upgradePromptIn(image, kPromptBox); }, 60000,
                                      &shown);
        EXPECT_TRUE(screen.save(shotPath("classic-upgrade-offer")));
        ASSERT_TRUE(shown) << "no offer; kept in " << shotPath("classic-upgrade-offer").toStdString();
        const QImage nameBefore = areaOf(screen, kTitleName);
        EXPECT_GT(letterInk(nameBefore), 30) << "no name in the title strip";

        const qsizetype prompted = run.outputSize();
        // A click the prompt did not take (it had just come) is given again
        // while it stays.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(clickAt(kPromptUpgrade));
            waitForScreen([](const QImage& image) { return !upgradePromptIn(image, kPromptBox); }, 20000, &shown);
            if (shown)
                break;
        }
        ASSERT_TRUE(shown) << "the prompt stays";
        ASSERT_GE(waitForAfter(run, "FOTA setWorkMode is Update:1", prompted, 60000), 0) << run.tail();
        // The window's table lists the phone: its Upgrade is enabled once drawn.
        QTest::qWait(0);
        waitForScreen([](const QImage& image) { return qGray(image.pixel(kWindowUpgrade)) > 200; }, 60000, &shown);
        const qsizetype opened = run.outputSize();
        ASSERT_TRUE(clickAt(kWindowUpgrade));
        ASSERT_GE(waitForAfter(run, "iStatusTmp:23,status:23", opened, 300000), 0) << run.tail();
        screen = waitForScreen([](const QImage& image) { return lightBoxWithText(image, kCompleteBox); }, 60000,
                               &shown);
        ASSERT_TRUE(shown) << run.tail();
        // The phone comes back from its reboot, its row read again: the
        // strip draws its name as before.
        EXPECT_TRUE(clickAt(kCompleteOK));
        screen = waitForScreen([&](const QImage& image) { return areaOf(image, kTitleName) == nameBefore; }, 180000,
                               &shown);
        EXPECT_TRUE(screen.save(shotPath("classic-upgrade-complete")));
        EXPECT_TRUE(shown) << "the title strip's name is not the phone's; kept in "
                           << shotPath("classic-upgrade-complete").toStdString();
        EXPECT_GE(waitForAfter(run, "deviceMounted name[Zelto Z5]", opened, 180000), 0) << run.tail();
        // The phone runs the firmware it was given.
        QFile properties(demo + "/phone-root/system/build.prop");
        ASSERT_TRUE(properties.open(QIODevice::ReadOnly));
        EXPECT_TRUE(properties.readAll().contains("ro.build.description=2.0 release-keys"));
        EXPECT_FALSE(run.output().contains(QStringLiteral("for your . Click"))) << "the offer named no phone";

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The USB monitor of one session while an Orbilo of the same program runs
// in another (another demo profile on a bus of its own): plugging the
// phone in starts this session's Orbilo on it, whose window comes up; the
// other session's Orbilo runs on untouched.
TEST_F(ClassicJourney, theMonitorStartsOrbiloInItsSessionWhileAnotherSessionsOrbiloRuns)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (CTest starts it on one)";
    const QString other = homePath() + "/other-session";
    ASSERT_TRUE(QDir().mkpath(other));
    QProcessEnvironment otherEnvironment = environment();
    otherEnvironment.insert(QStringLiteral("HOME"), other);
    otherEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), other + "/.config");
    otherEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), other + "/.local/share");
    otherEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), other + "/.cache");
    otherEnvironment.insert(QStringLiteral("XDG_STATE_HOME"), other + "/.local/state");
    otherEnvironment.remove(QStringLiteral("XDG_CONFIG_DIRS"));
    // Another session's runtime folder (a user's other login has one of its own).
    ASSERT_TRUE(QDir().mkpath(other + "/run"));
    QFile::setPermissions(other + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    otherEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), other + "/run");
    otherEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + other + "/no-session-bus");
    {
        Script elsewhere(otherEnvironment);
        ASSERT_TRUE(elsewhere.start({"--no-build", "--socket", socketName("jother")}));
        ASSERT_TRUE(elsewhere.waitFor("deviceMounted name[Zelto Z5]", kSeeding)) << elsewhere.tail();
        const QHash<int, QString> otherPrograms = processesOf(other);
        const QList<int> otherOrbilo = otherPrograms.keys(QStringLiteral("orbilo"));
        ASSERT_EQ(otherOrbilo.size(), 1) << QStringList(otherPrograms.values()).join(u',').toStdString();

        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--monitor-demo", "--socket", socketName("jmonitor")}));
        ASSERT_TRUE(run.waitFor("OBLMonitor runs alone on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("waiting for device and disk events", 60000)) << run.tail();
        const qsizetype ready = run.outputSize();
        ASSERT_TRUE(run.writeLine(""));
        ASSERT_GE(waitForAfter(run, "usb-plug: plugged", ready, 60000), 0) << run.tail();
        const qsizetype started = waitForAfter(run, "OBLMonitor:Relaunch is:ON", ready, 120000);
        ASSERT_GE(started, 0) << run.linesWith({"OBLMonitor"});
        ASSERT_GE(waitForAfter(run, "deviceMounted name[Zelto Z5]", started, 180000), 0) << run.tail();
        // This session's Orbilo: a process of its own in this home.
        int ours = 0;
        const QHash<int, QString> here = processesOf(homePath() + "/.local");
        for (auto it = here.begin(); it != here.end(); ++it)
            ours += it.value() == QLatin1String("orbilo") && !otherOrbilo.contains(it.key());
        EXPECT_EQ(ours, 1);
        EXPECT_TRUE(::kill(otherOrbilo.first(), 0) == 0) << "the other session's Orbilo was ended";
        bool shown = false;
        const QImage screen = waitForScreen(
            [](const QImage& image) { return (image.pixel(kWindow.center()) & 0xffffff) != 0; }, 60000, &shown);
        EXPECT_TRUE(screen.save(shotPath("monitor-second-session")));
        EXPECT_TRUE(shown);

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
        elsewhere.interrupt();
        EXPECT_EQ(elsewhere.waitForExit(60000), 0) << elsewhere.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}
