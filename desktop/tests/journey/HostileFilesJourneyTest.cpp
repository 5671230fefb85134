// Files other programs and damaged disks leave where Orbilo looks, met the
// way a user meets them: a Musepack stream whose length claims the world,
// under its own name and under the names of two other kinds, in the music
// folder, and an iTunes library that is a hostile binary list under its XML
// name. The first scan ends with the program up, the songs it can read in
// the library and the files it tried but could not read named in a box (the
// .mpc and .ogg are of kinds the library passes over); Home ›
// Transfer & Backup › From iPhone › Get Started then opens on the iTunes
// library the scan could not read, and the program stays up.
#include "HostilePropertyLists.h"
#include "JourneySupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

// A namespace of its own: the journeys share one unity source.
namespace hostilefilesjourney {

using namespace journey;

// Places in the 1100 x 720 window at (90, 40), as a user finds them.
const QPoint kHomeTab(202, 112);
const QPoint kTransferRow(208, 214);
const QRect kContent(kWindow.left() + 275, kWindow.top() + 105, kWindow.width() - 276, 530);

// 219 bytes: the Musepack SV8 head "MPCK", then a stream header packet
// whose size field (0) is smaller than the packet's own header, so that its
// data size wraps to 2^64 - 3; filler after it.
QByteArray musepackStream()
{
    QByteArray bytes("MPCKSH", 6);
    bytes.append('\0');
    while (bytes.size() < 219)
        bytes.append(char(bytes.size() % 251 % 0x7F));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What xdotool printed, trimmed; empty when it found nothing.
QByteArray xdotoolOutput(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(30000))
        return {};
    return tool.readAllStandardOutput().trimmed();
}

class journeyHostileFiles : public JourneyFixture
{
protected:
    // The demo profile's music folder (its XDG_MUSIC_DIR), where the first
    // run's scan looks and where the program finds iTunes' library.
    QString musicFolder() const { return homePath() + QStringLiteral("/Orbilo Demo/Music"); }
    bool orbiloRuns() const { return processesOf(homePath()).values().contains(QStringLiteral("orbilo")); }
    // The end of what the script said by now, for failure messages.
    static std::string tail(Script& run)
    {
        run.drain();
        return run.tail();
    }
};

TEST_F(journeyHostileFiles, unreadableFilesAreNamedTheOthersScannedAndGetStartedStaysUp)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (scripts/install-deps)";
    const QStringList songs = {QStringLiteral("Musepack Stream.mpc"), QStringLiteral("Musepack Stream.m4a"),
                               QStringLiteral("Musepack Stream.ogg")};
    for (const QString& name : songs)
        ASSERT_TRUE(writeFile(musicFolder() + QStringLiteral("/Found Elsewhere/") + name, musepackStream()));
    const QByteArray library = hostile::utf16NulKey();
    ASSERT_EQ(library.size(), 81);
    // Where the program reads iTunes' library (the music folder), and where
    // a Mac keeps it (the home's Music folder).
    ASSERT_TRUE(writeFile(musicFolder() + QStringLiteral("/iTunes/iTunes Music Library.xml"), library));
    ASSERT_TRUE(writeFile(demo() + QStringLiteral("/home/Music/iTunes/iTunes Music Library.xml"), library));

    Script run(journeyEnvironment());
    ASSERT_TRUE(run.start({"--no-build", "--socket", socketName("hostile")}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << tail(run);

    {
        // The first scan's end: the box that names what it could not read.
        Job job(QStringLiteral("hostile-files-scan"), stallLog());
        // The box is a window of the program's own, found by its title as
        // the X server lists it once the scan has ended. A window manager
        // keeps an application-modal box above the program's windows; the
        // private X server has none, so the box is raised as one would.
        QByteArray box;
        const bool listed = eventually(
            [&] {
                box = xdotoolOutput({"search", "--onlyvisible", "--name", "Some files could not be read"});
                return !box.isEmpty();
            },
            600000);
        if (!listed)
            job.keep(grabScreen());
        ASSERT_TRUE(listed) << "no box naming the files not read\n"
                            << run.linesWith({"not read", "addFoundMedia", "getiTunesArray", "Abort", "assert"});
        // Without a window manager the box has no title bar: its first line
        // is what shows of it.
        bool shown = false;
        std::optional<QRect> title;
        // Read where the box stands, over the window's middle: each reading
        // of the whole window takes long on a loaded machine, and the guard
        // against a hang is no deadline for the box. The box is raised again
        // between readings: a window the program raises or shows after it
        // (none keeps boxes on top here) would otherwise cover it for good.
        const QRect boxPlace(kWindow.left() + 200, kWindow.top() + 150, 800, 400);
        QImage screen;
        const QDeadlineTimer boxGuard(300000);
        do {
            xdotool({"windowraise", QString::fromLatin1(box.split('\n').first())});
            screen = waitForScreen(
                [&](const QImage& image) {
                    title = findTextOnScreen(image, boxPlace, QStringLiteral("These files are not in the library"));
                    return title.has_value();
                },
                15000, &shown);
        } while (!shown && !boxGuard.hasExpired());
        job.keep(screen);
        // A rerun keeps its own screen under the job's name: the failed
        // one's is kept beside it.
        const QString failedShot = QString(job.screenshotPath()).replace(QLatin1String(".png"), QLatin1String("-failed.png"));
        if (!shown)
            screen.save(failedShot);
        ASSERT_TRUE(shown) << "the box does not show; kept in " << failedShot.toStdString();
        EXPECT_TRUE(orbiloRuns()) << tail(run);
        const QRect boxArea(kWindow.left(), title->top(), kWindow.width(), kWindow.bottom() - title->top());
        // The song that claims to be an MPEG-4 file and iTunes' library are
        // named; the .mpc and .ogg are of kinds the library does not take
        // (it passes them over, as any file of another kind).
        for (const char* name : {"Musepack Stream.m4a", "iTunes Music Library.xml"})
            EXPECT_TRUE(screenShowsText(screen, boxArea, QString::fromLatin1(name))) << name << " is not named";
        // The songs it can read are in the library, and only they: the
        // demo's three.
        EXPECT_EQ(libraryCounts(demo()).section(u' ', 0, 0), QStringLiteral("3")) << libraryCounts(demo()).toStdString();
        job.finish();
        // A click on a loaded machine can come before the box takes input:
        // it is given again while the box still shows its OK there.
        const auto boxListed = [] {
            return !xdotoolOutput({"search", "--onlyvisible", "--name", "Some files could not be read"}).isEmpty();
        };
        bool gone = false;
        QImage now = screen;
        for (int attempt = 0; attempt < 4 && !gone; ++attempt) {
            if (const std::optional<QRect> ok = findTextOnScreen(now, boxArea, QStringLiteral("OK")))
                clickAt(ok->center());
            else if (attempt == 0)
                xdotool({"key", "Return"});
            gone = eventually([&] { return !boxListed(); }, 20000);
            if (!gone)
                now = grabScreen();
        }
        EXPECT_TRUE(gone) << "the box stayed";
    }

    {
        // Home › Transfer & Backup › From iPhone › Get Started with iTunes'
        // library unreadable: the migration window opens and says what it
        // found (no backup here), and the program stays up.
        Job job(QStringLiteral("hostile-files-get-started"), stallLog());
        bool connected = false;
        waitForScreen([](const QImage& image) { return screenShowsText(image, kDeviceBar, "Phone connected"); },
                      180000, &connected);
        ASSERT_TRUE(connected) << tail(run);
        std::optional<QRect> getStarted;
        QImage seen;
        const QDeadlineTimer guard(120000); // against a hang only
        while (!getStarted && !guard.hasExpired()) {
            closeFirstRunTip();
            // The phone's Home, as a user opens it: the window can still
            // show the Music tab that the first scan's end opened, where
            // the row's place is another row.
            clickAt(kHomeTab);
            clickAt(kTransferRow);
            bool found = false;
            seen = waitForScreen(
                [&](const QImage& image) {
                    getStarted = findTextOnScreen(image, kContent, QStringLiteral("Get Started"));
                    return getStarted.has_value();
                },
                15000, &found);
        }
        const QString missed = shotPath(QStringLiteral("hostile-files-get-started-missed"));
        if (!getStarted)
            seen.save(missed);
        ASSERT_TRUE(getStarted.has_value()) << "no Get Started on Transfer & Backup; the screen kept in "
                                            << missed.toStdString() << "\n"
                                            << tail(run);
        closeFirstRunTip();
        // A click the page did not take (Get Started still stands there) is
        // given again; none once the page has changed.
        bool opened = false;
        QImage window;
        const QRect button = getStarted->adjusted(-4, -4, 4, 4);
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (attempt > 0)
                closeFirstRunTip();
            ASSERT_TRUE(clickAt(getStarted->center()));
            bool changed = false;
            window = waitForScreen(
                [&](const QImage& image) {
                    return screenShowsText(image, kWindow, QStringLiteral("No backup found"))
                           || !screenShowsText(image, button, QStringLiteral("Get Started"));
                },
                40000, &changed);
            opened = screenShowsText(window, kWindow, QStringLiteral("No backup found"));
            if (changed && !opened) {
                window = waitForScreen(
                    [](const QImage& image) { return screenShowsText(image, kWindow, QStringLiteral("No backup found")); },
                    120000, &opened);
                break;
            }
        }
        job.keep(window);
        EXPECT_TRUE(opened) << "the migration window did not open; kept in " << job.screenshotPath().toStdString();
        EXPECT_TRUE(orbiloRuns()) << tail(run);
        job.finish();
    }

    run.interrupt();
    EXPECT_EQ(run.waitForExit(120000), 0) << tail(run);
}

} // namespace hostilefilesjourney
