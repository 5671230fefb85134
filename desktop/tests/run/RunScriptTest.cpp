// scripts/run end to end, as a user starts it, with this build's programs
// (--no-build) and a home of the test's own: the demo profile seeded once,
// orbilo on the emulated phone through the fake adb and umockdev's USB bus,
// its window on the test's X server, and Ctrl-C ending every program the
// script started. Then the phone service alone (--phone-only).
//
// The program runs on a private X server of 1280 x 800 with a black root
// (CTest starts it so); without a display the window case is skipped.
#include "PictureCells.h"
#include "RunScriptSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <unistd.h>

namespace {

using namespace runscript;

class desktopRunScript : public RunScriptFixture
{
};
bool isBlack(QRgb pixel)
{
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

// What the screen shows, probed.
struct ScreenProbe
{
    QImage image;
    QRect painted;          // the bounds of every pixel that is not the root's black
    double titleStrip = 0;  // share of a row across the title strip in its colour
    int deviceBarInk = 0;   // pixels of the device bar far from its main colour
    double tabStripArt = 0; // best share of a row below the title strip in the header artwork's colour
    int deviceBarArt = 0;   // pixels of the device bar in the colour of a push button's artwork
    QRect outline;          // the left column's outline: its background's extent above the device bar
    double outlineBackground = 0; // share of the outline's pixels in its background colour
    QList<QPair<int, int>> rows;  // the bands of rows with ink in the outline, top and bottom

    bool windowShown() const
    {
        return painted == kWindow && titleStrip > 0.5 && deviceBarInk >= 30 && tabStripArt > 0.9
               && deviceBarArt >= 200;
    }
    bool homeRowsShown() const { return rows.size() >= 3; }
};

// The colour of a flat image the program ships.
QRgb shippedColour(const char* name)
{
    const QImage image(QStringLiteral(ORBILO_SOURCE_DIR "/desktop/Resources/images/%1.png").arg(QLatin1String(name)));
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) & 0xffffff;
}

// The outline: a column inside the left column, down to the device bar,
// found by its background along a line right of every row's text; its rows
// by their ink (icon and title), band by band.
void probeOutline(ScreenProbe& probe)
{
    const QImage& image = probe.image;
    const auto background = [&](int x, int y) { return (image.pixel(x, y) & 0xffffff) == (kOutlineBackground & 0xffffff); };
    const int probeX = kDeviceBar.left() + 262;
    int top = -1, bottom = -1;
    for (int y = kWindow.top() + kTitleStripHeight; y < kDeviceBar.top(); ++y) {
        if (background(probeX, y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (top < 0)
        return;
    int left = probeX, right = probeX;
    const int middle = (top + bottom) / 2;
    while (left > kDeviceBar.left() && background(left - 1, middle))
        --left;
    while (right < kDeviceBar.right() && background(right + 1, middle))
        ++right;
    probe.outline = QRect(QPoint(left, top), QPoint(right, bottom));
    int plain = 0;
    int rowStart = -1;
    for (int y = top; y <= bottom; ++y) {
        bool ink = false;
        for (int x = left; x <= right; ++x) {
            const QRgb pixel = image.pixel(x, y);
            plain += background(x, y);
            ink = ink
                  || std::abs(qRed(pixel) - qRed(kOutlineBackground)) + std::abs(qGreen(pixel) - qGreen(kOutlineBackground))
                             + std::abs(qBlue(pixel) - qBlue(kOutlineBackground))
                         > 24;
        }
        if (ink && rowStart < 0)
            rowStart = y;
        if (!ink && rowStart >= 0) {
            probe.rows.append({rowStart, y - 1});
            rowStart = -1;
        }
    }
    probe.outlineBackground = double(plain) / (probe.outline.width() * probe.outline.height());
}

ScreenProbe probeScreen()
{
    ScreenProbe probe;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return probe;
    probe.image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& image = probe.image;
    if (image.size() != QSize(kScreenWidth, kScreenHeight))
        return probe;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!isBlack(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right >= 0)
        probe.painted = QRect(QPoint(left, top), QPoint(right, bottom));
    // A row across the strip, clear of the buttons at its ends.
    int strip = 0, across = 0;
    for (int x = kWindow.left() + 100; x < kWindow.right() - 100; ++x, ++across)
        strip += (image.pixel(x, kWindow.top() + kTitleStripHeight / 2) & 0xffffff) == (kTitleStrip & 0xffffff);
    probe.titleStrip = double(strip) / across;
    QHash<QRgb, int> colours;
    for (int y = kDeviceBar.top(); y <= kDeviceBar.bottom(); ++y) {
        for (int x = kDeviceBar.left(); x <= kDeviceBar.right(); ++x)
            ++colours[image.pixel(x, y) & 0xffffff];
    }
    QRgb main = 0;
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        if (it.value() > colours.value(main))
            main = it.key();
    }
    for (int y = kDeviceBar.top(); y <= kDeviceBar.bottom(); ++y) {
        for (int x = kDeviceBar.left(); x <= kDeviceBar.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int distance = std::abs(qRed(pixel) - qRed(main)) + std::abs(qGreen(pixel) - qGreen(main))
                                 + std::abs(qBlue(pixel) - qBlue(main));
            probe.deviceBarInk += distance > 96;
        }
    }
    // The shipped artwork, not a plain fill: the header strip across the
    // window under its title, and the sync button's slices in the device bar.
    const QRgb header = shippedColour("OBL_headerBG");
    for (int y = kWindow.top() + kTitleStripHeight; y < kWindow.top() + 160; ++y) {
        int art = 0;
        for (int x = kWindow.left() + 100; x < kWindow.right() - 100; ++x)
            art += (image.pixel(x, y) & 0xffffff) == header;
        probe.tabStripArt = std::max(probe.tabStripArt, double(art) / across);
    }
    const QSet<QRgb> buttonArt = {shippedColour("btn_normal_middle"), shippedColour("btn_hover_middle"),
                                  shippedColour("btn_push_middle"), shippedColour("btn_disable_middle")};
    for (int y = kDeviceBar.top(); y <= kDeviceBar.bottom(); ++y) {
        for (int x = kDeviceBar.left(); x <= kDeviceBar.right(); ++x)
            probe.deviceBarArt += buttonArt.contains(image.pixel(x, y) & 0xffffff);
    }
    probeOutline(probe);
    return probe;
}

} // namespace

TEST_F(desktopRunScript, theDemoOpensTheWindowOnThePluggedPhoneAndCtrlCEndsEverything)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    const QString socket = socketName("demo");
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--socket", socket}));
        // Seeding the phone comes first, once.
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 60000)) << run.tail();
        // The phone's gallery is read once it is mounted: the demo phone's
        // camera photos make its one album.
        EXPECT_TRUE(run.waitFor("PhoneViewDataManager 6 items in albums: Camera_Shots (6)", 120000)) << run.tail();
        // The first run took the seeded library in: three songs, six photos.
        const QString demo = homePath() + "/.local/share/Orbilo/demo";
        QString library;
        const QDeadlineTimer imported(60000); // guards against a hang only
        while ((library = libraryCounts(demo)) != QLatin1String("3 6") && !imported.hasExpired())
            QTest::qWait(200);
        EXPECT_EQ(library, QStringLiteral("3 6"));
        // The gallery's events are made from the library once the phone has
        // synchronised, and kept in the data folder.
        EXPECT_TRUE(run.waitFor("OBLEventMaker OBL_NOTIFY_MAKEEVENT_DONE", 120000)) << run.tail();
        EXPECT_TRUE(QFileInfo::exists(demo + "/data/Orbilo/OBLEventDB.db"));
        // A phone new to the profile opens the transfer page.
        EXPECT_TRUE(run.waitFor(" to:<QVTransferViewController", 30000)) << run.tail();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("DCSplitViewController setCenterVC from:(\\(null\\)|<[^>]*>) "
                                                      "to:<QVTransferViewController"))
                        .match(run.output())
                        .hasMatch());

        // The phone serves on the socket the script printed.
        EXPECT_TRUE(run.waitFor("curl --abstract-unix-socket " + socket.toUtf8(), 1000)) << run.tail();
        QByteArray volumes;
        EXPECT_EQ(curlExit(socket, QStringLiteral("/FileService/getVolumeInfos"), &volumes), 0);
        EXPECT_TRUE(volumes.contains("/storage/emulated/0")) << volumes.toStdString();

        // The window as the screen shows it, once it has painted the phone.
        ScreenProbe probe = probeScreen();
        const QDeadlineTimer shown(120000); // guards against a hang only
        while (!(probe.windowShown() && probe.homeRowsShown()) && !shown.hasExpired()) {
            QTest::qWait(200);
            probe = probeScreen();
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QStringLiteral(ORBILO_RUN_SCREENSHOT)).path()));
        EXPECT_TRUE(probe.image.save(QStringLiteral(ORBILO_RUN_SCREENSHOT)));
        EXPECT_EQ(probe.image.size(), QSize(kScreenWidth, kScreenHeight));
        EXPECT_EQ(probe.painted, kWindow) << "kept in " ORBILO_RUN_SCREENSHOT;
        EXPECT_GT(probe.titleStrip, 0.5) << "kept in " ORBILO_RUN_SCREENSHOT;
        EXPECT_GE(probe.deviceBarInk, 30) << "kept in " ORBILO_RUN_SCREENSHOT;
        EXPECT_GT(probe.tabStripArt, 0.9) << "kept in " ORBILO_RUN_SCREENSHOT;
        EXPECT_GE(probe.deviceBarArt, 200) << "kept in " ORBILO_RUN_SCREENSHOT;
        // The left column's outline on its grey, the Home rows of a mounted
        // phone (Summary, transfer, sync settings) one row height apart.
        EXPECT_GE(probe.outline.width(), 250) << "kept in " ORBILO_RUN_SCREENSHOT;
        EXPECT_GE(probe.outline.height(), 300) << "kept in " ORBILO_RUN_SCREENSHOT;
        EXPECT_GT(probe.outlineBackground, 0.8) << "kept in " ORBILO_RUN_SCREENSHOT;
        ASSERT_EQ(probe.rows.size(), 3) << "kept in " ORBILO_RUN_SCREENSHOT;
        // Each row's ink is its symbol and its name, whose shapes differ from
        // row to row: their middles are a row height apart, to the pixel the
        // rounding of a middle leaves.
        for (int row = 1; row < 3; ++row) {
            const double middle = (probe.rows[row].first + probe.rows[row].second) / 2.0;
            const double above = (probe.rows[row - 1].first + probe.rows[row - 1].second) / 2.0;
            EXPECT_NEAR(middle - above, kHomeRowPitch, 1.0) << row;
        }

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
        // Standard output holds what the script tells the user, nothing of
        // the program's log.
        for (const char* logged : {"deviceMounted", "setCenterVC", "IORegisterForSystemPower"})
            EXPECT_FALSE(run.standardOutput().contains(QLatin1String(logged)))
                << logged << "\n" << run.standardOutput().toStdString();
        EXPECT_TRUE(run.standardOutput().contains(QStringLiteral("curl --abstract-unix-socket ") + socket));
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
    // The phone was unplugged (its server's end is among the leftovers above).
    const QString state = homePath() + "/.local/share/Orbilo/demo/adb";
    EXPECT_TRUE(QDir(state + "/devices").isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Ctrl-C ends the demo and everything it started however the script was
// started: as a background command of a shell without job control (Ctrl-C
// ignored, which a shell cannot trap), or by a parent that forked with the
// quit signals blocked. One demo profile, seeded on the first start.
TEST_F(desktopRunScript, ctrlCEndsTheDemoAlsoWhenTheScriptStartsWithItIgnoredOrBlocked)
{
    struct Start
    {
        const char* how;
        void (*setUp)();
    };
    const Start starts[] = {
        {"Ctrl-C ignored", [] { ::signal(SIGINT, SIG_IGN); }},
        {"Ctrl-C and SIGTERM blocked",
         [] {
             sigset_t quitting;
             sigemptyset(&quitting);
             sigaddset(&quitting, SIGINT);
             sigaddset(&quitting, SIGTERM);
             ::sigprocmask(SIG_BLOCK, &quitting, nullptr);
         }},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.how);
        {
            Script run(environment());
            run.setChildSetUp(start.setUp);
            ASSERT_TRUE(run.start({"--no-build", "--socket", socketName("signals")}));
            ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
            ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 120000)) << run.tail();
            run.interrupt();
            EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
        }
        EXPECT_EQ(leftoversOf(homePath()), QStringList());
    }
}

// The music page's places on the screen, as a user finds them: the Music tab
// in the header, the grouping button at the top of the content area and its
// menu's Songs item, the songs table's indicator column and title column.
const QPoint kMusicTab = kWindow.topLeft() + QPoint(226, 72);
const QPoint kGroupButton = kWindow.topLeft() + QPoint(360, 135);
const QPoint kSongsItem = kWindow.topLeft() + QPoint(344, 201);
const QRect kContent(kWindow.left() + 280, kWindow.top() + 160, kWindow.width() - 290, kWindow.height() - 170);
// Where a grid's tiles are counted: the content above the player bar, whose
// one-pixel top line is drawn in the tiles' placeholder grey (counted as a
// wide "tile", it made the albums grid seem shown before its tile was, and
// the double click meant for the tile landed on the bar).
const QRect kTileArea(kContent.left(), kContent.top(), kContent.width(), kWindow.top() + 640 - kContent.top());
const QRect kIndicatorColumn(kWindow.left() + 300, kWindow.top() + 196, 24, 300);
const QRect kTitleColumn(kWindow.left() + 330, kWindow.top() + 196, 90, 300);
constexpr int kSongRowPitch = 30;

// The grid's tiles in the content area: the runs, along the row through
// their middle, of the tiles' placeholder grey.
int tilesShown(const QImage& image)
{
    const QRgb placeholder = qRgb(220, 220, 220);
    QHash<int, int> perRow;
    for (int y = kTileArea.top(); y <= kTileArea.bottom(); ++y) {
        for (int x = kTileArea.left(); x <= kTileArea.right(); ++x)
            perRow[y] += (image.pixel(x, y) & 0xffffff) == (placeholder & 0xffffff);
    }
    int middle = -1;
    for (auto it = perRow.begin(); it != perRow.end(); ++it) {
        if (middle < 0 || it.value() > perRow.value(middle))
            middle = it.key();
    }
    if (middle < 0 || perRow.value(middle) < 100)
        return 0;
    int runs = 0;
    bool inside = false;
    for (int x = kTileArea.left(); x <= kTileArea.right(); ++x) {
        const bool grey = (image.pixel(x, middle) & 0xffffff) == (placeholder & 0xffffff);
        runs += grey && !inside;
        inside = grey;
    }
    return runs;
}

// Whether the song row's indicator cell shows the on-phone artwork: its
// green, also while a message dims the window.
bool onPhone(const QImage& image, const QRect& cell)
{
    int pixels = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            pixels += qGreen(pixel) > qRed(pixel) + 50 && qGreen(pixel) > qBlue(pixel) + 50;
        }
    }
    return pixels >= 100;
}

// Whether the point shows the selection's highlight colour.
// A selected row's blue: the deep one behind white words, or the bright one
// of fills without words.
bool isHighlighted(const QImage& image, QPoint point)
{
    const QRgb pixel = image.pixel(point);
    return qBlue(pixel) > 130 && qRed(pixel) < 100 && qBlue(pixel) - qRed(pixel) > 100;
}


// The emulated phone as the user meets it after the window: both storages
// shown with their free space, no call the phone does not know, and an
// unplug and replug on the debug bridge (the USB device staying) bringing it
// back mounted, its retries said once.
TEST_F(desktopRunScript, theDemoPhoneShowsItsStoragesAndComesBackAfterAReplugOnTheDebugBridge)
{
    using namespace std::chrono;
    constexpr auto remountLimit = 15s;
    const QString socket = socketName("replug");
    const QString demo = homePath() + "/.local/share/Orbilo/demo";
    const QString device = demo + "/adb/devices/ORBILODEMO1";
    Script run(environment());
    ASSERT_TRUE(run.start({"--no-build", "--socket", socket}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    const auto mounted = [](const QByteArray& output) { return output.count("deviceMounted name[Zelto Z5]"); };
    ASSERT_TRUE(run.waitUntil([&](const QByteArray& output) { return mounted(output) == 1; }, 90000)) << run.tail();

    for (const char* mountPoint : {"/storage/emulated/0", "/storage/ext_sd"}) {
        const QRegularExpressionMatch storage =
            QRegularExpression(QStringLiteral("storage %1: (\\d+) of (\\d+) free").arg(QLatin1String(mountPoint)))
                .match(run.output());
        ASSERT_TRUE(storage.hasMatch()) << mountPoint << "\n" << run.tail();
        EXPECT_GT(storage.captured(1).toULongLong(), 0u) << mountPoint;
        EXPECT_LE(storage.captured(1).toULongLong(), storage.captured(2).toULongLong()) << mountPoint;
    }
    EXPECT_FALSE(run.output().contains("no kind for the mount point")) << run.tail();
    EXPECT_FALSE(run.output().contains("device has no default storage")) << run.tail();
    QFile hostLog(demo + "/adb/phones/ORBILODEMO1/host.log");
    ASSERT_TRUE(hostLog.open(QIODevice::ReadOnly));
    const QByteArray phoneSide = hostLog.readAll();
    EXPECT_FALSE(phoneSide.contains("Unknown service-method")) << phoneSide.toStdString();

    // Unplugged on the debug bridge, then plugged again as the script plugs it.
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray entry = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::remove(device));
    ASSERT_TRUE(run.waitFor("deviceVanished uuid[", 60000)) << run.tail();
    QFile again(demo + "/adb/devices/.ORBILODEMO1");
    ASSERT_TRUE(again.open(QIODevice::WriteOnly));
    again.write(entry);
    again.close();
    ASSERT_TRUE(QFile::rename(again.fileName(), device));
    const auto replugged = steady_clock::now();
    ASSERT_TRUE(run.waitUntil([&](const QByteArray& output) { return mounted(output) == 2; }, 90000)) << run.tail();
    EXPECT_LE(steady_clock::now() - replugged, remountLimit)
        << duration_cast<milliseconds>(steady_clock::now() - replugged).count() << " ms";
    // Said once an episode at most: a replug the channel never saw fail
    // (a loaded machine may plug it back before) says nothing.
    EXPECT_LE(run.output().count("7890 does not answer"), 1) << run.tail();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// Two demos side by side, as two users (or one user with two profiles) run
// them on one machine, each with a home of its own: each mounts its own
// phone and no other, also when one phone is away while the other comes
// back (the one away never reaches the other's phone through a port it
// used), and nothing of either keeps running once both have ended.
TEST_F(desktopRunScript, twoDemosSideBySideEachMountOnlyTheirOwnPhone)
{
    struct Demo
    {
        QString home;
        QString folder;
        std::unique_ptr<Script> run;
        QSet<QString> storages; // the identifiers of its own phone's volumes
        QByteArray entry;       // its phone's device file on the debug bridge
    };
    Demo demos[2];
    const auto mounted = [](const QString& output) { return int(output.count(QStringLiteral("deviceMounted name[Zelto Z5]"))); };
    const auto vanishes = [](const QString& output) { return int(output.count(QStringLiteral("deviceVanished uuid["))); };
    // Both scripts are read all along, whichever one a step waits for.
    const auto waitUntil = [&](const std::function<bool()>& done, int milliseconds) {
        const QDeadlineTimer deadline(milliseconds); // guards against a hang only
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(50);
            for (Demo& demo : demos)
                demo.run->drain();
        }
        return true;
    };
    for (int i = 0; i < 2; ++i) {
        Demo& demo = demos[i];
        demo.home = homePath() + QStringLiteral("/user%1").arg(i);
        ASSERT_TRUE(QDir().mkpath(demo.home));
        demo.folder = demo.home + "/.local/share/Orbilo/demo";
        QProcessEnvironment own = environment();
        own.insert(QStringLiteral("HOME"), demo.home);
        own.insert(QStringLiteral("XDG_DATA_HOME"), demo.home + "/.local/share");
        own.insert(QStringLiteral("XDG_CONFIG_HOME"), demo.home + "/.config");
        own.insert(QStringLiteral("XDG_CACHE_HOME"), demo.home + "/.cache");
        own.insert(QStringLiteral("XDG_STATE_HOME"), demo.home + "/.local/state");
        // Offscreen: the ports and the phones are what this is about.
        own.remove(QStringLiteral("DISPLAY"));
        demo.run = std::make_unique<Script>(own);
        // Each demo picks its own socket name: none is given.
        ASSERT_TRUE(demo.run->start({"--no-build"}));
    }
    ASSERT_TRUE(waitUntil([&] { return mounted(demos[0].run->output()) == 1 && mounted(demos[1].run->output()) == 1; },
                          kSeeding))
        << demos[0].run->tail() << demos[1].run->tail();
    for (Demo& demo : demos) {
        for (const char* volume : {"/phone-root/storage/emulated/0/pmdsdcid", "/phone-root/storage/ext_sd/pmdsdcid"}) {
            QFile identifier(demo.folder + QLatin1String(volume));
            ASSERT_TRUE(identifier.open(QIODevice::ReadOnly)) << identifier.fileName().toStdString();
            demo.storages.insert(QString::fromLatin1(identifier.readAll().trimmed()).toUpper());
        }
        QFile file(demo.folder + "/adb/devices/ORBILODEMO1");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        demo.entry = file.readAll();
    }
    ASSERT_TRUE((demos[0].storages & demos[1].storages).isEmpty());

    const auto unplug = [&](Demo& demo) {
        ASSERT_TRUE(QFile::remove(demo.folder + "/adb/devices/ORBILODEMO1"));
    };
    const auto plug = [&](Demo& demo) {
        QFile again(demo.folder + "/adb/devices/.ORBILODEMO1");
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.write(demo.entry);
        again.close();
        ASSERT_TRUE(QFile::rename(again.fileName(), demo.folder + "/adb/devices/ORBILODEMO1"));
    };
    // Twice each way: one phone away while the other is unplugged, plugged
    // again and mounted; then the first comes back.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Demo& away = demos[round % 2];
        Demo& other = demos[1 - round % 2];
        const int awayMounts = mounted(away.run->output());
        const int otherMounts = mounted(other.run->output());
        const int awayVanished = vanishes(away.run->output());
        const int otherVanished = vanishes(other.run->output());
        unplug(away);
        ASSERT_TRUE(waitUntil([&] { return vanishes(away.run->output()) > awayVanished; }, 60000)) << away.run->tail();
        unplug(other);
        ASSERT_TRUE(waitUntil([&] { return vanishes(other.run->output()) > otherVanished; }, 60000)) << other.run->tail();
        plug(other);
        ASSERT_TRUE(waitUntil([&] { return mounted(other.run->output()) == otherMounts + 1; }, 90000)) << other.run->tail();
        // The one away has been retrying meanwhile: it mounted nothing.
        EXPECT_EQ(mounted(away.run->output()), awayMounts) << away.run->tail();
        plug(away);
        ASSERT_TRUE(waitUntil([&] { return mounted(away.run->output()) == awayMounts + 1; }, 90000)) << away.run->tail();
    }

    // Every volume each one found is one of its own phone's.
    const QRegularExpression found(QStringLiteral("found storage (\\S+), ([0-9A-Fa-f-]+), "));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        int seen = 0;
        for (auto match = found.globalMatch(demos[i].run->output()); match.hasNext(); ++seen) {
            const QString id = match.next().captured(2).toUpper();
            EXPECT_TRUE(demos[i].storages.contains(id)) << id.toStdString() << " is not this demo's phone's";
        }
        EXPECT_GE(seen, 2 * 5);
    }
    for (Demo& demo : demos)
        demo.run->interrupt();
    for (Demo& demo : demos)
        EXPECT_EQ(demo.run->waitForExit(60000), 0) << demo.run->tail();
    // Nothing of either is left, its session bus included.
    for (Demo& demo : demos)
        EXPECT_EQ(leftoversOf(demo.home), QStringList());
}

// --mtp: the MTP phone plugged on the mocked bus is mounted, its two
// storages served by the emulated MTP phone from its seeded folder.
TEST_F(desktopRunScript, theMtpRunMountsTheEmulatedMtpPhoneWithBothStorages)
{
    const QString socket = socketName("mtp");
    const QString folder = homePath() + "/.local/share/Orbilo/demo/mtp-phone";
    Script run(environment());
    ASSERT_TRUE(run.start({"--no-build", "--mtp", "--socket", socket}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("EmulatedMtp: the MTP phone is served from " + folder.toUtf8(), 60000)) << run.tail();
    ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 90000)) << run.tail();
    for (const char* storage : {"storageType[internalStorage], mountPoint[/storage/emulated/0]",
                                "storageType[externalStorage], mountPoint[/storage/ext_sd]"})
        EXPECT_TRUE(run.output().contains(QLatin1String(storage))) << storage << "\n" << run.tail();
    EXPECT_TRUE(QFileInfo::exists(folder + "/Internal storage/DCIM/Camera"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/SD card/Pictures"));

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// Starts the demo and waits for its window on the mounted phone, the
// library's three songs and six photos taken in.
void showDemoWindow(Script& run, const QString& socket, const QString& home)
{
    ASSERT_TRUE(run.start({"--no-build", "--socket", socket}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 60000)) << run.tail();
    QString library;
    const QDeadlineTimer imported(60000); // guards against a hang only
    while ((library = libraryCounts(home + "/.local/share/Orbilo/demo")) != QLatin1String("3 6") && !imported.hasExpired())
        QTest::qWait(200);
    ASSERT_EQ(library, QStringLiteral("3 6"));
    ScreenProbe probe = probeScreen();
    const QDeadlineTimer shown(120000); // guards against a hang only
    while (!(probe.windowShown() && probe.homeRowsShown()) && !shown.hasExpired()) {
        QTest::qWait(200);
        probe = probeScreen();
    }
    ASSERT_TRUE(probe.windowShown() && probe.homeRowsShown());
}

// The music library as a new user meets it in the demo: the Music tab
// shows the demo library's one artist, the grouping button's menu leads to
// its three songs (kept in a screenshot), clicking a song's phone indicator
// sends it to the phone, and so does a song's menu through Copy to Phone
// into a new phone playlist: both indicators turn green (kept too).
TEST_F(desktopRunScript, theMusicTabShowsTheDemoLibraryAndItsSongs)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("music");
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));
        const QString demo = homePath() + "/.local/share/Orbilo/demo";

        // Music: the grid of artists, one tile for the demo library's one.
        ASSERT_TRUE(clickAt(kMusicTab));
        bool shown = false;
        QImage screen = waitForScreen([](const QImage& image) { return tilesShown(image) == 1; }, 60000, &shown);
        ASSERT_TRUE(shown) << "tiles: " << tilesShown(screen);

        // The grouping button's menu, then Songs: three rows, each with its
        // indicator and title.
        // The menu is open once its Songs item's text shows.
        const auto songsItemShown = [](const QImage& image) {
            int dark = 0;
            for (int y = kSongsItem.y() - 6; y <= kSongsItem.y() + 6; ++y) {
                for (int x = kSongsItem.x() - 18; x <= kSongsItem.x() + 18; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    dark += qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 300;
                }
            }
            return dark > 10;
        };
        // A click landing while the tab still lays itself out is lost:
        // clicked again while no menu shows.
        shown = false;
        const QDeadlineTimer menuOpened(120000); // guards against a hang only
        while (!shown && !menuOpened.hasExpired()) {
            ASSERT_TRUE(clickAt(kGroupButton));
            waitForScreen(songsItemShown, 10000, &shown);
        }
        ASSERT_TRUE(shown);
        const auto songRows = [](const QImage& image) {
            const auto indicators = inkBands(image, kIndicatorColumn);
            if (indicators.size() != 3)
                return false;
            for (int row = 0; row < 3; ++row) {
                if (row > 0 && indicators[row].first - indicators[row - 1].first != kSongRowPitch)
                    return false;
                const QRect title(kTitleColumn.left(), indicators[row].first, kTitleColumn.width(),
                                  indicators[row].second - indicators[row].first + 1);
                if (inkBands(image, title).isEmpty())
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(clickAt(kSongsItem));
        screen = waitForScreen(songRows, 60000, &shown);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path()));
        EXPECT_TRUE(screen.save(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)));
        ASSERT_TRUE(shown) << "kept in " ORBILO_RUN_SONGS_SCREENSHOT;

        // A song's phone indicator sends it: the phone's copy of the second
        // song lands below its music folder, and its indicator turns green.
        const auto indicators = inkBands(screen, kIndicatorColumn);
        const auto row = [&](int index) {
            return QRect(kIndicatorColumn.left(), indicators[index].first, kIndicatorColumn.width(),
                         indicators[index].second - indicators[index].first + 1);
        };
        ASSERT_TRUE(clickAt(QPoint(kIndicatorColumn.center().x(), row(1).center().y())));
        EXPECT_TRUE(run.waitFor("insertIntoLocalDevice[y]", 60000)) << run.tail();
        EXPECT_TRUE(run.output().contains(QStringLiteral("Quiet Orbit.mp3"))) << run.tail();
        waitForScreen([&](const QImage& image) { return onPhone(image, row(1)); }, 60000, &shown);
        EXPECT_TRUE(shown) << "the second song's indicator stays white";

        // The third song's menu: Copy to Phone, then a new phone playlist
        // under the proposed name. The song is chosen first, so that the
        // menu is all the right click changes on the screen.
        const QPoint third(kTitleColumn.center().x(), row(2).center().y());
        ASSERT_TRUE(clickAt(third));
        const QPoint thirdBlank(kWindow.left() + 900, third.y()); // the Time column, left of the time
        screen = waitForScreen([&](const QImage& image) { return isHighlighted(image, thirdBlank); }, 30000, &shown);
        ASSERT_TRUE(shown);
        const QRect menu = popupAfter([&] { return clickAt(third, 3); }, screen, third, &screen);
        // Play, Add to Playlist, Copy to Phone, Get Info, Show in Folder,
        // Delete, one item height apart.
        ASSERT_GE(menu.height(), 6 * 20) << "menu " << menu.x() << "," << menu.y() << " " << menu.width() << "x"
                                         << menu.height();
        const QPoint copy(menu.left() + 40, menu.top() + menu.height() * 5 / 12);
        // Beside it, from its item's top (clear of the songs' rows above).
        const QRect submenu = popupAfter([&] { return clickAt(copy); }, screen,
                                         QPoint(menu.right() - 4, copy.y() - 24), &screen);
        ASSERT_GE(submenu.height(), 20) << "no submenu beside Copy to Phone";
        const qsizetype dialogs = run.output().count("show the blurred view");
        ASSERT_TRUE(clickAt(QPoint(submenu.left() + 40, submenu.top() + 14)));
        ASSERT_TRUE(run.waitUntil([&](const QByteArray& output) { return output.count("show the blurred view") > dialogs; },
                                  60000))
            << run.tail();
        // The name dialog sits in the middle of the screen, on its light grey
        // over the dimmed window: a click on it gives it the keys, and Return
        // takes the name it proposes.
        const QPoint middle(kScreenWidth / 2, kScreenHeight / 2);
        waitForScreen(
            [&](const QImage& image) {
                const QRgb pixel = image.pixel(middle);
                return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) >= 225
                       && qRed(pixel) <= 250;
            },
            30000, &shown);
        ASSERT_TRUE(shown) << "no name dialog";
        ASSERT_TRUE(clickAt(middle));
        ASSERT_TRUE(xdotool({"key", "Return"}));
        screen = waitForScreen([&](const QImage& image) { return onPhone(image, row(2)); }, 120000, &shown);
        const QString sentShot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-songs-sent.png";
        EXPECT_TRUE(screen.save(sentShot));
        EXPECT_TRUE(shown) << "the third song's indicator stays white; kept in " << sentShot.toStdString();
        EXPECT_TRUE(onPhone(screen, row(1))) << "kept in " << sentShot.toStdString();
        EXPECT_FALSE(onPhone(screen, row(0))) << "kept in " << sentShot.toStdString();
        // The phone's copy lies below its music folder, then the whole path
        // of the song's folder, out of any hidden folder.
        const QString folder = homePath() + "/Orbilo Demo/Music/Orbilo Demo Library";
        EXPECT_TRUE(QFile::exists(demo + "/phone-root/storage/emulated/0/mobile/music" + folder + "/03 Salt and Cedar.mp3"))
            << run.tail();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The bounds of the grid's tiles in the content area: their placeholder grey.
QRect tilesBounds(const QImage& image)
{
    const QRgb placeholder = qRgb(220, 220, 220) & 0xffffff;
    QRect bounds;
    for (int y = kTileArea.top(); y <= kTileArea.bottom(); ++y) {
        for (int x = kTileArea.left(); x <= kTileArea.right(); ++x) {
            if ((image.pixel(x, y) & 0xffffff) == placeholder)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The album's detail page: the grouping menu's Albums item (above Songs),
// the title of the grouping button, and the page's one row: its facts under
// the cover, its on-phone indicator beside the cover, and its track table's
// columns of song indicators and titles.
const QPoint kAlbumsItem = kSongsItem - QPoint(0, 24);
const QRect kGroupTitle(kWindow.left() + 306, kWindow.top() + 115, 150, 30);
const QPoint kDetailRow = kWindow.topLeft() + QPoint(274, 145);
const QRect kRowFacts(kDetailRow + QPoint(10, 145), QSize(170, 72));
const QRect kRowIndicator(kDetailRow + QPoint(145, 10), QSize(30, 30));
const QRect kTrackIndicators(kDetailRow + QPoint(214, 10), QSize(30, 300));
const QRect kTrackTitles(kDetailRow + QPoint(284, 10), QSize(90, 300));

// Whether any pixel of the area differs between the two images.
bool differs(const QImage& one, const QImage& other, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (one.pixel(x, y) != other.pixel(x, y))
                return true;
        }
    }
    return false;
}

// The songs' rows of the album's track table: the bands of the indicator
// column, one row height apart, each with its title beside it; empty while
// they are not all shown.
QList<QRect> trackRows(const QImage& image, int songs)
{
    const auto bands = inkBands(image, kTrackIndicators);
    if (bands.size() != songs)
        return {};
    QList<QRect> rows;
    for (int row = 0; row < songs; ++row) {
        if (row > 0 && bands[row].first - bands[row - 1].first != kSongRowPitch)
            return {};
        const QRect title(kTrackTitles.left(), bands[row].first, kTrackTitles.width(),
                          bands[row].second - bands[row].first + 1);
        if (inkBands(image, title).isEmpty())
            return {};
        rows.append(QRect(kTrackIndicators.left(), bands[row].first, kTrackIndicators.width(), title.height()));
    }
    return rows;
}

// An album of the demo library as a new user opens it: Music, the Albums
// grouping, a double click on the album's tile (clear of the play button in
// its middle). Its detail page shows the album's facts, its indicator white
// and its three songs (kept in a screenshot); clicking the indicator sends
// the album to the phone, and the indicator and the songs' turn green (kept
// too).
TEST_F(desktopRunScript, anAlbumOpensOnItsDetailPageWhoseIndicatorSendsItToThePhone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("album");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString pageShot = shots + "/demo-album.png";
    const QString sentShot = shots + "/demo-album-sent.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));

        ASSERT_TRUE(clickAt(kMusicTab));
        bool shown = false;
        const QImage artists =
            waitForScreen([](const QImage& image) { return tilesShown(image) == 1; }, 60000, &shown);
        ASSERT_TRUE(shown) << "tiles: " << tilesShown(artists);
        // The grouping menu, then Albums. The first-run tip, up by now in
        // most runs, takes the next click, the grouping button's; and the
        // menu's Albums item lies over the artist's tile, which the grid may
        // still paint anew after the grab above (its selection, a layout once
        // its rows are read): a change there is taken for the menu, and the
        // click meant for Albums lands on the tile. So the tip is closed
        // first, and menu and item are tried again until the grouping
        // button's title changes.
        const auto albumsGrid = [&](const QImage& image) {
            return differs(image, artists, kGroupTitle) && tilesShown(image) == 1;
        };
        QImage screen;
        shown = false;
        const QDeadlineTimer grouped(120000); // guards against a hang only
        while (!shown && !grouped.hasExpired()) {
            closeFirstRunTip();
            bool menu = false;
            clickUntilScreen(
                kGroupButton,
                [&](const QImage& image) { return differs(image, artists, QRect(kAlbumsItem, QSize(36, 8))); }, &menu);
            if (!menu)
                continue;
            // The pointer leaves the grid, whose tile shows its play button under it.
            ASSERT_TRUE(clickAt(kAlbumsItem));
            ASSERT_TRUE(
                xdotool({"mousemove", QString::number(kContent.right() - 10), QString::number(kContent.bottom() - 10)}));
            screen = waitForScreen(albumsGrid, 15000, &shown);
        }
        if (!shown) {
            const QString gridShot = shots + "/demo-album-grid.png";
            EXPECT_TRUE((screen.isNull() ? grabScreen() : screen).save(gridShot));
            EXPECT_TRUE(artists.save(shots + "/demo-album-artists.png"));
            FAIL() << "no albums grid; kept in " << gridShot.toStdString();
        }
        const QRect tile = tilesBounds(screen);
        ASSERT_GE(tile.width(), 100);

        const auto albumPage = [](const QImage& image) {
            return inkBands(image, kRowFacts).size() == 4 && !inkBands(image, kRowIndicator).isEmpty()
                   && trackRows(image, 3).size() == 3;
        };
        // The grid is laid out again once its rows are read, and a double
        // click landing in that moment is lost: clicked again while the grid
        // still shows its tile.
        shown = false;
        const QDeadlineTimer opened(120000); // guards against a hang only
        while (!shown && !opened.hasExpired()) {
            closeFirstRunTip();
            if (tilesShown(grabScreen()) == 1) {
                ASSERT_TRUE(xdotool({"mousemove", QString::number(tile.left() + 30), QString::number(tile.top() + 30),
                                     "click", "--repeat", "2", "1"}));
            }
            screen = waitForScreen(albumPage, 10000, &shown);
        }
        EXPECT_TRUE(screen.save(pageShot));
        ASSERT_TRUE(shown) << "no album page; kept in " << pageShot.toStdString() << "\n"
                           << run.linesWith({"setViewPath", "reset VP", "device", "Device", "sync", "Sync", "ouble",
                                             "Modal", "modal", "message"});
        const QList<QRect> rows = trackRows(screen, 3);
        EXPECT_FALSE(onPhone(screen, kRowIndicator)) << "kept in " << pageShot.toStdString();
        for (const QRect& row : rows)
            EXPECT_FALSE(onPhone(screen, row)) << row.y() << "; kept in " << pageShot.toStdString();

        // The row's indicator sends the whole album below the phone's music
        // folder, then the whole path of the songs' folder.
        ASSERT_TRUE(clickAt(kRowIndicator.topLeft() + QPoint(10, 10)));
        const QString sent = homePath() + "/.local/share/Orbilo/demo/phone-root/storage/emulated/0/mobile/music"
                             + homePath() + "/Orbilo Demo/Music/Orbilo Demo Library/";
        const QStringList songs{"01 Paper Lanterns.mp3", "02 Quiet Orbit.mp3", "03 Salt and Cedar.mp3"};
        const auto allSent = [&] {
            return std::all_of(songs.begin(), songs.end(), [&](const QString& song) { return QFile::exists(sent + song); });
        };
        const QDeadlineTimer copied(120000); // guards against a hang only
        while (!allSent() && !copied.hasExpired())
            QTest::qWait(200);
        EXPECT_TRUE(allSent()) << run.tail();
        screen = waitForScreen(
            [&](const QImage& image) {
                return onPhone(image, kRowIndicator)
                       && std::all_of(rows.begin(), rows.end(), [&](const QRect& row) { return onPhone(image, row); });
            },
            60000, &shown);
        EXPECT_TRUE(screen.save(sentShot));
        EXPECT_TRUE(shown) << "indicators stay white; kept in " << sentShot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The music tree's rows as the left column shows them: its bands of ink
// between the header and the device bar.
const QRect kMusicTree(kWindow.left() + 30, kWindow.top() + 160, 220, 300);

// The phone page's names column below its header: the bands of its
// song rows (a selected row's band is the whole row).
const QRect kPhoneNames(kWindow.left() + 305, kWindow.top() + 143, 250, 300);

// Whether the bands are song rows: each inside one row, one row apart.
bool areSongRows(const QList<QPair<int, int>>& bands)
{
    for (int row = 0; row < bands.size(); ++row) {
        if (bands[row].second - bands[row].first >= kSongRowPitch)
            return false;
        const int intoRow = (bands[row].first + bands[row].second) / 2 - kPhoneNames.top() - row * kSongRowPitch;
        if (intoRow < 0 || intoRow >= kSongRowPitch)
            return false;
    }
    return !bands.isEmpty();
}

// The phone in the music tree, as a new user finds it: the Music tab's left
// column lists this computer, the demo phone and the settings; the phone's
// row opens its page, which lists the three songs seeded on the phone (kept
// in a screenshot).
TEST_F(desktopRunScript, theMusicTreeShowsThePhoneWhosePageListsItsSongs)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("tree");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString treeShot = shots + "/demo-music-tree.png";
    const QString phoneShot = shots + "/demo-phone-songs.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));

        // This computer, its new-playlist row, the phone, the settings and
        // their display and sync rows.
        ASSERT_TRUE(clickAt(kMusicTab));
        bool shown = false;
        QImage screen =
            waitForScreen([](const QImage& image) { return inkBands(image, kMusicTree).size() == 6; }, 60000, &shown);
        EXPECT_TRUE(screen.save(treeShot));
        ASSERT_TRUE(shown) << "tree rows: " << inkBands(screen, kMusicTree).size() << "; kept in "
                           << treeShot.toStdString();
        const auto phoneRow = inkBands(screen, kMusicTree).at(2);
        const QImage before = screen;

        ASSERT_TRUE(clickAt(QPoint(kMusicTree.left() + 40, (phoneRow.first + phoneRow.second) / 2)));
        const auto threeSongs = [](const QImage& image) {
            const auto rows = inkBands(image, kPhoneNames);
            return rows.size() == 3 && areSongRows(rows);
        };
        screen = waitForScreen(threeSongs, 60000, &shown);
        EXPECT_TRUE(screen.save(phoneShot));
        ASSERT_TRUE(shown) << "no phone songs; kept in " << phoneShot.toStdString();
        // The second row probed: its name's ink, clear of the row's edges,
        // where the artists' grid was.
        const auto second = inkBands(screen, kPhoneNames).at(1);
        const QRect name(kPhoneNames.left(), second.first, kPhoneNames.width(), second.second - second.first + 1);
        EXPECT_GE(second.first, kPhoneNames.top() + kSongRowPitch);
        EXPECT_LT(second.second, kPhoneNames.top() + 2 * kSongRowPitch);
        EXPECT_TRUE(differs(screen, before, name)) << "kept in " << phoneShot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The focused top-level window's bounds on the screen, as the X server has
// them; null while none is known.
QRect focusedWindow()
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {"getwindowfocus", "getwindowgeometry", "--shell"});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    QHash<QString, int> values;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

// A song file's tags as ffprobe reads them, keys in lower case.
QHash<QString, QString> songTags(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", path});
    QHash<QString, QString> tags;
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return tags;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith(QLatin1String("TAG:")) && equals > 0)
            tags.insert(line.mid(4, equals - 4).toLower(), line.mid(equals + 1));
    }
    return tags;
}

// Whether the library has taken in every change its folder monitor saw after
// the offset of the output: the last refresh the monitor started came after
// the last folder event (reading a changed song can itself stir the monitor,
// which then refreshes again), ended, and gave the monitors back, whose
// pending events are handed over before they resume.
bool librarySettled(const QByteArray& output, qsizetype after)
{
    const qsizetype started = output.lastIndexOf("PCMediaOperation start refresh task:");
    return started > after && output.lastIndexOf("_KDFSEventStreamCallback paths:") < started
           && output.indexOf("PCMediaOperation exit refresh task:", started) > started
           && output.indexOf("PCMediaMonitorTask resumeMonitor", started) > started;
}

// Song information as a new user tries it on the demo library: the three
// songs chosen on the songs page, Get Info from their menu, Update: the
// recogniser finds each in the catalogue the script seeded, every row offers
// its best match (the dialog kept in a screenshot), and Save writes the found
// tags into the files, the album a song had lost among them.
TEST_F(desktopRunScript, songInformationFindsTheDemoSongsAndSaveWritesTheirTags)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    for (const char* tool : {"xdotool", "ffprobe", "ffmpeg"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (scripts/install-deps)";
    }
    const QString socket = socketName("songinfo");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString dialogShot = shots + "/demo-song-information.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString folder = homePath() + "/Orbilo Demo/Music/Orbilo Demo Library/";
    const QStringList songs{"01 Paper Lanterns.mp3", "02 Quiet Orbit.mp3", "03 Salt and Cedar.mp3"};
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));

        // The second song loses its album in its file, its sound kept: the
        // copy is made outside the watched folders and renamed over the song,
        // one change for the folder monitor. Save is refused while a library
        // task runs, so the library takes the change in first.
        const QString second = folder + songs[1];
        const QString stripped = homePath() + "/stripped.mp3";
        QProcess strip;
        strip.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-i", second, "-map", "0:a",
                                              "-c", "copy", "-metadata", "album=", "-id3v2_version", "3", stripped});
        ASSERT_TRUE(strip.waitForFinished(60000) && strip.exitCode() == 0) << strip.readAllStandardError().toStdString();
        const qsizetype beforeChange = run.outputSize();
        ASSERT_EQ(std::rename(QFile::encodeName(stripped).constData(), QFile::encodeName(second).constData()), 0);
        ASSERT_FALSE(songTags(second).contains("album"));
        ASSERT_TRUE(run.waitUntil([&](const QByteArray& output) { return librarySettled(output, beforeChange); }, 120000))
            << run.tail();

        ASSERT_TRUE(clickAt(kMusicTab));
        bool shown = false;
        QImage screen = waitForScreen([](const QImage& image) { return tilesShown(image) == 1; }, 60000, &shown);
        ASSERT_TRUE(shown) << "tiles: " << tilesShown(screen);
        const QImage artists = screen;
        clickUntilScreen(
            kGroupButton,
            [&](const QImage& image) { return differs(image, artists, QRect(kSongsItem - QPoint(18, 6), QSize(36, 12))); },
            &shown);
        ASSERT_TRUE(shown) << "no grouping menu";
        ASSERT_TRUE(clickAt(kSongsItem));
        const auto threeRows = [](const QImage& image) { return inkBands(image, kIndicatorColumn).size() == 3; };
        screen = waitForScreen(threeRows, 60000, &shown);
        ASSERT_TRUE(shown) << "no songs";
        const auto indicators = inkBands(screen, kIndicatorColumn);
        const auto titleOf = [&](int row) {
            return QPoint(kTitleColumn.center().x(), (indicators[row].first + indicators[row].second) / 2);
        };

        // The first song, then the third with Shift: all three chosen.
        ASSERT_TRUE(clickAt(titleOf(0)));
        const QPoint thirdBlank(kWindow.left() + 900, titleOf(2).y());
        ASSERT_TRUE(xdotool({"mousemove", QString::number(titleOf(2).x()), QString::number(titleOf(2).y()), "keydown",
                             "shift", "click", "1", "keyup", "shift"}));
        screen = waitForScreen([&](const QImage& image) { return isHighlighted(image, thirdBlank); }, 30000, &shown);
        ASSERT_TRUE(shown) << "the songs are not chosen";
        // Play, Add to Playlist, Copy to Phone, Get Info, Show in Folder,
        // Delete, one item height apart.
        const QRect menu = popupAfter([&] { return clickAt(titleOf(2), 3); }, screen, titleOf(2), &screen);
        ASSERT_GE(menu.height(), 6 * 20);
        const qsizetype dialogs = run.output().count("show the blurred view");
        ASSERT_TRUE(clickAt(QPoint(menu.left() + 40, menu.top() + menu.height() * 7 / 12)));
        ASSERT_TRUE(run.waitFor("musicQueryArray.count:3", 60000)) << run.tail();
        ASSERT_TRUE(run.waitUntil([&](const QByteArray& output) { return output.count("show the blurred view") > dialogs; },
                                  60000))
            << run.tail();

        // The dialog: its window has the keys; Update at its bottom left,
        // Save at its bottom right.
        QRect dialog;
        const QDeadlineTimer opened(60000); // guards against a hang only
        while (((dialog = focusedWindow()).isEmpty() || dialog == kWindow) && !opened.hasExpired())
            QTest::qWait(200);
        ASSERT_FALSE(dialog.isEmpty() || dialog == kWindow) << dialog.x() << "," << dialog.y();
        screen = waitForScreen([&](const QImage& image) { return !inkBands(image, dialog.adjusted(20, 20, -20, -60)).isEmpty(); },
                               30000, &shown);
        EXPECT_TRUE(screen.copy(dialog).save(shots + "/demo-song-information-opened.png"));
        const QPoint update(dialog.left() + 50, dialog.bottom() - 24);
        const QPoint save(dialog.right() - 50, dialog.bottom() - 24);
        const QImage before = screen;
        ASSERT_TRUE(clickAt(update));
        // Every song found: the update button gives way to the recogniser's
        // logo, and each row's match cell (the last column) turns from
        // keeping the song's own tags to its best match.
        const auto matchCell = [&](int row) {
            return QRect(dialog.right() - 100, dialog.top() + 52 + row * kSongRowPitch, 70, 20);
        };
        // The end of the look-up is when Save comes on: the table is off and
        // Save greyed while it runs, and its end enables Save only after a
        // match. Greyed text differs from the opened dialog too, so the rows
        // count only in the enabled table's black.
        const auto enabledInk = [](const QImage& image, const QRect& area) {
            int dark = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    dark += qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 200;
                }
            }
            return dark > 10;
        };
        const auto allMatched = [&](const QImage& image) {
            if (!differs(image, before, QRect(update - QPoint(20, 6), QSize(40, 12)))
                || !enabledInk(image, QRect(save - QPoint(30, 8), QSize(60, 16))))
                return false;
            for (int row = 0; row < 3; ++row) {
                if (!enabledInk(image, matchCell(row)) || !differs(image, before, matchCell(row)))
                    return false;
            }
            return true;
        };
        screen = waitForScreen(allMatched, 300000, &shown);
        EXPECT_TRUE(screen.copy(dialog).save(dialogShot));
        ASSERT_TRUE(shown) << "kept in " << dialogShot.toStdString();
        // The three rows' match cells read alike, as three found songs do.
        for (int row = 1; row < 3; ++row) {
            const QImage first = screen.copy(matchCell(0));
            EXPECT_EQ(screen.copy(matchCell(row)), first) << row << "; kept in " << dialogShot.toStdString();
        }

        ASSERT_TRUE(clickAt(save));
        // The tags are in the files once the update task has run.
        ASSERT_TRUE(run.waitFor("PCOpUpdateSongInfomation main exit", 300000)) << run.tail();
        const auto written = [&] {
            for (int index = 0; index < 3; ++index) {
                const QHash<QString, QString> tags = songTags(folder + songs[index]);
                if (tags.value("title") != songs[index].mid(3).chopped(4) || tags.value("artist") != "The Demo Library"
                    || tags.value("album") != "Home Shelf" || tags.value("genre") != "Acoustic")
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(written()) << run.tail();
        for (int index = 0; index < 3; ++index)
            EXPECT_TRUE(songTags(folder + songs[index]).value("track").startsWith(QString::number(index + 1)))
                << songs[index].toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The gallery as a new user finds it: the Gallery tab shows this computer's
// one album and the phone in its tree, and the timeline the demo library's
// one event, made after the phone's first sync. The category button's menu
// turns to the albums, whose one tile's indicator sends the album to the
// phone: the indicator turns green (both grids kept in screenshots).
const QPoint kGalleryTab = kWindow.topLeft() + QPoint(346, 72);
const QPoint kCategoryButton = kWindow.topLeft() + QPoint(348, 135);
const QPoint kAlbumsCategoryItem = kWindow.topLeft() + QPoint(328, 177);
const QRect kGalleryPoster(kWindow.topLeft() + QPoint(300, 180), QSize(150, 150));
const QRect kGalleryIndicator(kWindow.topLeft() + QPoint(432, 342), QSize(24, 30));
const QRect kGalleryTree(kWindow.left() + 25, kWindow.top() + 165, 240, 200);

// A picture of the demo's coloured stripes in the tile, not the grey of the
// default picture nor the page's white.
bool posterShown(const QImage& image)
{
    int coloured = 0;
    for (int y = kGalleryPoster.top(); y <= kGalleryPoster.bottom(); y += 3) {
        for (int x = kGalleryPoster.left(); x <= kGalleryPoster.right(); x += 3) {
            const QRgb pixel = image.pixel(x, y);
            const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            coloured += high - low > 60;
        }
    }
    return coloured > 50 * 50 / 3;
}

TEST_F(desktopRunScript, theGalleryShowsTheDemoEventAndAlbumWhoseIndicatorSendsItToThePhone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("gallery");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString timelineShot = shots + "/demo-gallery-timeline.png";
    const QString albumsShot = shots + "/demo-gallery-albums-sent.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));
        // The events are made once the phone's first sync has run.
        ASSERT_TRUE(run.waitFor("OBLEventMaker OBL_NOTIFY_MAKEEVENT_DONE", kSeeding)) << run.tail();

        ASSERT_TRUE(clickAt(kGalleryTab));
        bool shown = false;
        // This computer with its album, the phone, the settings: at least
        // five lines of the tree; and the timeline's event with its poster.
        const auto timeline = [](const QImage& image) {
            return posterShown(image) && inkBands(image, kGalleryTree).size() >= 5;
        };
        QImage screen = waitForScreen(timeline, 120000, &shown);
        EXPECT_TRUE(screen.save(timelineShot));
        ASSERT_TRUE(shown) << "no event in the timeline; kept in " << timelineShot.toStdString();
        EXPECT_FALSE(onPhone(screen, kGalleryIndicator)) << "kept in " << timelineShot.toStdString();

        // The category menu's Albums: the album's tile, its poster another
        // picture than the event's.
        ASSERT_TRUE(clickAt(kCategoryButton));
        waitForScreen([&](const QImage& image) { return differs(image, screen, QRect(kAlbumsCategoryItem, QSize(30, 8))); },
                      30000, &shown);
        ASSERT_TRUE(shown) << "no category menu";
        ASSERT_TRUE(clickAt(kAlbumsCategoryItem));
        const QImage events = screen;
        screen = waitForScreen(
            [&](const QImage& image) { return posterShown(image) && differs(image, events, kGalleryPoster); }, 60000,
            &shown);
        ASSERT_TRUE(shown) << "no album tile";

        ASSERT_TRUE(clickAt(kGalleryIndicator.center()));
        EXPECT_TRUE(run.waitFor("+++++send groupArr:", 60000)) << run.tail();
        screen = waitForScreen([](const QImage& image) { return onPhone(image, kGalleryIndicator); }, 120000, &shown);
        EXPECT_TRUE(screen.save(albumsShot));
        EXPECT_TRUE(shown) << "the album's indicator stays white; kept in " << albumsShot.toStdString();
        // The album's pictures lie below the phone's gallery folder, then the
        // whole path of their folder.
        const QString demo = homePath() + "/.local/share/Orbilo/demo";
        const QString album = homePath() + "/Orbilo Demo/Pictures/Zelto/Harbour Walk";
        EXPECT_TRUE(QFile::exists(demo + "/phone-root/storage/emulated/0/mobile/gallery" + album + "/IMG_20251012_093000.jpg"))
            << run.tail();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The phone gallery page's names column below its 37-point header: the
// thumbnail column is 40 wide.
const QRect kPhoneGalleryNames(kWindow.left() + 320, kWindow.top() + 143, 250, 300);

// The phone in the gallery tree, as a new user finds it: the Gallery tab's
// left column lists this computer, the demo phone and the settings at its
// top level; the phone's row opens its page, whose table lists the six
// photos seeded on the phone, row by row (kept in a screenshot).
TEST_F(desktopRunScript, theGalleryTreesPhoneListsThePhonesPhotos)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("phonegallery");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString phoneShot = shots + "/demo-phone-gallery.png";
    const QString treeShot = shots + "/demo-gallery-tree.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));
        ASSERT_TRUE(run.waitFor("PhoneViewDataManager 6 items in albums", 120000)) << run.tail();

        ASSERT_TRUE(clickAt(kGalleryTab));
        bool shown = false;
        // The tree's top-level rows carry an icon left of their titles: this
        // computer, the phone, the settings.
        const auto topLevelRows = [](const QImage& image) {
            QList<QPair<int, int>> rows;
            for (const auto& band : inkBands(image, kGalleryTree)) {
                const QRect icon(kWindow.left() + 3, band.first, kGalleryTree.left() - kWindow.left() - 6,
                                 band.second - band.first + 1);
                if (!inkBands(image, icon).isEmpty())
                    rows.append(band);
            }
            return rows;
        };
        QImage screen = waitForScreen([&](const QImage& image) { return topLevelRows(image).size() == 3; }, 120000, &shown);
        EXPECT_TRUE(screen.save(treeShot));
        ASSERT_TRUE(shown) << "top-level tree rows: " << topLevelRows(screen).size() << "; kept in " << treeShot.toStdString();
        const auto phoneRow = topLevelRows(screen).at(1);
        const QImage before = screen;

        ASSERT_TRUE(clickAt(QPoint(kGalleryTree.left() + 60, (phoneRow.first + phoneRow.second) / 2)));
        const auto sixPhotos = [](const QImage& image) {
            const auto rows = inkBands(image, kPhoneGalleryNames);
            if (rows.size() != 6)
                return false;
            for (int row = 0; row < rows.size(); ++row) {
                const int intoRow = (rows[row].first + rows[row].second) / 2 - kPhoneGalleryNames.top() - row * kSongRowPitch;
                if (rows[row].second - rows[row].first >= kSongRowPitch || intoRow < 0 || intoRow >= kSongRowPitch)
                    return false;
            }
            return true;
        };
        screen = waitForScreen(sixPhotos, 60000, &shown);
        EXPECT_TRUE(screen.save(phoneShot));
        ASSERT_TRUE(shown) << "name rows: " << inkBands(screen, kPhoneGalleryNames).size() << "; kept in "
                           << phoneShot.toStdString();
        // Probes: the last row's name is ink where the gallery's grid was,
        // and the header above the rows is light.
        const auto last = inkBands(screen, kPhoneGalleryNames).at(5);
        const QRect name(kPhoneGalleryNames.left(), last.first, kPhoneGalleryNames.width(), last.second - last.first + 1);
        EXPECT_TRUE(differs(screen, before, name)) << "kept in " << phoneShot.toStdString();
        // The first row is selected, in the blue of a selected row that
        // shows its words in white.
        const auto first = inkBands(screen, kPhoneGalleryNames).at(0);
        const QRgb selected = screen.pixel(kPhoneGalleryNames.right() + 300, (first.first + first.second) / 2);
        EXPECT_LE(std::abs(qRed(selected) - 21) + std::abs(qGreen(selected) - 117) + std::abs(qBlue(selected) - 152), 30)
            << "kept in " << phoneShot.toStdString();
        const QRgb header = screen.pixel(kPhoneGalleryNames.right(), kPhoneGalleryNames.top() - 30);
        EXPECT_GE(std::min({qRed(header), qGreen(header), qBlue(header)}), 230) << "kept in " << phoneShot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The picture cells shown in the area: each picture (with its selection's
// frame) at least the side long both ways, whatever tip, tool tip or pointer
// shade stands on the page (PictureCells.h).
QList<QRect> pictureCells(const QImage& image, const QRect& area, int side)
{
    return findPictureCells(image, area, side, kTitleBlue);
}

// How alike two pictures look, from -1 to 1: the correlation of their
// colours over a coarse grid laid on each area, so that a picture matches
// itself at another size or dimmed by a shade.
double likeness(const QImage& one, const QRect& oneArea, const QImage& other, const QRect& otherArea)
{
    constexpr int grid = 8;
    const auto samples = [](const QImage& image, const QRect& area) {
        QList<double> values;
        for (int row = 0; row < grid; ++row) {
            for (int column = 0; column < grid; ++column) {
                const QRect cell(area.left() + area.width() * column / grid, area.top() + area.height() * row / grid,
                                 std::max(1, area.width() / grid), std::max(1, area.height() / grid));
                double red = 0, green = 0, blue = 0;
                for (int y = cell.top(); y <= cell.bottom(); ++y) {
                    for (int x = cell.left(); x <= cell.right(); ++x) {
                        const QRgb pixel = image.pixel(x, y);
                        red += qRed(pixel);
                        green += qGreen(pixel);
                        blue += qBlue(pixel);
                    }
                }
                const double count = double(cell.width()) * cell.height();
                values << red / count << green / count << blue / count;
            }
        }
        return values;
    };
    const QList<double> a = samples(one, oneArea), b = samples(other, otherArea);
    const double meanA = std::accumulate(a.begin(), a.end(), 0.0) / a.size();
    const double meanB = std::accumulate(b.begin(), b.end(), 0.0) / b.size();
    double product = 0, squaresA = 0, squaresB = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        product += (a[i] - meanA) * (b[i] - meanB);
        squaresA += (a[i] - meanA) * (a[i] - meanA);
        squaresB += (b[i] - meanB) * (b[i] - meanB);
    }
    return squaresA > 0 && squaresB > 0 ? product / std::sqrt(squaresA * squaresB) : 0;
}

// The bounds of the ink in an area.
QRect inkBounds(const QImage& image, const QRect& area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (765 - qRed(pixel) - qGreen(pixel) - qBlue(pixel) > 60)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A text of the program's string tables, as the window shows it.
QString shippedString(const QString& key)
{
    const QDir tables(QStringLiteral(ORBILO_SOURCE_DIR "/desktop/Resources/en.lproj"));
    for (const QString& name : tables.entryList({QStringLiteral("Localizable*.json")}, QDir::Files, QDir::Name)) {
        QFile file(tables.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        if (table.contains(key))
            return table.value(key).toString();
    }
    return {};
}

// The left column's action list above the device bar, and the pitch of its
// buttons (28 high, 8 apart).
const QRect kActionList(kWindow.left() + 10, kWindow.top() + 380, 254, kDeviceBar.top() - kWindow.top() - 380);
constexpr int kActionPitch = 36;

// The titles' ink of the action list's buttons, band by band: from the
// first pixel right of the button's icon to the last of its title.
QList<QRect> actionTitles(const QImage& image)
{
    QList<QRect> titles;
    for (const auto& band : inkBands(image, kActionList)) {
        QList<int> columns;
        for (int x = kActionList.left(); x <= kActionList.right(); ++x) {
            if (!inkBands(image, QRect(x, band.first, 1, band.second - band.first + 1)).isEmpty())
                columns.append(x);
        }
        // The icon is the first run; the title starts after its gap.
        int at = 1;
        while (at < columns.size() && columns[at] - columns[at - 1] <= 3)
            ++at;
        if (at < columns.size())
            titles.append(QRect(QPoint(columns[at], band.first), QPoint(columns.last(), band.second)));
    }
    return titles;
}

// A photo of the demo library as a new user opens it: the Gallery tab, the
// category menu's Albums, a double click on the album's tile opens its icons
// page with the album's six pictures (kept in a screenshot); a double click
// on the first icon opens its detail page, which shows that picture large,
// and the left column's actions offer Send to Phone while the phone is
// mounted (kept too).
TEST_F(desktopRunScript, anAlbumsPhotoOpensOnItsDetailPageWithSendToPhone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("photo");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString iconsShot = shots + "/demo-gallery-icons.png";
    const QString detailShot = shots + "/demo-gallery-detail.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    const QString sendTitle = shippedString(QStringLiteral("Tips_For_Sendtophone"));
    ASSERT_FALSE(sendTitle.isEmpty());
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));

        ASSERT_TRUE(clickAt(kGalleryTab));
        bool shown = false;
        QImage screen = waitForScreen(posterShown, 120000, &shown);
        ASSERT_TRUE(shown) << "no gallery";
        ASSERT_TRUE(clickAt(kCategoryButton));
        waitForScreen([&](const QImage& image) { return differs(image, screen, QRect(kAlbumsCategoryItem, QSize(30, 8))); },
                      30000, &shown);
        ASSERT_TRUE(shown) << "no category menu";
        ASSERT_TRUE(clickAt(kAlbumsCategoryItem));
        const QImage events = screen;
        screen = waitForScreen(
            [&](const QImage& image) { return posterShown(image) && differs(image, events, kGalleryPoster); }, 60000,
            &shown);
        ASSERT_TRUE(shown) << "no album tile";

        // The album's tile, clear of its indicator, then the pointer off the
        // page: the icons page's six picture cells, each within a tile, every
        // one showing its own picture rather than the default one.
        const QPoint poster = kGalleryPoster.topLeft() + QPoint(30, 30);
        ASSERT_TRUE(xdotool({"mousemove", QString::number(poster.x()), QString::number(poster.y()), "click", "--repeat",
                             "2", "1"}));
        ASSERT_TRUE(xdotool({"mousemove", QString::number(kContent.right() - 10), QString::number(kContent.bottom() - 10)}));
        // An icon's picture: 150 square, centred across its cell, whose top
        // the selection's frame may lie around.
        const auto picture = [](const QRect& cell) {
            return QRect(cell.center().x() - 74, cell.top() + (cell.width() - 150) / 2, 150, 150);
        };
        const QRgb defaultPicture = shippedColour("dt_PV");
        const auto sixPictures = [&](const QImage& image) {
            const QList<QRect> cells = pictureCells(image, kContent, 100);
            return cells.size() == 6 && std::none_of(cells.begin(), cells.end(), [&](const QRect& cell) {
                       const QRect area = picture(cell);
                       int plain = 0;
                       for (int y = area.top(); y <= area.bottom(); ++y) {
                           for (int x = area.left(); x <= area.right(); ++x)
                               plain += (image.pixel(x, y) & 0xffffff) == defaultPicture;
                       }
                       return plain * 2 > area.width() * area.height();
                   });
        };
        // The first-run tip may stand over the lower cells.
        const QPoint rest(kContent.right() - 10, kContent.bottom() - 10);
        screen = waitForScreenClearOfTips(sixPictures, rest, 60000, &shown);
        EXPECT_TRUE(screen.save(iconsShot));
        const QList<QRect> cells = pictureCells(screen, kContent, 100);
        // Where each cell was seen: one as wide as the page is a photo's
        // detail page, one of the album's size its albums page.
        ASSERT_TRUE(shown) << "pictures: " << cells.size() << " (" << [&] {
            QStringList seen;
            for (const QRect& cell : cells)
                seen << QStringLiteral("%1x%2 at %3,%4").arg(cell.width()).arg(cell.height()).arg(cell.x()).arg(cell.y());
            return seen.join(QStringLiteral(", ")).toStdString();
        }() << "); kept in " << iconsShot.toStdString();
        for (const QRect& cell : cells)
            EXPECT_LE(cell.width(), 170) << cell.x() << "," << cell.y() << "; kept in " << iconsShot.toStdString();
        const QRect first = *std::min_element(cells.begin(), cells.end(), [](const QRect& one, const QRect& other) {
            return std::pair(one.top() / 50, one.left()) < std::pair(other.top() / 50, other.left());
        });
        const QImage icons = screen;

        // The first icon: the detail page shows its picture large, and the
        // action list offers Send to Phone, its title's ink as wide as the
        // string table's title.
        ASSERT_TRUE(xdotool({"mousemove", QString::number(first.center().x()), QString::number(first.center().y()),
                             "click", "--repeat", "2", "1"}));
        QFont font = QGuiApplication::font();
        font.setPixelSize(19);
        const int sendWidth = QFontMetrics(font).tightBoundingRect(sendTitle).width();
        const auto sendButton = [&](const QImage& image) {
            const QList<QRect> titles = actionTitles(image);
            const auto found = std::find_if(titles.begin(), titles.end(), [&](const QRect& title) {
                return std::abs(title.width() - sendWidth) <= 3;
            });
            return found == titles.end() ? QRect() : *found;
        };
        // Below the page's counter, across the page.
        const QRect detailArea(kContent.left(), kWindow.top() + 120, kContent.width(), kWindow.bottom() - kWindow.top() - 119);
        // An icon shows the middle square of its picture.
        const auto middleSquare = [](const QRect& area) {
            const int side = std::min(area.width(), area.height());
            return QRect(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
        };
        const auto likeFirst = [&](const QImage& image) {
            const QRect shownPicture = inkBounds(image, detailArea);
            return shownPicture.width() >= 400 && shownPicture.height() >= 300
                           ? likeness(icons, picture(first), image, middleSquare(shownPicture))
                           : -1.0;
        };
        screen = waitForScreen([&](const QImage& image) { return likeFirst(image) > 0.9 && !sendButton(image).isNull(); },
                               60000, &shown);
        EXPECT_TRUE(screen.save(detailShot));
        ASSERT_TRUE(shown) << "likeness " << likeFirst(screen) << ", buttons " << actionTitles(screen).size()
                           << ", Send to Phone " << sendButton(screen).width() << " wide (" << sendWidth << "); kept in "
                           << detailShot.toStdString();
        // Another icon's picture is not what the page shows.
        for (const QRect& cell : cells) {
            if (cell != first) {
                EXPECT_LT(likeness(icons, picture(cell), screen, middleSquare(inkBounds(screen, detailArea))), 0.9)
                    << cell.x() << "," << cell.y() << "; kept in " << detailShot.toStdString();
            }
        }
        // The photo's five buttons one pitch apart, Send to Phone, the one
        // the phone adds, on top, in the enabled title's dark grey.
        const QList<QRect> titles = actionTitles(screen);
        EXPECT_EQ(titles.size(), 5) << "kept in " << detailShot.toStdString();
        for (int row = 1; row < titles.size(); ++row)
            EXPECT_NEAR(titles[row].top() - titles[row - 1].top(), kActionPitch, 2) << row;
        const QRect send = sendButton(screen);
        EXPECT_EQ(send, titles.first()) << "kept in " << detailShot.toStdString();
        int dark = 0;
        for (int y = send.top(); y <= send.bottom(); ++y) {
            for (int x = send.left(); x <= send.right(); ++x) {
                const QRgb pixel = screen.pixel(x, y);
                dark += std::abs(qRed(pixel) - 48) + std::abs(qGreen(pixel) - 48) + std::abs(qBlue(pixel) - 48) < 60;
            }
        }
        EXPECT_GE(dark, 40) << "kept in " << detailShot.toStdString();
        EXPECT_TRUE(differs(screen, icons, send)) << "kept in " << detailShot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// A photo of the demo library turned and cropped as a new user does it: on
// its detail page Turn Right and Crop from the context menu, "16 X 9" in the
// crop dialog, Apply, the next photo, OK in the question to keep the edit;
// back on the album's icons page the first icon shows the new thumbnail
// (kept in a screenshot).
TEST_F(desktopRunScript, aPhotoTurnedAndCroppedOnItsDetailPageShowsItsNewThumbnailInTheGrid)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("edit");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString cropShot = shots + "/demo-photo-crop.png";
    const QString editedShot = shots + "/demo-gallery-edited.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    Script run(environment());
    ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));

    const QRgb defaultPicture = shippedColour("dt_PV");
    const auto picture = [](const QRect& cell) {
        return QRect(cell.center().x() - 74, cell.top() + (cell.width() - 150) / 2, 150, 150);
    };
    const auto sixPictures = [&](const QImage& image) {
        const QList<QRect> cells = pictureCells(image, kContent, 100);
        return cells.size() == 6 && std::none_of(cells.begin(), cells.end(), [&](const QRect& cell) {
                   const QRect area = picture(cell);
                   int plain = 0;
                   for (int y = area.top(); y <= area.bottom(); ++y) {
                       for (int x = area.left(); x <= area.right(); ++x)
                           plain += (image.pixel(x, y) & 0xffffff) == defaultPicture;
                   }
                   return plain * 2 > area.width() * area.height();
               });
    };
    const auto firstCell = [&](const QImage& image) {
        const QList<QRect> cells = pictureCells(image, kContent, 100);
        return cells.isEmpty() ? QRect() : *std::min_element(cells.begin(), cells.end(), [](const QRect& one, const QRect& other) {
            return std::pair(one.top() / 50, one.left()) < std::pair(other.top() / 50, other.left());
        });
    };
    // The album's icons page, through the Gallery tab and the Albums category.
    const auto openAlbum = [&](QImage* icons) {
        bool shown = false;
        ASSERT_TRUE(clickAt(kGalleryTab));
        QImage screen = waitForScreen(posterShown, 120000, &shown);
        ASSERT_TRUE(shown) << "no gallery";
        ASSERT_TRUE(clickAt(kCategoryButton));
        waitForScreen([&](const QImage& image) { return differs(image, screen, QRect(kAlbumsCategoryItem, QSize(30, 8))); },
                      30000, &shown);
        ASSERT_TRUE(shown) << "no category menu";
        ASSERT_TRUE(clickAt(kAlbumsCategoryItem));
        const QImage events = screen;
        waitForScreen([&](const QImage& image) { return posterShown(image) && differs(image, events, kGalleryPoster); },
                      60000, &shown);
        ASSERT_TRUE(shown) << "no album tile";
        const QPoint poster = kGalleryPoster.topLeft() + QPoint(30, 30);
        ASSERT_TRUE(xdotool({"mousemove", QString::number(poster.x()), QString::number(poster.y()), "click", "--repeat",
                             "2", "1"}));
        ASSERT_TRUE(xdotool({"mousemove", QString::number(kContent.right() - 10), QString::number(kContent.bottom() - 10)}));
        // The first-run tip may stand over the lower cells. The six
        // thumbnails are made as the page opens: on a machine loaded by a
        // whole test run that took over a minute once.
        const QPoint rest(kContent.right() - 10, kContent.bottom() - 10);
        *icons = waitForScreenClearOfTips(sixPictures, rest, 180000, &shown);
        ASSERT_TRUE(shown) << "no icons";
    };
    QImage icons;
    ASSERT_NO_FATAL_FAILURE(openAlbum(&icons));
    const QRect first = firstCell(icons);
    ASSERT_FALSE(first.isNull());

    bool shown = false;
    const QRect detailArea(kContent.left(), kWindow.top() + 120, kContent.width(), kWindow.bottom() - kWindow.top() - 119);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(first.center().x()), QString::number(first.center().y()),
                         "click", "--repeat", "2", "1"}));
    QImage screen = waitForScreen([&](const QImage& image) {
        const QRect shownPicture = inkBounds(image, detailArea);
        return shownPicture.width() >= 400 && shownPicture.height() >= 300;
    }, 60000, &shown);
    ASSERT_TRUE(shown) << "no detail page";
    const QRect upright = inkBounds(screen, detailArea);
    const QPoint middle = upright.center();

    // Turn Right, the menu's second item: the picture stands on its side.
    ASSERT_TRUE(clickAt(middle, 3));
    QTest::qWait(500);
    ASSERT_TRUE(xdotool({"key", "Down", "Down", "Return"}));
    screen = waitForScreen([&](const QImage& image) {
        const QRect turned = inkBounds(image, detailArea);
        return turned.height() > turned.width();
    }, 30000, &shown);
    ASSERT_TRUE(shown) << "not turned";
    const QRect turned = inkBounds(screen, detailArea);

    // Crop, the third item: the crop dialog covers the information pane.
    const QImage beforeCrop = screen;
    ASSERT_TRUE(clickAt(turned.center(), 3));
    QTest::qWait(500);
    ASSERT_TRUE(xdotool({"key", "Down", "Down", "Down", "Return"}));
    const QRect leftColumn(kWindow.left(), kWindow.top() + 120, 274, 400);
    screen = waitForScreen([&](const QImage& image) { return differs(image, beforeCrop, leftColumn); }, 30000, &shown);
    QTest::qWait(500);
    screen = grabScreen();
    EXPECT_TRUE(screen.save(cropShot));
    ASSERT_TRUE(shown) << "no crop dialog; kept in " << cropShot.toStdString();

    // "16 X 9", the ratio list's last entry: the widest 16 : 9 crop, the
    // turned picture dimmed above and below it.
    const QPoint ratioCombo = kWindow.topLeft() + QPoint(137, 146);
    const QPoint lastRatio = kWindow.topLeft() + QPoint(37, 362);
    const QImage freeCrop = screen;
    ASSERT_TRUE(clickAt(ratioCombo));
    waitForScreen([&](const QImage& image) { return differs(image, freeCrop, QRect(lastRatio, QSize(20, 6))); }, 30000,
                  &shown);
    ASSERT_TRUE(shown) << "no ratio list";
    ASSERT_TRUE(clickAt(lastRatio));
    const QPoint aboveCrop(turned.center().x(), turned.top() + 100);
    screen = waitForScreen([&](const QImage& image) { return differs(image, freeCrop, QRect(aboveCrop, QSize(4, 4))); },
                           30000, &shown);
    QTest::qWait(500);
    screen = grabScreen();
    EXPECT_TRUE(screen.save(cropShot));
    ASSERT_TRUE(shown) << "no 16 : 9 crop; kept in " << cropShot.toStdString();

    // Apply: the dialog goes, the page shows the cropped working copy, wider
    // than high, with its previous and next buttons.
    const QImage ratioCrop = screen;
    ASSERT_TRUE(clickAt(kWindow.topLeft() + QPoint(75, 177)));
    screen = waitForScreen([&](const QImage& image) {
        const QRect cropped = inkBounds(image, detailArea);
        return differs(image, ratioCrop, leftColumn) && cropped.width() > cropped.height();
    }, 30000, &shown);
    QTest::qWait(500);
    screen = grabScreen();
    EXPECT_TRUE(screen.save(cropShot));
    ASSERT_TRUE(shown) << "not applied; kept in " << cropShot.toStdString();

    // The next photo: first the question whether to keep the edit. The next
    // button sits at the page's right edge, level with the middle of the
    // picture: both are centred in the room the page has above the player
    // pane, which the photo's view path shows.
    const QImage applied = screen;
    const QPoint nextButton(kWindow.left() + 1078, inkBounds(applied, detailArea).center().y());
    ASSERT_TRUE(xdotool({"mousemove", QString::number(nextButton.x()), QString::number(nextButton.y())}));
    QTest::qWait(500);
    ASSERT_TRUE(clickAt(nextButton));
    screen = waitForScreen([&](const QImage& image) { return differs(image, applied, kWindow); }, 30000, &shown);
    QTest::qWait(1000);
    screen = grabScreen();
    EXPECT_TRUE(screen.save(cropShot));
    ASSERT_TRUE(shown) << "no question; kept in " << cropShot.toStdString();
    const QImage question = screen;
    ASSERT_TRUE(clickAt(kWindow.topLeft() + QPoint(693, 407)));
    waitForScreen([&](const QImage& image) { return differs(image, question, kWindow); }, 30000, &shown);
    ASSERT_TRUE(shown) << "the question stayed";

    // Back on the album's icons page the first icon shows the new picture:
    // the middle square of the turned 16 : 9 crop, no longer the photo.
    const auto middleSquare = [](const QRect& area) {
        const int side = std::min(area.width(), area.height());
        return QRect(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    };
    const QRect croppedArea = middleSquare(inkBounds(applied, detailArea));
    QImage edited;
    ASSERT_NO_FATAL_FAILURE(openAlbum(&edited));
    const auto showsTheCrop = [&](const QImage& image) {
        const QRect cell = firstCell(image);
        return !cell.isNull() && likeness(applied, croppedArea, image, picture(cell)) > 0.8;
    };
    edited = waitForScreen(showsTheCrop, 60000, &shown);
    EXPECT_TRUE(edited.save(editedShot));
    const QRect cell = firstCell(edited);
    ASSERT_FALSE(cell.isNull()) << "kept in " << editedShot.toStdString();
    EXPECT_TRUE(shown) << "likeness to the crop " << likeness(applied, croppedArea, edited, picture(cell))
                       << "; kept in " << editedShot.toStdString();
    EXPECT_LT(likeness(icons, picture(first), edited, picture(cell)), 0.9) << "kept in " << editedShot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
}

TEST_F(desktopRunScript, phoneOnlyServesTheServiceAloneUntilCtrlC)
{
    const QString socket = socketName("phone");
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--phone-only", "--phone-root", homePath() + "/phone", "--socket", socket}));
        ASSERT_TRUE(run.waitFor("tervane-host: serving on @" + socket.toUtf8(), 60000)) << run.tail();
        QByteArray info;
        EXPECT_EQ(curlExit(socket, QStringLiteral("/PlatformService/getPlatformInfo"), &info), 0);
        EXPECT_TRUE(info.contains("<")) << info.toStdString();
        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
        EXPECT_TRUE(run.waitFor("tervane-host: stopped", 1000)) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The program on the mocked bus starts with the quit signals unblocked
// whatever usb-plug was started with (a signal blocked from its start would
// never reach it), and usb-plug ends with the program's status.
TEST(desktopRunUsbPlug, theProgramStartsWithTheQuitSignalsUnblockedWhateverUsbPlugWasStartedWith)
{
    QProcess plug;
    plug.setChildProcessModifier([] {
        sigset_t quitting;
        sigemptyset(&quitting);
        for (const int signalNumber : {SIGHUP, SIGINT, SIGTERM})
            sigaddset(&quitting, signalNumber);
        ::sigprocmask(SIG_BLOCK, &quitting, nullptr);
    });
    plug.start(QStringLiteral(ORBILO_BUILD_DIR "/bin/usb-plug"),
               {QStringLiteral(ORBILO_SOURCE_DIR "/platform/adb/demo-phone.umockdev"), QStringLiteral("--"),
                QStringLiteral("/bin/grep"), QStringLiteral("^SigBlk:"), QStringLiteral("/proc/self/status")});
    ASSERT_TRUE(plug.waitForFinished(60000)) << plug.readAllStandardError().toStdString();
    EXPECT_EQ(plug.exitCode(), 0) << plug.readAllStandardError().toStdString();
    const QByteArray line = plug.readAllStandardOutput().trimmed();
    ASSERT_TRUE(line.startsWith("SigBlk:")) << line.toStdString();
    bool read = false;
    const qulonglong blocked = line.mid(7).trimmed().toULongLong(&read, 16);
    ASSERT_TRUE(read) << line.toStdString();
    for (const int signalNumber : {SIGHUP, SIGINT, SIGTERM})
        EXPECT_EQ(blocked & (1ULL << (signalNumber - 1)), 0ULL) << signalNumber << ": " << line.toStdString();
}

TEST(desktopRunBuild, theHelpMenusPageIsBesideTheProgram)
{
    // The Help menu opens this page; a build that runs the program has it.
    QFile page(QStringLiteral(ORBILO_BUILD_DIR "/bin/Orbilo/Help/default.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<title>Orbilo Help</title>"));
}

// The phone's files as a new user meets them on an emulated MTP phone: the
// Files tab lists the phone storage's folders, and New Folder adds one,
// shown selected in the browser's colour under its white header (kept).
const QPoint kFilesTab = kWindow.topLeft() + QPoint(466, 72);
const QRect kFilesNames(kWindow.left() + 275, kWindow.top() + 182, 300, 400);
const QPoint kNewFolderButton = kWindow.topLeft() + QPoint(100, 582);

TEST_F(desktopRunScript, theFilesTabListsTheMtpPhonesFoldersAndMakesANewOne)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("files");
    const QString shots = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString listShot = shots + "/demo-mtp-files.png";
    const QString newShot = shots + "/demo-mtp-new-folder.png";
    ASSERT_TRUE(QDir().mkpath(shots));
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--mtp", "--socket", socket}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 90000)) << run.tail();
        // The tab lets the user in once the phone is usable: clicked until
        // the browser shows the phone storage's three folders.
        const auto rows = [](int count) {
            return [count](const QImage& image) { return inkBands(image, kFilesNames).size() == count; };
        };
        bool shown = false;
        QImage screen;
        const QDeadlineTimer listed(120000); // guards against a hang only
        while (!shown && !listed.hasExpired()) {
            ASSERT_TRUE(clickAt(kFilesTab));
            screen = waitForScreen(rows(3), 2000, &shown);
        }
        EXPECT_TRUE(screen.save(listShot));
        ASSERT_TRUE(shown) << "rows: " << inkBands(screen, kFilesNames).size() << "; kept in " << listShot.toStdString();
        const auto folders = inkBands(screen, kFilesNames);
        EXPECT_NEAR(folders.at(1).first - folders.at(0).first, 30, 2) << "one folder a row";

        // New Folder: a fourth row, its name being edited; Return keeps it.
        ASSERT_TRUE(clickAt(kNewFolderButton));
        screen = waitForScreen(rows(4), 60000, &shown);
        ASSERT_TRUE(shown) << "rows: " << inkBands(screen, kFilesNames).size();
        ASSERT_TRUE(xdotool({"key", "Return"}));
        const auto selectedRow = [&](const QImage& image) {
            const auto bands = inkBands(image, kFilesNames);
            if (bands.size() != 4)
                return false;
            const QRgb pixel = image.pixel(kFilesNames.right() + 200, (bands[3].first + bands[3].second) / 2);
            return std::abs(qRed(pixel) - 40) + std::abs(qGreen(pixel) - 175) + std::abs(qBlue(pixel) - 225) <= 30;
        };
        screen = waitForScreen(selectedRow, 60000, &shown);
        EXPECT_TRUE(screen.save(newShot));
        ASSERT_TRUE(shown) << "kept in " << newShot.toStdString();
        // The header above the rows is white, and the other rows are too.
        const QRgb header = screen.pixel(kFilesNames.right() + 200, kFilesNames.top() - 20);
        EXPECT_GE(std::min({qRed(header), qGreen(header), qBlue(header)}), 245) << "kept in " << newShot.toStdString();
        const auto bands = inkBands(screen, kFilesNames);
        const QRgb other = screen.pixel(kFilesNames.right() + 200, (bands[0].first + bands[0].second) / 2);
        EXPECT_GE(std::min({qRed(other), qGreen(other), qBlue(other)}), 245) << "kept in " << newShot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The Home area's sync settings as a new user meets them: Sync settings,
// then each category's Settings button, where the user turns on the
// contacts and the calendar; the device bar's Sync then loads the PIM
// bundles, and the phone's five demo contacts land in the computer's
// address book while the demo calendar's two events land on the phone.
const QPoint kSyncSettingsRow = kWindow.topLeft() + QPoint(95, 209);
const QPoint kContactSettingsButton = kWindow.topLeft() + QPoint(793, 521);
const QPoint kCalendarSettingsButton = kWindow.topLeft() + QPoint(793, 561);
const QPoint kSyncPageCheckBox = kWindow.topLeft() + QPoint(307, 192);
const QPoint kDeviceBarSyncButton = kWindow.topLeft() + QPoint(150, 679);
// An empty stretch of the page: a click there closes the Sync button's tip
// (a popup that takes the next click) and does nothing else.
const QPoint kEmptyPage = kWindow.topLeft() + QPoint(700, 560);

// Waits for the text past the offset; the offset just past it, or -1. (The
// output read so far may already hold what comes after the text.)
qsizetype waitForAfter(Script& run, const QByteArray& text, qsizetype after, int milliseconds)
{
    qsizetype found = -1;
    run.waitUntil(
        [&](const QByteArray& output) {
            found = output.indexOf(text, after);
            return found >= 0;
        },
        milliseconds);
    return found < 0 ? -1 : found + text.size();
}

TEST_F(desktopRunScript, theSyncPagesTurnOnContactsAndCalendarAndSyncKeepsThemInStep)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("pim");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-calendar-sync-page.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QString addressBook = homePath() + "/.local/share/Orbilo/demo/data/Orbilo/AddressBook";
    {
        Script run(environment());
        showDemoWindow(run, socket, homePath());
        if (HasFatalFailure())
            return;
        // Each category: Sync settings, its Settings button, its check box.
        qsizetype after = run.outputSize();
        const auto turnOn = [&](QPoint settingsButton, const QByteArray& page) {
            ASSERT_TRUE(clickAt(kSyncSettingsRow));
            after = waitForAfter(run, "to:<QVHomeSettingViewController", after, 60000);
            ASSERT_GE(after, 0) << run.tail();
            ASSERT_TRUE(clickAt(settingsButton));
            after = waitForAfter(run, "to:<" + page, after, 60000);
            ASSERT_GE(after, 0) << run.tail();
            ASSERT_TRUE(clickAt(kSyncPageCheckBox));
            after = waitForAfter(run, "QVSyncSettingContactVC:ckbSync_Click", after, 60000);
            ASSERT_GE(after, 0) << run.tail();
            ASSERT_TRUE(clickAt(kEmptyPage));
        };
        turnOn(kContactSettingsButton, "QVSyncSettingContactViewController");
        if (HasFatalFailure())
            return;
        turnOn(kCalendarSettingsButton, "QVSyncSettingCalendarViewController");
        if (HasFatalFailure())
            return;
        // The calendar page with its box on (blue, with its white tick).
        const auto boxOn = [](const QImage& image) {
            const QRgb pixel = image.pixel(kSyncPageCheckBox + QPoint(-6, -6));
            return std::abs(qRed(pixel) - 40) + std::abs(qGreen(pixel) - 175) + std::abs(qBlue(pixel) - 225) <= 30;
        };
        bool shown = false;
        const QImage screen = waitForScreen(boxOn, 60000, &shown);
        EXPECT_TRUE(screen.save(shot));
        EXPECT_TRUE(shown) << "kept in " << shot.toStdString();

        ASSERT_TRUE(clickAt(kDeviceBarSyncButton));
        EXPECT_GE(waitForAfter(run, "PCPIMOperation: Pimora loaded from", 0, 120000), 0) << run.tail();
        const qsizetype contacts = waitForAfter(run, "PIM step: mode 2 synchronised", after, 300000);
        ASSERT_GE(contacts, 0) << run.tail();
        // Phonio's calls: the phone's contacts listed through the service.
        EXPECT_GE(run.output().toUtf8().indexOf("get:ContactsService/getLastUpdateTimeOfRawContacts", after), 0);
        ASSERT_GE(waitForAfter(run, "PIM step: mode 3 synchronised", contacts, 300000), 0) << run.tail();

        const QStringList cards = QDir(addressBook).entryList({QStringLiteral("*.vcf")}, QDir::Files);
        EXPECT_EQ(cards.size(), 5) << cards.join(u' ').toStdString();
        QStringList names;
        for (const QString& card : cards) {
            QFile file(addressBook + u'/' + card);
            if (file.open(QIODevice::ReadOnly))
                for (const QByteArray& line : file.readAll().split('\n'))
                    if (line.startsWith("FN:"))
                        names.append(QString::fromUtf8(line.mid(3).trimmed()));
        }
        names.sort();
        EXPECT_EQ(names, (QStringList{"Ada Lovelace", "Alan Turing", "Edsger Dijkstra", "Grace Hopper",
                                      "Katherine Johnson"}));
        QByteArray events;
        EXPECT_EQ(curlExit(socket, QStringLiteral("/CalendarsService/getAllEvents?calendarID=1&metadataOnly=false"),
                           &events),
                  0);
        EXPECT_EQ(events.count("<item "), 2) << events.toStdString();
        EXPECT_TRUE(events.contains("<sTitle>Dentist</sTitle>")) << events.toStdString();
        EXPECT_TRUE(events.contains("<sTitle>Band practice</sTitle>")) << events.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// Backup as a new user meets it: Transfer & Backup, Back Up Now, OK on the
// first backup's dialog (no password); the result window lists what was
// backed up (kept in a screenshot), and the backup root holds the phone's
// backup with its five contacts.
const QPoint kTransferRow = kWindow.topLeft() + QPoint(95, 174);
const QPoint kBackUpNowButton = kWindow.topLeft() + QPoint(335, 419);
// Inside the box, so that its rows read on its own white.
const QRect kCreateBackupBox(kWindow.left() + 410, kWindow.top() + 310, 290, 110);
// The result window shrinks to its list once shown, so the list is found
// where it stands: the white run at least 100 high down a column through it.
QRect backupResultList(const QImage& image)
{
    const int x = kWindow.left() + 580;
    int top = -1;
    for (int y = kWindow.top() + 150; y < kWindow.bottom() - 40; ++y) {
        const QRgb pixel = image.pixel(x, y);
        const bool white = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= 245;
        if (white && top < 0)
            top = y;
        if (!white && top >= 0) {
            if (y - top >= 100)
                return QRect(kWindow.left() + 240, top, 356, y - top);
            top = -1;
        }
    }
    return {};
}

TEST_F(desktopRunScript, backUpNowWritesTheDemoPhonesBackupIntoTheBackupRoot)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("backup");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-backup-result.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QString backupRoot = homePath() + "/.local/share/Orbilo/demo/data/Orbilo/OBLBackup";
    {
        Script run(environment());
        showDemoWindow(run, socket, homePath());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(clickAt(kTransferRow));
        ASSERT_TRUE(run.waitFor("to:<QVTransferViewController", 60000)) << run.tail();
        qsizetype after = run.outputSize();
        ASSERT_TRUE(clickAt(kBackUpNowButton));
        after = waitForAfter(run, "should add BlurredView:(YES) in QVModalWindowController", after, 60000);
        ASSERT_GE(after, 0) << run.tail();
        // The Create backup box is as large as what it holds: its OK is
        // found where it is drawn.
        bool boxShown = false;
        std::optional<QRect> createOk;
        const QImage box = waitForScreen(
            [&](const QImage& screen) {
                createOk = findTextOnScreen(screen, kCreateBackupBox, QStringLiteral("OK"));
                return createOk.has_value();
            },
            60000, &boxShown);
        if (!createOk)
            box.save(shot);
        ASSERT_TRUE(createOk.has_value()) << "no OK on the Create backup box; kept in " << shot.toStdString();
        ASSERT_TRUE(clickAt(createOk->center()));
        after = waitForAfter(run, "password:(not set) protected:(0)", after, 60000);
        ASSERT_GE(after, 0) << run.tail();
        // The result window comes when the backup has ended.
        ASSERT_GE(waitForAfter(run, "should add BlurredView:(YES) in QVModalWindowController", after, 300000), 0)
            << run.tail();
        // A white list holding the categories backed up (the demo phone's
        // contacts; its wallpaper cannot be read and is named below the list).
        const auto listed = [](const QImage& image) {
            const QRect list = backupResultList(image);
            return !list.isNull() && inkBands(image, list).size() >= 1;
        };
        bool shown = false;
        const QImage screen = waitForScreen(listed, 60000, &shown);
        EXPECT_TRUE(screen.save(shot));
        EXPECT_TRUE(shown) << "no white list of a row or more; kept in " << shot.toStdString();

        const QStringList phones = QDir(backupRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(phones.size(), 1) << phones.join(u' ').toStdString();
        const QDir backup(backupRoot + u'/' + phones.first());
        EXPECT_TRUE(backup.exists(QStringLiteral("mobileInfo.plist")));
        EXPECT_EQ(QDir(backup.filePath(QStringLiteral("Contact"))).entryList({QStringLiteral("*.xml")}, QDir::Files).size(),
                  5);

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The Home summary as a new user meets it: Summary shows the demo phone's
// name, its versions and its storage, whose bar is filled as far as the
// phone's storage is used (kept in a screenshot).
const QPoint kSummaryRow = kWindow.topLeft() + QPoint(95, 139);
// The storage bar's middle line, its 420 points from the left.
const QPoint kStorageBarStart = kWindow.topLeft() + QPoint(304, 334);
constexpr int kStorageBarWidth = 420;
const QRect kSummaryName(kWindow.left() + 300, kWindow.top() + 120, 300, 40);

TEST_F(desktopRunScript, theHomeSummaryShowsTheDemoPhonesNameVersionsAndStorage)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("summary");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-home-summary.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    {
        Script run(environment());
        showDemoWindow(run, socket, homePath());
        if (HasFatalFailure())
            return;
        const qsizetype before = run.outputSize();
        ASSERT_TRUE(clickAt(kSummaryRow));
        ASSERT_GE(waitForAfter(run, "setInfomation: DeviceName:Zelto Z5, AndroidVersion:4.1.2", before, 60000), 0)
            << run.tail();
        // The page's own account of the storage it shows.
        static const QRegularExpression storageLine(QStringLiteral("storage:(\\d+)/(\\d+),\\[([0-9.]+)%\\]"));
        QRegularExpressionMatch storage;
        ASSERT_TRUE(run.waitUntil(
            [&](const QByteArray& output) {
                storage = storageLine.match(QString::fromUtf8(output.mid(before)));
                return storage.hasMatch();
            },
            60000))
            << run.tail();
        const double used = storage.captured(3).toDouble() / 100;
        const auto isBlue = [](QRgb pixel) {
            return std::abs(qRed(pixel) - 40) + std::abs(qGreen(pixel) - 175) + std::abs(qBlue(pixel) - 225) <= 30;
        };
        const auto filled = [&](const QImage& image) {
            int blue = 0;
            while (blue < kStorageBarWidth && isBlue(image.pixel(kStorageBarStart + QPoint(blue, 0))))
                ++blue;
            return blue;
        };
        bool shown = false;
        const QImage screen = waitForScreen(
            [&](const QImage& image) {
                return std::abs(double(filled(image)) / kStorageBarWidth - used) < 0.03
                       && !inkBands(image, kSummaryName).isEmpty();
            },
            60000, &shown);
        EXPECT_TRUE(screen.save(shot));
        EXPECT_TRUE(shown) << "bar filled " << filled(screen) << " of " << kStorageBarWidth << " for " << used
                           << "; kept in " << shot.toStdString();
        // The rest of the bar is its grey background (unless the disk that
        // holds the phone's folder is all but full).
        if (used < 0.98) {
            const QRgb rest = screen.pixel(kStorageBarStart + QPoint(kStorageBarWidth - 2, 0));
            EXPECT_FALSE(isBlue(rest)) << "kept in " << shot.toStdString();
            EXPECT_NEAR(qRed(rest), 210, 20) << "kept in " << shot.toStdString();
        }

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// A song played as a new user plays one: the Music tab's songs, a double
// click on the second; the player bar under the page shows its title and
// its elapsed time moves on (kept in a screenshot). ALSA's null device is
// the demo home's default output, so that the run needs no sound card.
const QRect kBarTitle(kWindow.left() + 450, kWindow.top() + 640, 300, 20);
const QRect kBarElapsed(kWindow.left() + 450, kWindow.top() + 698, 32, 18);

TEST_F(desktopRunScript, aSongDoubleClickedOnTheSongsPagePlaysInTheBar)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("play");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-song-playing.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QString demoHome = homePath() + "/.local/share/Orbilo/demo/home";
    ASSERT_TRUE(QDir().mkpath(demoHome));
    {
        QFile asoundrc(demoHome + "/.asoundrc");
        ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
        asoundrc.write("pcm.!default { type null }\n");
    }
    {
        Script run(environment());
        ASSERT_NO_FATAL_FAILURE(showDemoWindow(run, socket, homePath()));
        ASSERT_TRUE(clickAt(kMusicTab));
        bool shown = false;
        QImage screen = waitForScreen([](const QImage& image) { return tilesShown(image) == 1; }, 60000, &shown);
        ASSERT_TRUE(shown) << "tiles: " << tilesShown(screen);
        const auto threeRows = [](const QImage& image) { return inkBands(image, kTitleColumn).size() == 3; };
        shown = false;
        const QDeadlineTimer listed(120000); // guards against a hang only
        while (!shown && !listed.hasExpired()) {
            closeFirstRunTip();
            ASSERT_TRUE(clickAt(kGroupButton));
            QTest::qWait(500);
            ASSERT_TRUE(clickAt(kSongsItem));
            screen = waitForScreen(threeRows, 5000, &shown);
        }
        shown = false;
        screen = waitForScreen(threeRows, 60000, &shown);
        ASSERT_TRUE(shown) << "rows: " << inkBands(screen, kTitleColumn).size();
        const auto rows = inkBands(screen, kTitleColumn);
        const QPoint second(kTitleColumn.center().x(), (rows[1].first + rows[1].second) / 2);

        // Double-clicked until the bar takes the song (its title shows), and
        // no more: each double click starts the song over, which on a loaded
        // machine can take longer than the wait between two.
        shown = false;
        const QDeadlineTimer taken(120000); // guards against a hang only
        while (!shown && !taken.hasExpired()) {
            closeFirstRunTip();
            ASSERT_TRUE(xdotool({"mousemove", QString::number(second.x()), QString::number(second.y()), "click",
                                 "--repeat", "2", "1"}));
            screen = waitForScreen([](const QImage& image) { return !inkBands(image, kBarTitle).isEmpty(); }, 15000,
                                   &shown);
        }
        ASSERT_TRUE(shown) << "no song in the bar";
        screen = waitForScreen(
            [](const QImage& image) {
                return !inkBands(image, kBarTitle).isEmpty() && !inkBands(image, kBarElapsed).isEmpty();
            },
            120000, &shown);
        ASSERT_TRUE(shown) << "no elapsed time in the bar";
        // The elapsed time moves on.
        const QImage started = screen;
        screen = waitForScreen([&](const QImage& image) { return differs(image, started, kBarElapsed); }, 30000,
                               &shown);
        EXPECT_TRUE(screen.save(shot));
        EXPECT_TRUE(shown) << "the elapsed time stays; kept in " << shot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// A song of the phone's music page, on the MTP phone: a double click copies
// it from the phone into the player's folder and the bar plays it, its
// elapsed time moving on (kept in a screenshot).
TEST_F(desktopRunScript, aSongOfThePhonesMusicPagePlaysAfterItsCopy)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("phoneplay");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-phone-song-playing.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QString demoHome = homePath() + "/.local/share/Orbilo/demo/home";
    ASSERT_TRUE(QDir().mkpath(demoHome));
    {
        QFile asoundrc(demoHome + "/.asoundrc");
        ASSERT_TRUE(asoundrc.open(QIODevice::WriteOnly));
        asoundrc.write("pcm.!default { type null }\n");
    }
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--mtp", "--socket", socket}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 90000)) << run.tail();
        // Music, then the phone's row of the tree, until its three songs show.
        const auto threeSongs = [](const QImage& image) { return inkBands(image, kPhoneNames).size() == 3; };
        bool shown = false;
        QImage screen;
        const QDeadlineTimer listed(180000); // guards against a hang only
        while (!shown && !listed.hasExpired()) {
            closeFirstRunTip();
            ASSERT_TRUE(clickAt(kMusicTab));
            screen = waitForScreen([](const QImage& image) { return inkBands(image, kMusicTree).size() == 6; }, 5000,
                                   &shown);
            if (!shown)
                continue;
            const auto phoneRow = inkBands(screen, kMusicTree).at(2);
            closeFirstRunTip();
            ASSERT_TRUE(clickAt(QPoint(kMusicTree.left() + 40, (phoneRow.first + phoneRow.second) / 2)));
            screen = waitForScreen(threeSongs, 10000, &shown);
        }
        ASSERT_TRUE(shown) << "phone songs: " << inkBands(screen, kPhoneNames).size();
        const auto rows = inkBands(screen, kPhoneNames);
        const QPoint second(kPhoneNames.left() + 40, (rows[1].first + rows[1].second) / 2);

        const qsizetype before = run.outputSize();
        // Double-clicked until the copy from the phone begins (a tip may take
        // a click, or xdotool's two clicks come too far apart); no more once
        // it has, since a new double click starts the copy over.
        bool copying = false;
        for (int attempt = 0; attempt < 8 && !copying; ++attempt) {
            closeFirstRunTip();
            ASSERT_TRUE(xdotool({"mousemove", QString::number(second.x()), QString::number(second.y()), "click",
                                 "--repeat", "2", "1"}));
            copying = waitForAfter(run, "--->getFile:", before, 15000) >= 0;
        }
        ASSERT_TRUE(copying) << "no copy from the phone\n" << run.tail();
        screen = waitForScreen(
            [](const QImage& image) {
                return !inkBands(image, kBarTitle).isEmpty() && !inkBands(image, kBarElapsed).isEmpty();
            },
            180000, &shown);
        ASSERT_TRUE(shown) << "no song in the bar\n" << run.tail();
        EXPECT_GE(waitForAfter(run, "<---getFile:", before, 1000), 0) << run.tail();
        EXPECT_TRUE(run.output().mid(int(before)).contains(QStringLiteral("Zelto_MediaPlayer/"))) << run.tail();
        const QImage started = screen;
        screen = waitForScreen([&](const QImage& image) { return differs(image, started, kBarElapsed); }, 30000,
                               &shown);
        EXPECT_TRUE(screen.save(shot));
        EXPECT_TRUE(shown) << "the elapsed time stays; kept in " << shot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The firmware demo as a new user meets it: the demo phone, a carrier
// phone under --fota-demo, is checked in with the firmware services'
// stand-in as it connects, the registry keeps it with the offer, the Home
// page puts the upgrade prompt over the window, and the upgrade window
// takes the phone through the download and the flash to its completion
// box (both kept in screenshots).
const QRect kPromptBox(kWindow.left() + 339, kWindow.top() + 284, 420, 150);
// The prompt's Upgrade, the upgrade window's title and its Upgrade, and
// the completion box over it.
const QPoint kPromptUpgrade(kWindow.left() + 597, kWindow.top() + 407);
const QRect kUpgradeWindowTable(kWindow.left() + 210, kWindow.top() + 380, 400, 80);
const QPoint kWindowUpgrade(kWindow.left() + 899, kWindow.top() + 568);
const QRect kCompleteBox(kWindow.left() + 339, kWindow.top() + 293, 420, 132);

QString upgradeWindowShot(const QImage& screen, const QString& promptShot)
{
    const QString path = QFileInfo(promptShot).path() + "/demo-fota-window.png";
    screen.save(path);
    return path;
}

TEST_F(desktopRunScript, theFotaDemoChecksTheCarrierPhoneInAndUpgradesItFromThePrompt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    const QString socket = socketName("fota");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-fota-prompt.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--fota-demo", "--socket", socket}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        const qsizetype checkedIn = waitForAfter(run, "checkin status code 200", 0, 120000);
        ASSERT_GE(checkedIn, 0) << run.tail();
        const qsizetype offered = waitForAfter(run, "iStatusTmp:20,status:20", checkedIn, 60000);
        ASSERT_GE(offered, 0) << run.tail();
        // The check-in reached the stand-in, with the phone's ids.
        const QString demo = homePath() + "/.local/share/Orbilo/demo";
        QFile checkins(demo + "/fota/checkins.jsonl");
        ASSERT_TRUE(checkins.open(QIODevice::ReadOnly));
        EXPECT_TRUE(checkins.readAll().contains("ZL7E05A1"));
        // The registry holds the phone with the offered version (the log
        // tells of the status just before the program stores it).
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(demo + "/data/Orbilo/Zelto_FOTA/wqdevices.db").constData(), &db,
                                      SQLITE_OPEN_READONLY, nullptr),
                      SQLITE_OK);
            // The program still writes it: wait out its locks.
            sqlite3_busy_timeout(db, 30000);
            sqlite3_stmt* statement = nullptr;
            const auto readRow = [&] {
                sqlite3_finalize(statement);
                statement = nullptr;
                return sqlite3_prepare_v2(db, "SELECT Status, AvailableVersion, DeviceName FROM wqdevicestable", -1,
                                          &statement, nullptr) == SQLITE_OK
                       && sqlite3_step(statement) == SQLITE_ROW;
            };
            const auto offeredStored = [&] {
                return readRow() && sqlite3_column_int(statement, 0) == 20
                       && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "2.0") == 0;
            };
            const QDeadlineTimer guard(60000); // against a hang only
            while (!offeredStored() && !guard.hasExpired())
                QTest::qWait(50);
            ASSERT_TRUE(readRow());
            EXPECT_EQ(sqlite3_column_int(statement, 0), 20);
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "2.0");
            EXPECT_NE(sqlite3_column_text(statement, 2), nullptr);
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << "one phone only";
            sqlite3_finalize(statement);
            sqlite3_close(db);
        }
        // The prompt: a light box with its title over the tinted window.
        const auto promptShown = [](const QImage& image) { return upgradePromptIn(image, kPromptBox); };
        ASSERT_GE(waitForAfter(run, "should add BlurredView:(YES) in QVModalWindowController", offered, 60000), 0)
            << run.tail();
        bool shown = false;
        const QImage screen = waitForScreen(promptShown, 60000, &shown);
        EXPECT_TRUE(screen.save(shot));
        ASSERT_TRUE(shown) << "kept in " << shot.toStdString();

        // Upgrade in the prompt opens the upgrade window; its Upgrade
        // downloads, verifies and flashes the offered package (the fake
        // fastboot's flash), and the window says the upgrade is complete.
        const qsizetype prompted = run.outputSize();
        ASSERT_TRUE(clickAt(kPromptUpgrade));
        ASSERT_GE(waitForAfter(run, "FOTA setWorkMode is Update:1", prompted, 60000), 0) << run.tail();
        // The window's white table over the tinted page.
        const auto windowShown = [](const QImage& image) {
            return qGray(image.pixel(kUpgradeWindowTable.topLeft())) > 245
                   && qGray(image.pixel(kUpgradeWindowTable.bottomRight())) > 245;
        };
        const QImage window = waitForScreen(windowShown, 60000, &shown);
        ASSERT_TRUE(shown) << "no upgrade window; kept in " << upgradeWindowShot(window, shot).toStdString();
        const qsizetype opened = run.outputSize();
        ASSERT_TRUE(clickAt(kWindowUpgrade));
        const qsizetype flashed = waitForAfter(run, "iStatusTmp:23,status:23", opened, 300000);
        ASSERT_GE(flashed, 0) << run.tail();
        EXPECT_GT(run.output().indexOf(QStringLiteral("iStatusTmp:22,status:22"), opened), 0) << run.tail();
        const auto completeShown = [](const QImage& image) { return lightBoxWithText(image, kCompleteBox); };
        const QString upgradedShot = QFileInfo(shot).path() + "/demo-fota-upgraded.png";
        const QImage upgraded = waitForScreen(completeShown, 60000, &shown);
        EXPECT_TRUE(upgraded.save(upgradedShot));
        EXPECT_TRUE(shown) << "no completion box; kept in " << upgradedShot.toStdString();
        // The package went with the flash.
        EXPECT_FALSE(QFileInfo::exists(demo + "/data/Orbilo/Zelto_FOTA/Z5_2.0.zip"));
        // The phone comes back on the new firmware: the check-in after the
        // flash and the one of its return both find it up to date, and the
        // same upgrade is not offered again.
        ASSERT_GE(waitForAfter(run, "deviceMounted name[Zelto Z5]", flashed, 120000), 0) << run.tail();
        const QByteArray upToDate = "iStatusTmp:1,status:1";
        const bool checked = run.waitUntil([&](const QByteArray& output) { return output.mid(flashed).count(upToDate) >= 2; },
                                           120000);
        EXPECT_TRUE(checked) << run.linesWith({"iStatusTmp", "firmware_version", "deviceMounted"});
        EXPECT_LT(run.output().indexOf(QStringLiteral("iStatusTmp:20,status:20"), flashed), 0)
            << run.linesWith({"iStatusTmp", "firmware_version", "deviceMounted"});

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// Orbilo closed and the USB monitor running alone, as after a login: the
// window appears only once the demo phone is plugged in, when the monitor
// starts Orbilo, which connects the phone (kept in a screenshot). Ctrl-C
// ends the monitor and the Orbilo it started.
TEST_F(desktopRunScript, theMonitorStartsOrbiloWhenThePhoneIsPluggedIn)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    const QString socket = socketName("monitor");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/demo-monitor.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--monitor-demo", "--socket", socket}));
        ASSERT_TRUE(run.waitFor("OBLMonitor runs alone on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("waiting for device and disk events", 60000)) << run.tail();
        const qsizetype ready = run.outputSize();
        EXPECT_FALSE(probeScreen().windowShown()) << "a window before the plug";

        ASSERT_TRUE(run.writeLine(""));
        ASSERT_GE(waitForAfter(run, "usb-plug: plugged", ready, 60000), 0) << run.tail();
        const qsizetype started = waitForAfter(run, "OBLMonitor:Relaunch is:ON", ready, 120000);
        ASSERT_GE(started, 0) << run.tail();
        const qsizetype mounted = waitForAfter(run, "deviceMounted name[Zelto Z5]", started, 120000);
        ASSERT_GE(mounted, 0) << run.tail();
        // The first run's window turns to Home once the phone is there.
        ASSERT_GE(waitForAfter(run, "NaviHome activate", mounted, 120000), 0) << run.tail();
        // Home's three rows (Summary, Transfer & Backup, Sync settings).
        ScreenProbe probe = probeScreen();
        const QDeadlineTimer shown(120000); // guards against a hang only
        while (!(probe.windowShown() && probe.rows.size() == 3) && !shown.hasExpired()) {
            QTest::qWait(200);
            probe = probeScreen();
        }
        EXPECT_TRUE(probe.image.save(shot));
        ASSERT_TRUE(probe.windowShown() && probe.rows.size() == 3) << "kept in " << shot.toStdString();
        // Only the monitor's own start of Orbilo.
        EXPECT_EQ(run.output().count(QStringLiteral("OBLMonitor:OBLArray count[0]")), 1) << run.tail();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older main window as "scripts/run --classic" opens it on the demo
// phone: the window's background, its title strip with the tab titles, and
// a picture in the phone's place once the phone mounted (kept in a
// screenshot); Ctrl-C ends it and everything the script started.
namespace {

// Pixels of the lit titles' blue in a rectangle.
int newDeviceTitleInk(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink += std::abs(qRed(pixel) - qRed(kTitleBlue)) + std::abs(qGreen(pixel) - qGreen(kTitleBlue))
                       + std::abs(qBlue(pixel) - qBlue(kTitleBlue))
                   <= 60;
        }
    return ink;
}

// The top of the new-device page: the first of ten white rows down the
// window's middle, below the tab strip; -1 when there is none.
int newDevicePageTop(const QImage& image)
{
    const int x = kWindow.left() + 600;
    for (int y = kWindow.top() + 110; y < kWindow.bottom() - 10; ++y) {
        bool white = true;
        for (int row = y; white && row < y + 10; ++row)
            white = (image.pixel(x, row) & 0xffffff) == 0xffffff;
        if (white)
            return y;
    }
    return -1;
}

// The page's frames: its title at (20, 10, 300 x 24), the settings page
// 44 points down, its Save at (470, 130, 80 x 28) within it.
QRect newDeviceTitleArea(int top)
{
    return QRect(kWindow.left() + 20, top + 10, 300, 24);
}

QPoint newDeviceSaveCentre(int top)
{
    return QPoint(kWindow.left() + 510, top + 44 + 144);
}

// Every run's demo phone is new to its profile, so the window first lays
// the new-device page over its modules; a new user presses Save.
bool saveNewDeviceSettings(Script& run)
{
    if (!run.waitFor("PCMainWindow:enterNewDeviceSetting", 180000))
        return false;
    bool shown = false;
    int top = -1;
    waitForScreen(
        [&](const QImage& image) {
            top = newDevicePageTop(image);
            return top >= 0 && newDeviceTitleInk(image, newDeviceTitleArea(top)) > 40;
        },
        60000, &shown);
    if (!shown)
        return false;
    closeFirstRunTip();
    return clickAt(newDeviceSaveCentre(top)) && run.waitFor("PCMainWindow:exitNewDeviceSetting", 30000);
}

// The older window on the demo phone as a new user first meets it: started,
// the phone mounted, and Save pressed on the new-phone page.
::testing::AssertionResult startClassicOnTheDemoPhone(Script& run, const QString& socket)
{
    if (!run.start({"--no-build", "--socket", socket, "--classic"}))
        return ::testing::AssertionFailure() << "scripts/run did not start";
    if (!run.waitFor("Orbilo starts on the demo profile", kSeeding))
        return ::testing::AssertionFailure() << "the demo profile was not seeded";
    if (!run.waitFor("PCMainWindow awakeFromNib", 60000))
        return ::testing::AssertionFailure() << "no older window";
    if (!run.waitFor("PCMediaToolbarViewController deviceMounted name[Zelto Z5]", 120000))
        return ::testing::AssertionFailure() << "the demo phone was not mounted";
    if (!saveNewDeviceSettings(run))
        return ::testing::AssertionFailure() << "no Save on the new-phone page";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(desktopRunScript, theClassicWindowOpensOnTheDemoPhone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    const QString socket = socketName("classic");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-window.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QRgb strip = shippedColour("bg_titlebar");
    ASSERT_NE(strip, 0u);
    // The picture of a phone without one of its own.
    const QRgb phonePicture = shippedColour("icon_zelto_phone");
    ASSERT_NE(phonePicture, 0u);
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--socket", socket, "--classic"}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow awakeFromNib", 60000)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMediaToolbarViewController deviceMounted name[Zelto Z5]", 120000)) << run.tail();
        ASSERT_TRUE(saveNewDeviceSettings(run)) << run.tail();

        // The rows of the window in the title bar's colour, and within them
        // the tabs' light text and the phone's picture at the right.
        struct Probe
        {
            int stripTop = -1;
            int stripRows = 0;
            int tabInk = 0;
            int phoneInk = 0;
            bool background = false;
        };
        const auto probe = [&](const QImage& image) {
            Probe found;
            for (int y = kWindow.top(); y <= kWindow.bottom(); ++y) {
                int inStrip = 0;
                for (int x = kWindow.left(); x <= kWindow.right(); x += 4)
                    inStrip += (image.pixel(x, y) & 0xffffff) == strip;
                if (inStrip * 4 > kWindow.width() / 2) {
                    if (found.stripTop < 0)
                        found.stripTop = y;
                    ++found.stripRows;
                }
            }
            if (found.stripTop < 0)
                return found;
            const int stripBottom = found.stripTop + found.stripRows;
            for (int y = found.stripTop; y < stripBottom; ++y) {
                for (int x = kWindow.left() + 60; x < kWindow.left() + 700; ++x)
                    found.tabInk += qGray(image.pixel(x, y)) > 200;
                for (int x = kWindow.right() - 220; x <= kWindow.right(); ++x)
                    found.phoneInk += (image.pixel(x, y) & 0xffffff) == phonePicture;
            }
            const QPoint media(kWindow.center().x(), kWindow.bottom() - 40);
            found.background = (image.pixel(media) & 0xffffff) == (qRgb(240, 239, 239) & 0xffffff);
            return found;
        };
        bool shown = false;
        Probe last;
        const QImage screen = waitForScreen(
            [&](const QImage& image) {
                last = probe(image);
                return last.stripRows >= 40 && last.tabInk >= 100 && last.phoneInk >= 400 && last.background;
            },
            120000, &shown);
        EXPECT_TRUE(screen.save(shot));
        EXPECT_TRUE(shown) << "strip rows " << last.stripRows << ", tab ink " << last.tabInk << ", phone ink "
                           << last.phoneInk << ", background " << last.background << "; kept in "
                           << shot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's Gallery tab on the demo library, as a new user meets
// it: the events first, then the album "Harbour Walk" as a tile with its
// pictures, selected by a click, shown as a row of its pictures by the list
// switch and as a tile again by the grid switch, and opened by a double
// click; Back shows the tile again.
TEST_F(desktopRunScript, theClassicGalleryShowsTheDemoAlbumAsATileAndOpensIt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicgallery");
    const QString folder = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Where the window lays the Gallery tab, its mode buttons and the first
    // tile (the group pages start below the header).
    const QPoint galleryTab(kWindow.left() + 348, kWindow.top() + 72);
    const QPoint albumButton(kWindow.left() + 48, kWindow.top() + 178);
    const QPoint eventsButton(kWindow.left() + 170, kWindow.top() + 178);
    const QRect firstTile(kWindow.left() + 10, kWindow.top() + 230, 160, 160);
    const QRgb selectionBlue = qRgb(40, 175, 225) & 0xffffff;
    const QRgb titleBlue = kTitleBlue & 0xffffff;

    // Pixels of a rectangle: those of a picture (far from grey), and those
    // of the selection colour.
    const auto pictureInk = [](const QImage& image, const QRect& area) {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel(image.pixel(x, y));
                const int spread = std::max({pixel.red(), pixel.green(), pixel.blue()})
                                   - std::min({pixel.red(), pixel.green(), pixel.blue()});
                ink += spread > 60 && (pixel.rgb() & 0xffffff) != selectionBlue;
            }
        return ink;
    };
    const auto colourCount = [](const QImage& image, const QRect& area, QRgb colour) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += (image.pixel(x, y) & 0xffffff) == colour;
        return count;
    };
    // The mode button shown in the selection colour: its title's pixels.
    const auto modeLit = [&](const QImage& image, QPoint button) {
        return colourCount(image, QRect(button - QPoint(30, 10), QSize(60, 20)), titleBlue) > 20;
    };

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    bool shown = false;
    ASSERT_TRUE(clickAt(galleryTab));
    QImage screen = waitForScreen(
        [&](const QImage& image) { return modeLit(image, eventsButton) && pictureInk(image, firstTile) > 2000; },
        60000, &shown);
    EXPECT_TRUE(screen.save(folder + "/classic-gallery-events.png"));
    ASSERT_TRUE(shown) << "events lit " << modeLit(screen, eventsButton) << ", picture ink "
                       << pictureInk(screen, firstTile);

    ASSERT_TRUE(clickAt(albumButton));
    screen = waitForScreen(
        [&](const QImage& image) { return modeLit(image, albumButton) && pictureInk(image, firstTile) > 2000; },
        60000, &shown);
    ASSERT_TRUE(shown) << "album lit " << modeLit(screen, albumButton) << ", picture ink "
                       << pictureInk(screen, firstTile);
    // A click selects the album: its frame in the selection colour. A click
    // that leaves no frame (seen once beside stress-ng, as the album page had
    // just come) is given again, as the user gives it: a click on a chosen
    // tile keeps it chosen.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(clickAt(firstTile.center()));
        screen = waitForScreen([&](const QImage& image) { return colourCount(image, firstTile, selectionBlue) > 300; },
                               15000, &shown);
        if (shown)
            break;
    }
    EXPECT_TRUE(screen.save(folder + "/classic-gallery-albums.png"));
    ASSERT_TRUE(shown) << "selection pixels " << colourCount(screen, firstTile, selectionBlue);

    // The list switch: the album as a row of its pictures; the grid switch
    // brings the tile back.
    const QPoint listSwitch(kWindow.left() + 1034, kWindow.top() + 178);
    const QPoint gridSwitch(kWindow.left() + 1068, kWindow.top() + 178);
    const QRect firstRow(kWindow.left() + 10, kWindow.top() + 270, 950, 112);
    ASSERT_TRUE(clickAt(listSwitch));
    screen = waitForScreen([&](const QImage& image) { return pictureInk(image, firstRow) > 20000; }, 30000, &shown);
    EXPECT_TRUE(screen.save(folder + "/classic-gallery-album-rows.png"));
    ASSERT_TRUE(shown) << "row picture ink " << pictureInk(screen, firstRow);
    ASSERT_TRUE(clickAt(gridSwitch));
    screen = waitForScreen([&](const QImage& image) { return pictureInk(image, firstTile) > 2000; }, 30000, &shown);
    ASSERT_TRUE(shown) << "picture ink back in tiles " << pictureInk(screen, firstTile);

    // A double click opens it: the tiles give way to its contents page,
    // the album's six photos side by side (the sixth where the tile page
    // shows nothing).
    const QRect sixthPhoto(kWindow.left() + 825, kWindow.top() + 243, 110, 110);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(firstTile.center().x()), QString::number(firstTile.center().y()),
                         "click", "--repeat", "2", "--delay", "80", "1"}));
    screen = waitForScreen([&](const QImage& image) { return pictureInk(image, sixthPhoto) > 2000; }, 30000, &shown);
    EXPECT_TRUE(screen.save(folder + "/classic-gallery-album-open.png"));
    ASSERT_TRUE(shown) << "sixth photo's ink " << pictureInk(screen, sixthPhoto);
    // Back: the album list again.
    ASSERT_TRUE(clickAt(QPoint(kWindow.left() + 28, kWindow.top() + 72)));
    screen = waitForScreen([&](const QImage& image) {
        return pictureInk(image, firstTile) > 2000 && pictureInk(image, sixthPhoto) < 50;
    }, 30000, &shown);
    EXPECT_TRUE(shown) << "picture ink after Back " << pictureInk(screen, firstTile) << ", "
                       << pictureInk(screen, sixthPhoto);

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's firmware windows as a new user meets them under
// "scripts/run --classic --fota-demo": the carrier demo phone is checked in
// with the offer as it connects, the older window puts its upgrade prompt
// over itself, and the prompt's Upgrade opens the older window's upgrade
// window (kept in a screenshot), whose Upgrade takes the phone through the
// download and the flash to the completion box.
TEST_F(desktopRunScript, theClassicPromptOpensTheOlderUpgradeWindowWhichUpgradesTheDemoPhone)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicfota");
    const QString folder = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--fota-demo", "--socket", socket, "--classic"}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow awakeFromNib", 60000)) << run.tail();
        const qsizetype checkedIn = waitForAfter(run, "checkin status code 200", 0, 120000);
        ASSERT_GE(checkedIn, 0) << run.linesWith({"wqphone", "checkin", "FOTA", "awakeFromNib", "deviceMounted"});
        const qsizetype offered = waitForAfter(run, "iStatusTmp:20,status:20", checkedIn, 60000);
        ASSERT_GE(offered, 0) << run.tail();

        // The older window's own prompt (it heard the offer): a light box
        // with its title.
        ASSERT_GE(waitForAfter(run, "vvvvv StatusChangedDelegate serialNumber:", checkedIn, 60000), 0) << run.tail();
        ASSERT_GE(waitForAfter(run, "should add BlurredView:(YES) in QVModalWindowController", offered, 60000), 0)
            << run.tail();
        bool shown = false;
        QImage screen = waitForScreen([](const QImage& image) { return upgradePromptIn(image, kPromptBox); }, 60000,
                                      &shown);
        EXPECT_TRUE(screen.save(folder + "/classic-fota-prompt.png"));
        ASSERT_TRUE(shown) << "no prompt; kept in " << (folder + "/classic-fota-prompt.png").toStdString();

        // Its Upgrade: the upgrade window in the registry's update mode, its
        // device table on white.
        const qsizetype prompted = run.outputSize();
        ASSERT_TRUE(clickAt(kPromptUpgrade));
        ASSERT_GE(waitForAfter(run, "FOTA setWorkMode is Update:1", prompted, 60000), 0) << run.tail();
        screen = waitForScreen(
            [](const QImage& image) {
                return qGray(image.pixel(kUpgradeWindowTable.topLeft())) > 245
                       && qGray(image.pixel(kUpgradeWindowTable.bottomRight())) > 245;
            },
            60000, &shown);
        EXPECT_TRUE(screen.save(folder + "/classic-fota-window.png"));
        ASSERT_TRUE(shown) << "no upgrade window; kept in " << (folder + "/classic-fota-window.png").toStdString();

        const qsizetype opened = run.outputSize();
        ASSERT_TRUE(clickAt(kWindowUpgrade));
        const qsizetype flashed = waitForAfter(run, "iStatusTmp:23,status:23", opened, 300000);
        ASSERT_GE(flashed, 0) << run.tail();
        EXPECT_GT(run.output().indexOf(QStringLiteral("iStatusTmp:22,status:22"), opened), 0) << run.tail();
        screen = waitForScreen([](const QImage& image) { return lightBoxWithText(image, kCompleteBox); }, 60000,
                               &shown);
        EXPECT_TRUE(screen.save(folder + "/classic-fota-upgraded.png"));
        EXPECT_TRUE(shown) << "no completion box; kept in " << (folder + "/classic-fota-upgraded.png").toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's photo page as a new user reaches it: Gallery, Album,
// the album "Harbour Walk" opened by a double click, its second photo
// opened by another; the photo fills the viewer (its colour bars in the
// middle of the page) and the strip under it frames the shown photo in the
// selection colour (kept in a screenshot).
namespace {

// Pixels of that colour in the rectangle.
int classicPhotoColourCount(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
}

// Pixels near one of the bars' pure colours (the strip's and the grid's
// thumbnails are small; the viewer's picture gives thousands).
int classicPhotoBarInk(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            count += std::abs(qRed(pixel) - qRed(colour)) < 30 && std::abs(qGreen(pixel) - qGreen(colour)) < 30
                     && std::abs(qBlue(pixel) - qBlue(colour)) < 30;
        }
    return count;
}

// Pixels of a picture (far from grey) that are not the selection colour.
int classicPhotoPictureInk(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            const int spread = std::max({pixel.red(), pixel.green(), pixel.blue()})
                               - std::min({pixel.red(), pixel.green(), pixel.blue()});
            ink += spread > 60 && (pixel.rgb() & 0xffffff) != (qRgb(40, 175, 225) & 0xffffff);
        }
    return ink;
}

} // namespace

TEST_F(desktopRunScript, theClassicGalleryOpensAnAlbumsPhotoOnThePhotoPage)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicphoto");
    const QString folder = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPoint galleryTab(kWindow.left() + 348, kWindow.top() + 72);
    const QPoint albumButton(kWindow.left() + 48, kWindow.top() + 178);
    const QRect firstTile(kWindow.left() + 10, kWindow.top() + 230, 160, 160);
    // The album's second photo in its contents grid, and the sixth (shown
    // only once the grid is up).
    const QPoint secondPhoto(kWindow.left() + 240, kWindow.top() + 298);
    const QRect sixthPhoto(kWindow.left() + 825, kWindow.top() + 243, 110, 110);
    const QRgb selectionBlue = qRgb(40, 175, 225);
    // The photo page under the header: the viewer, and the strip along the
    // window's bottom.
    const QRect viewer(kWindow.left() + 150, kWindow.top() + 260, 800, 300);
    const QRect strip(kWindow.left(), kWindow.bottom() - 110, kWindow.width(), 110);

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    bool shown = false;
    ASSERT_TRUE(clickAt(galleryTab));
    QImage screen = waitForScreen(
        [&](const QImage& image) { return classicPhotoPictureInk(image, firstTile) > 2000; }, 60000, &shown);
    ASSERT_TRUE(shown) << "no group tile on the Gallery tab";
    ASSERT_TRUE(clickAt(albumButton));
    screen = waitForScreen(
        [&](const QImage& image) {
            return classicPhotoColourCount(image, QRect(albumButton - QPoint(30, 10), QSize(60, 20)), kTitleBlue)
                       > 20
                   && classicPhotoPictureInk(image, firstTile) > 2000;
        },
        60000, &shown);
    ASSERT_TRUE(shown) << "the Album button is not lit";
    // A double click that a loaded machine delivers slower than the double
    // click's interval is two clicks: given again while the page stays.
    const auto doubleClickUntil = [&](QPoint at, const std::function<bool(const QImage&)>& changed) {
        bool done = false;
        for (int tries = 0; tries < 3 && !done; ++tries) {
            if (!xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2",
                          "--delay", "80", "1"})) {
                ADD_FAILURE() << "xdotool did not click";
                return false;
            }
            screen = waitForScreen(changed, 20000, &done);
        }
        return done;
    };
    const auto gridShown = [&](const QImage& image) { return classicPhotoPictureInk(image, sixthPhoto) > 2000; };
    ASSERT_TRUE(doubleClickUntil(firstTile.center(), gridShown)) << "the album's contents did not open";
    doubleClickUntil(secondPhoto, [&](const QImage& image) { return !gridShown(image); });
    const auto probe = [&](const QImage& image) {
        return QList<int>{classicPhotoBarInk(image, viewer, qRgb(255, 255, 0)),
                          classicPhotoBarInk(image, viewer, qRgb(0, 0, 255)),
                          classicPhotoColourCount(image, strip, selectionBlue)};
    };
    QList<int> last;
    screen = waitForScreen(
        [&](const QImage& image) {
            last = probe(image);
            // The bars large in the viewer, the strip's frame around the
            // shown photo; the grid gone.
            return last.at(0) > 2000 && last.at(1) > 2000 && last.at(2) > 100
                   && classicPhotoPictureInk(image, sixthPhoto) < 2000;
        },
        60000, &shown);
    EXPECT_TRUE(screen.save(folder + "/classic-gallery-photo-page.png"));
    EXPECT_TRUE(shown) << "yellow " << last.value(0) << ", blue " << last.value(1) << ", strip frame "
                       << last.value(2) << "; kept in " << qPrintable(folder) << "/classic-gallery-photo-page.png";

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The classic window on the demo phone, which the test's fresh home has
// never seen: its settings page stands over the module area under the
// highlighted "NEW_DEVICE" title until Save, which gives the module pages
// back a tenth of a second later.
TEST_F(desktopRunScript, theClassicWindowShowsANewPhonesSettingsUntilSave)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicnewdevice");
    const QString folder = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    ASSERT_TRUE(QDir().mkpath(folder));

    Script run(environment());
    ASSERT_TRUE(run.start({"--no-build", "--socket", socket, "--classic"}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("PCMainWindow:enterNewDeviceSetting", 180000)) << run.tail();

    bool shown = false;
    int top = -1;
    // White below the settings, where the module page's grey would be; a
    // loaded machine may show the title before it has painted that far.
    const QPoint below(kWindow.center().x(), kWindow.bottom() - 40);
    QImage screen = waitForScreen(
        [&](const QImage& image) {
            top = newDevicePageTop(image);
            return top >= 0 && newDeviceTitleInk(image, newDeviceTitleArea(top)) > 40
                   && (image.pixel(below) & 0xffffff) == 0xffffffu;
        },
        60000, &shown);
    EXPECT_TRUE(screen.save(folder + "/classic-new-device.png"));
    ASSERT_TRUE(shown) << "page top " << top << ", title ink "
                       << (top >= 0 ? newDeviceTitleInk(screen, newDeviceTitleArea(top)) : 0) << ", below "
                       << std::hex << (screen.isNull() ? 0u : screen.pixel(below) & 0xffffff);

    closeFirstRunTip();
    ASSERT_TRUE(clickAt(newDeviceSaveCentre(top)));
    ASSERT_TRUE(run.waitFor("PCMainWindow:exitNewDeviceSetting", 30000)) << run.tail();
    // The module page's grey where the settings page's white was.
    screen = waitForScreen([&](const QImage& image) { return (image.pixel(below) & 0xffffff) != 0xffffffu; }, 30000,
                           &shown);
    EXPECT_TRUE(screen.save(folder + "/classic-new-device-saved.png"));
    EXPECT_TRUE(shown) << "still white below the settings after Save";

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's Music tab on the demo library, as a new user meets
// it: the library's songs grouped by album, the album "Home Shelf" as a run
// of its three songs beside its cover tile, closed by the runs' separator.
TEST_F(desktopRunScript, theClassicMusicTabShowsTheDemoLibraryAsAlbumRuns)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicmusic");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-music-tab.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    // The Music tab sits left of the Gallery tab, by the two titles' widths.
    const QPoint musicTab(kWindow.left() + 252, kWindow.top() + 72);
    // The demo songs carry no picture: the tile shows the default cover.
    const QRgb cover = shippedColour("dt_Music");
    const QRgb separator = shippedColour("bg_content_divide");
    ASSERT_NE(cover, 0u);
    ASSERT_NE(separator, 0u);
    // Below the window's toolbar, the page's header and its menu buttons.
    const QRect runs(kWindow.left(), kWindow.top() + 150, kWindow.width(), kWindow.height() - 250);

    struct Probe
    {
        int coverPixels = 0;
        int separatorRows = 0;
        int separatorY = -1;
        int coverBottom = -1;
    };
    const auto probe = [&](const QImage& image) {
        Probe found;
        for (int y = runs.top(); y <= runs.bottom(); ++y) {
            int line = 0;
            for (int x = runs.left(); x <= runs.right(); ++x) {
                const QRgb pixel = image.pixel(x, y) & 0xffffff;
                if (pixel == cover && x < runs.left() + 260) {
                    ++found.coverPixels;
                    found.coverBottom = y;
                }
                line += pixel == separator;
            }
            if (line > runs.width() / 2) {
                ++found.separatorRows;
                if (found.separatorY < 0)
                    found.separatorY = y;
            }
        }
        return found;
    };

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    ASSERT_TRUE(clickAt(musicTab));
    ASSERT_TRUE(run.waitFor("LoadMusicLibrary:End:", 60000)) << run.tail();
    bool shown = false;
    Probe last;
    const QImage screen = waitForScreen(
        [&](const QImage& image) {
            last = probe(image);
            // The cover, and the separator under it.
            return last.coverPixels > 1500 && last.separatorRows >= 1 && last.separatorY >= last.coverBottom - 2;
        },
        60000, &shown);
    EXPECT_TRUE(screen.save(shot));
    EXPECT_TRUE(shown) << "cover pixels " << last.coverPixels << " down to " << last.coverBottom << ", separator rows "
                       << last.separatorRows << " from " << last.separatorY << "; kept in " << shot.toStdString()
                       << "\n" << run.tail();

    // The list box shows the song table, a row for each song; the pointer
    // over a row's indicator cell shows its send-to-phone picture.
    const QString sheetShot = QFileInfo(shot).path() + "/classic-music-sheet.png";
    const QRect names(kWindow.left() + 55, kWindow.top() + 242, 200, 90);
    const QPoint indicator(kWindow.left() + 41, kWindow.top() + 255);
    const auto bluish = [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; };
    ASSERT_TRUE(clickAt(QPoint(kWindow.left() + 933, kWindow.top() + 177)));
    QImage sheet = waitForScreen([&](const QImage& image) { return inkBands(image, names).size() == 3; }, 30000, &shown);
    ASSERT_TRUE(shown) << "song rows " << inkBands(sheet, names).size();
    EXPECT_FALSE(bluish(sheet.pixel(indicator)));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(indicator.x() - 16),
                         QString::number(indicator.y())}));
    sheet = waitForScreen([&](const QImage& image) { return bluish(image.pixel(indicator)); }, 30000, &shown);
    EXPECT_TRUE(sheet.save(sheetShot));
    EXPECT_TRUE(shown) << "no indicator under the pointer; kept in " << sheetShot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's Home tab on the demo phone, as a new user meets it:
// its Summary row shows the phone's name and versions, the Summary button
// lit in the selection colour (kept in classic-home.png).
TEST_F(desktopRunScript, theClassicHomeShowsTheDemoPhonesNameAndVersions)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classichome");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-home.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    // Where the window lays the Home tab, and the Home page its Summary row
    // button (the page starts below the toolbar) and the phone's details.
    const QPoint homeTab(kWindow.left() + 108, kWindow.top() + 72);
    const QPoint summaryRow(kWindow.left() + 50, kWindow.top() + 178);
    const QRect summaryTitle(kWindow.left() + 20, kWindow.top() + 163, 100, 30);
    const QRect details(kWindow.left() + 340, kWindow.top() + 250, 620, 200);
    const QRgb titleBlue = kTitleBlue & 0xffffff;
    const auto lit = [&](const QImage& image) {
        int count = 0;
        for (int y = summaryTitle.top(); y <= summaryTitle.bottom(); ++y)
            for (int x = summaryTitle.left(); x <= summaryTitle.right(); ++x)
                count += (image.pixel(x, y) & 0xffffff) == titleBlue;
        return count;
    };

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    const qsizetype before = run.outputSize();
    ASSERT_TRUE(clickAt(homeTab));
    QTest::qWait(500);
    ASSERT_TRUE(clickAt(summaryRow));
    ASSERT_GE(waitForAfter(run, "PCSummaryViewController: DeviceName:Zelto Z5, AndroidVersion:4.1.2", before, 60000), 0)
        << run.tail();
    // The name and the version rows: bands of ink in the details panel.
    bool shown = false;
    const QImage screen = waitForScreen(
        [&](const QImage& image) { return lit(image) > 20 && inkBands(image, details).size() >= 4; }, 60000, &shown);
    EXPECT_TRUE(screen.save(shot));
    EXPECT_TRUE(shown) << "Summary lit " << lit(screen) << ", detail bands " << inkBands(screen, details).size()
                       << "; kept in " << shot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's More tab as a new user meets it after saving the new
// phone's settings: Transfer, then Backup, writes a backup of the demo
// phone into the backup root.
TEST_F(desktopRunScript, theClassicMoreTabBacksTheDemoPhoneUp)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicbackup");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-more-backup.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QString backupRoot = homePath() + "/.local/share/Orbilo/demo/data/Orbilo/OBLBackup";
    // Where the window lays its More tab, the More page its Transfer row
    // button, the entry page its Back Up Now, and the backup window its OK.
    const QPoint moreTab(kWindow.left() + 565, kWindow.top() + 72);
    const QPoint transferRow(kWindow.left() + 177, kWindow.top() + 178);
    const QRect transferTitle(kWindow.left() + 140, kWindow.top() + 163, 80, 30);
    const QPoint backUpNow(kWindow.left() + 74, kWindow.top() + 506);
    const QPoint createBackupOk(kWindow.left() + 692, kWindow.top() + 400);
    const QRgb titleBlue = kTitleBlue & 0xffffff;
    const auto lit = [&](const QImage& image) {
        int count = 0;
        for (int y = transferTitle.top(); y <= transferTitle.bottom(); ++y)
            for (int x = transferTitle.left(); x <= transferTitle.right(); ++x)
                count += (image.pixel(x, y) & 0xffffff) == titleBlue;
        return count;
    };
    const auto backedUp = [&] {
        const QStringList phones = QDir(backupRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return phones.size() == 1 && QFileInfo::exists(backupRoot + u'/' + phones.first() + "/mobileInfo.plist");
    };

    Script run(environment());
    ASSERT_TRUE(run.start({"--no-build", "--socket", socket, "--classic"}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("PCMediaToolbarViewController deviceMounted name[Zelto Z5]", 120000)) << run.tail();
    ASSERT_TRUE(saveNewDeviceSettings(run)) << run.tail();
    ASSERT_TRUE(clickAt(moreTab));
    bool shown = false;
    waitForScreen([&](const QImage& image) { return isHighlighted(image, moreTab + QPoint(0, 16)); }, 30000, &shown);
    ASSERT_TRUE(shown) << "the More tab is not lit";
    ASSERT_TRUE(clickAt(transferRow));
    const QImage entry = waitForScreen([&](const QImage& image) { return lit(image) > 20; }, 30000, &shown);
    EXPECT_TRUE(entry.save(shot));
    ASSERT_TRUE(shown) << "Transfer lit " << lit(entry) << "; kept in " << shot.toStdString();

    qsizetype after = run.outputSize();
    ASSERT_TRUE(clickAt(backUpNow));
    // The first backup asks whether to protect it; OK backs up without.
    const QRect okArea(createBackupOk - QPoint(30, 8), QSize(60, 16));
    waitForScreen([&](const QImage& image) { return differs(entry, image, okArea); }, 30000, &shown);
    ASSERT_TRUE(shown) << "no backup window";
    ASSERT_TRUE(clickAt(createBackupOk));
    ASSERT_GE(waitForAfter(run, "password:(empty) protected:(0)", after, 60000), 0) << run.tail();
    QElapsedTimer guard;
    guard.start();
    while (!backedUp() && guard.elapsed() < 300000)
        QTest::qWait(200);
    ASSERT_TRUE(backedUp()) << run.tail();
    const QStringList phones = QDir(backupRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(QDir(backupRoot + u'/' + phones.first() + "/Contact").entryList({QStringLiteral("*.xml")}, QDir::Files).size(),
              5);

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's Music tab in its playlists mode, as a new user meets
// it: the placeholder of a library without playlists, a playlist made with
// New playlist showing as a tile under the count line, and a double click
// on the tile opening its detail page in place of the tiles (the tiles kept
// in classic-music-playlists.png, the opened playlist in
// classic-music-playlist-open.png).
int classicPlaylistsInk(const QImage& image, const QRect& area, int below)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < below;
    return ink;
}

TEST_F(desktopRunScript, theClassicMusicPlaylistsShowANewPlaylistAsATileAndOpenIt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicplaylists");
    const QString folder = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString tilesShot = folder + "/classic-music-playlists.png";
    const QString openShot = folder + "/classic-music-playlist-open.png";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The Music tab, its Playlists button and, left of the hidden list and
    // grid boxes, its New playlist button.
    const QPoint musicTab(kWindow.left() + 252, kWindow.top() + 72);
    const QPoint playlistsButton(kWindow.left() + 177, kWindow.top() + 178);
    const QPoint newPlaylistButton(kWindow.left() + 898, kWindow.top() + 178);
    // The placeholder's line in the middle of the page; the count line above
    // the tiles; the first tile's picture.
    const QRect placeholderLine(kWindow.left() + 400, kWindow.top() + 440, 300, 24);
    const QRect countLine(kWindow.left() + 15, kWindow.top() + 210, 150, 20);
    const QRect firstTile(kWindow.left() + 30, kWindow.top() + 287, 100, 100);
    const QPoint firstTileCentre = firstTile.center();

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    ASSERT_TRUE(clickAt(musicTab));
    ASSERT_TRUE(run.waitFor("LoadMusicLibrary:End:", 60000)) << run.tail();
    ASSERT_TRUE(clickAt(playlistsButton));
    ASSERT_TRUE(run.waitFor("PCMusicPlaylistsViewController:activate:reloadGroupList:end:", 60000)) << run.tail();
    // No playlist yet: the placeholder's line, nothing of the count line.
    bool shown = false;
    QImage screen = waitForScreen(
        [&](const QImage& image) {
            return classicPlaylistsInk(image, placeholderLine, 80) > 30 && classicPlaylistsInk(image, countLine, 80) == 0;
        },
        60000, &shown);
    EXPECT_TRUE(shown) << "placeholder ink " << classicPlaylistsInk(screen, placeholderLine, 80) << ", count line ink "
                       << classicPlaylistsInk(screen, countLine, 80);

    // A new playlist through the name dialog: its tile under "Playlists (1)".
    ASSERT_TRUE(clickAt(newPlaylistButton));
    QTest::qWait(1500);
    ASSERT_TRUE(xdotool({"type", "Road trip"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    screen = waitForScreen(
        [&](const QImage& image) {
            return classicPlaylistsInk(image, countLine, 80) > 20 && classicPlaylistsInk(image, firstTile, 200) > 300
                   && classicPlaylistsInk(image, placeholderLine, 80) == 0;
        },
        60000, &shown);
    EXPECT_TRUE(screen.save(tilesShot));
    ASSERT_TRUE(shown) << "count line ink " << classicPlaylistsInk(screen, countLine, 80) << ", tile ink "
                       << classicPlaylistsInk(screen, firstTile, 200) << "; kept in " << tilesShot.toStdString();

    // Opened: the detail page stands where the tiles were, its songs table's
    // header (the "Album" column's word) across the place below the tile row,
    // where the tiles page is bare. (The detail's own picture stands where
    // the tile was, so the tile's place alone cannot tell the pages apart.)
    const QRect albumHeader(kWindow.left() + 690, kWindow.top() + 336, 60, 14);
    ASSERT_EQ(classicPlaylistsInk(screen, albumHeader, 80), 0);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(firstTileCentre.x()), QString::number(firstTileCentre.y()),
                         "click", "--repeat", "2", "--delay", "80", "1"}));
    screen = waitForScreen([&](const QImage& image) { return classicPlaylistsInk(image, albumHeader, 80) > 15; },
                           60000, &shown);
    EXPECT_TRUE(screen.save(openShot));
    EXPECT_TRUE(shown) << "header ink " << classicPlaylistsInk(screen, albumHeader, 80) << "; kept in "
                       << openShot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's Files tab on the emulated MTP phone, as a new user
// meets it: after Save on the new phone's page, the Files tab shows the
// phone storage's switch lit and the browser lists the phone's folders, one
// per row, on white.
TEST_F(desktopRunScript, theClassicFilesTabListsTheMtpPhonesFolders)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicfiles");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-files.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    // The Files tab (the fourth, 120 apart), and the browser's name column
    // below the switch row and the list's header.
    const QPoint filesTab(kWindow.left() + 468, kWindow.top() + 72);
    const QRect names(kWindow.left() + 2, kWindow.top() + 238, 250, 400);
    const QRect switchRow(kWindow.left() + 15, kWindow.top() + 160, 130, 40);
    const QRgb lit = kTitleBlue & 0xffffff;
    const auto switchLit = [&](const QImage& image) {
        int count = 0;
        for (int y = switchRow.top(); y <= switchRow.bottom(); ++y)
            for (int x = switchRow.left(); x <= switchRow.right(); ++x)
                count += (image.pixel(x, y) & 0xffffff) == lit;
        return count;
    };

    Script run(environment());
    ASSERT_TRUE(run.start({"--no-build", "--mtp", "--socket", socket, "--classic"}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("PCMainWindow awakeFromNib", 60000)) << run.tail();
    ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 120000)) << run.tail();
    ASSERT_TRUE(saveNewDeviceSettings(run)) << run.tail();

    // The tab lets the user in once the phone's files are ready.
    bool shown = false;
    QImage screen;
    const QDeadlineTimer listed(120000); // guards against a hang only
    const auto folders = [&](const QImage& image) { return inkBands(image, names).size() >= 3 && switchLit(image) > 20; };
    while (!shown && !listed.hasExpired()) {
        ASSERT_TRUE(clickAt(filesTab));
        screen = waitForScreen(folders, 2000, &shown);
    }
    EXPECT_TRUE(screen.save(shot));
    ASSERT_TRUE(shown) << "rows " << inkBands(screen, names).size() << ", switch lit " << switchLit(screen)
                       << "; kept in " << shot.toStdString();
    const auto bands = inkBands(screen, names);
    EXPECT_NEAR(bands.at(1).first - bands.at(0).first, 30, 2) << "one folder a row; kept in " << shot.toStdString();
    // Beside the names the rows are white.
    const QRgb row = screen.pixel(names.right() + 200, (bands.at(0).first + bands.at(0).second) / 2);
    EXPECT_GE(std::min({qRed(row), qGreen(row), qBlue(row)}), 245) << "kept in " << shot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's Music tab in its settings mode, as a new user meets it
// on the demo phone: the library's watched folder listed under the page's
// title, its buttons, and the phone's music sync section below (kept in
// classic-music-settings.png).
TEST_F(desktopRunScript, theClassicMusicSettingsListTheDemoFolderAndThePhonesSync)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicmusicsettings");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-music-settings.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    // The Music tab, then the header's third mode button: Library and
    // Playlists are each 100 wide (their titles are short), 20 apart.
    const QPoint musicTab(kWindow.left() + 252, kWindow.top() + 72);
    const QPoint settingsMode(kWindow.left() + 310, kWindow.top() + 178);
    // The settings page below the header: title, description, the folder
    // list, the buttons and the sync section are bands of ink.
    const QRect page(kWindow.left() + 10, kWindow.top() + 205, 620, 560);

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    ASSERT_TRUE(clickAt(musicTab));
    ASSERT_TRUE(run.waitFor("LoadMusicLibrary:End:", 60000)) << run.tail();
    const qsizetype before = run.outputSize();
    ASSERT_TRUE(clickAt(settingsMode));
    ASSERT_GE(waitForAfter(run, "********************loadSyncSection finished[", before, 60000), 0) << run.tail();
    bool shown = false;
    const QImage screen = waitForScreen([&](const QImage& image) { return inkBands(image, page).size() >= 6; }, 60000,
                                        &shown);
    EXPECT_TRUE(screen.save(shot));
    EXPECT_TRUE(shown) << "ink bands " << inkBands(screen, page).size() << "; kept in " << shot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's album detail page on the demo library, as a new user
// reaches it: Music, the library page's group menu set to albums, a double
// click on the first album tile. The page shows the album's default cover
// in its header and the songs as rows below it (kept in
// classic-music-album-detail.png).
TEST_F(desktopRunScript, theClassicMusicAlbumOpensOnItsDetailPage)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicalbumdetail");
    const QString folder = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString shot = folder + "/classic-music-album-detail.png";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPoint musicTab(kWindow.left() + 252, kWindow.top() + 72);
    // The library page's group button, and its second entry (albums) in the
    // menu that opens under it, 24 points a row.
    const QPoint groupButton(kWindow.left() + 40, kWindow.top() + 220);
    const QPoint albumsEntry(kWindow.left() + 60, kWindow.top() + 232 + 24 + 12);
    const QPoint firstTile(kWindow.left() + 90, kWindow.top() + 330);
    const QRgb alternateRow = qRgb(240, 240, 240) & 0xffffff;
    // The detail page covers the library page below the Music tab's header:
    // the cover in its header, white beside it where the album runs would
    // show rows, and the song rows under the header.
    const QRect header(kWindow.left() + 20, kWindow.top() + 217, 120, 120);
    const QRect beside(kWindow.left() + 210, kWindow.top() + 242, 800, 100);
    const QRect rows(kWindow.left(), kWindow.top() + 352, kWindow.width(), 150);
    const auto coverPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = header.top(); y <= header.bottom(); ++y)
            for (int x = header.left(); x <= header.right(); ++x)
                count += qGray(image.pixel(x, y)) > 60 && qGray(image.pixel(x, y)) < 250;
        return count;
    };
    const auto alternateLines = [&](const QImage& image, const QRect& area) {
        int lines = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int grey = 0;
            for (int x = area.left(); x <= area.right(); x += 2)
                grey += (image.pixel(x, y) & 0xffffff) == alternateRow;
            lines += grey > area.width() / 4;
        }
        return lines;
    };

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    ASSERT_TRUE(clickAt(musicTab));
    ASSERT_TRUE(run.waitFor("LoadMusicLibrary:End:", 60000)) << run.tail();
    QTest::qWait(1000);
    ASSERT_TRUE(clickAt(groupButton));
    QTest::qWait(1000);
    ASSERT_TRUE(clickAt(albumsEntry));
    QTest::qWait(1500);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(firstTile.x()), QString::number(firstTile.y()), "click",
                         "--repeat", "2", "--delay", "80", "1"}));
    const auto detailShown = [&](const QImage& image) {
        return coverPixels(image) > 8000 && alternateLines(image, beside) == 0 && alternateLines(image, rows) >= 20;
    };
    bool shown = false;
    QImage screen = waitForScreen(detailShown, 5000, &shown);
    if (!shown) {
        // The tile is selected by now: Return opens it as well.
        ASSERT_TRUE(xdotool({"key", "Return"}));
        screen = waitForScreen(detailShown, 60000, &shown);
    }
    EXPECT_TRUE(screen.save(shot));
    EXPECT_TRUE(shown) << "cover pixels " << coverPixels(screen) << ", grey lines beside the cover "
                       << alternateLines(screen, beside) << ", row lines " << alternateLines(screen, rows)
                       << "; kept in " << shot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's Device tab, reached as a user would: the phone's
// picture in the strip opens the device panel on its Sync tab, whose detail
// page shows the phone's categories and the storage bar. The demo phone's
// storage is the host's disk, so its categories' shares are slivers: the
// bar is found by its background, and of its parts the first drawn
// (gallery, rounded and two points wider than its share) by its colour.
TEST_F(desktopRunScript, theClassicDeviceTabShowsTheStorageBar)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicdevice");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-device.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QRgb strip = shippedColour("bg_titlebar");
    const QRgb phonePicture = shippedColour("icon_zelto_phone");
    const QRgb barMiddle = shippedColour("bg_player_progress_middle");
    ASSERT_NE(phonePicture, 0u);
    ASSERT_NE(barMiddle, 0u);
    const QRgb tabLit = kTitleBlue & 0xffffff;
    // The categories' swatch colours (music, gallery, documents, bookmarks;
    // contacts and calendar are plain yellow and blue).
    const QList<QRgb> swatches{QColor::fromRgbF(0.1f, 0.5f, 0.0f).rgb() & 0xffffff,
                               QColor::fromRgbF(0.98f, 0.07f, 0.0f).rgb() & 0xffffff,
                               QColor(Qt::yellow).rgb() & 0xffffff, QColor(Qt::blue).rgb() & 0xffffff,
                               QColor::fromRgbF(0.99f, 0.65f, 0.01f).rgb() & 0xffffff,
                               QColor::fromRgbF(0.5f, 0.0f, 0.5f).rgb() & 0xffffff};
    const auto count = [](const QImage& image, const QRect& area, const std::function<bool(QRgb)>& matches) {
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += matches(image.pixel(x, y) & 0xffffff);
        return found;
    };
    // The phone's picture in the strip: the middle of its pixels.
    const auto pictureCentre = [&](const QImage& image) {
        qint64 sumX = 0, sumY = 0, pixels = 0;
        for (int y = kWindow.top(); y < kWindow.top() + 120; ++y)
            for (int x = kWindow.right() - 220; x <= kWindow.right(); ++x)
                if ((image.pixel(x, y) & 0xffffff) == phonePicture) {
                    sumX += x;
                    sumY += y;
                    ++pixels;
                }
        return pixels < 100 ? QPoint() : QPoint(int(sumX / pixels), int(sumY / pixels));
    };
    struct Probe
    {
        int barPixels = 0;
        int tabPixels = 0;
        QList<int> swatchPixels;
        int galleryInBar = 0;
        int backgroundInBar = 0;
        int textInk = 0;
    };
    const auto probe = [&](const QImage& image) {
        Probe found;
        found.barPixels = count(image, kWindow, [&](QRgb pixel) { return pixel == barMiddle; });
        found.tabPixels = count(image, kWindow, [&](QRgb pixel) { return pixel == tabLit; });
        for (const QRgb swatch : swatches)
            found.swatchPixels.append(count(image, kWindow, [&](QRgb pixel) { return pixel == swatch; }));
        // In the bar's rows (a run of its background or of a part), the
        // gallery's part drawn first: reddish pixels.
        const auto galleryRed = [](QRgb rgb) {
            const QColor pixel(rgb);
            return pixel.red() > 180 && pixel.green() < 110 && pixel.blue() < 110;
        };
        int barBottom = -1;
        for (int y = kWindow.top() + 150; y <= kWindow.bottom(); ++y) {
            int barInRow = 0, redInRow = 0;
            for (int x = kWindow.left(); x <= kWindow.right(); ++x) {
                barInRow += (image.pixel(x, y) & 0xffffff) == barMiddle;
                redInRow += galleryRed(image.pixel(x, y));
            }
            if (barInRow + redInRow < 300)
                continue;
            found.galleryInBar += redInRow;
            found.backgroundInBar += barInRow;
            barBottom = y;
        }
        if (barBottom >= 0)
            found.textInk = count(image, QRect(kWindow.left(), barBottom + 4, 400, 20),
                                  [](QRgb pixel) { return qGray(pixel) < 100; });
        return found;
    };

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    bool shown = false;
    QPoint picture;
    QImage screen = waitForScreen(
        [&](const QImage& image) {
            picture = pictureCentre(image);
            return !picture.isNull() && count(image, QRect(kWindow.topLeft(), QSize(kWindow.width(), 60)),
                                              [&](QRgb pixel) { return pixel == strip; }) > 1000;
        },
        60000, &shown);
    ASSERT_TRUE(shown) << "no phone picture in the strip";
    ASSERT_TRUE(clickAt(picture));
    ASSERT_TRUE(run.waitFor("FinishEnterDeviceSetting:@", 60000)) << run.tail();
    Probe last;
    screen = waitForScreen(
        [&](const QImage& image) {
            last = probe(image);
            int swatchesShown = 0;
            for (const int pixels : last.swatchPixels)
                swatchesShown += pixels >= 60;
            return last.backgroundInBar > 0 && last.tabPixels >= 20 && swatchesShown == 6;
        },
        60000, &shown);
    EXPECT_TRUE(screen.save(shot));
    EXPECT_TRUE(shown) << "gallery in the bar " << last.galleryInBar << ", its background " << last.backgroundInBar
                       << ", lit tab " << last.tabPixels << ", swatches " << last.swatchPixels.size();
    for (qsizetype index = 0; index < last.swatchPixels.size(); ++index)
        EXPECT_GE(last.swatchPixels.at(index), 60) << "swatch of category " << index + 1;
    // The bar divides the storage by category: the demo phone's categories
    // take a sliver of it, so most of the bar is its background, not one
    // part's colour from end to end.
    EXPECT_GT(last.backgroundInBar, 2 * last.galleryInBar) << "the gallery's part fills the bar";
    static const QRegularExpression figures(
        QStringLiteral("PCDeviceDetailViewController storage\\[(\\d+\\.\\d\\d)/(\\d+\\.\\d\\d) GB\\]"));
    QRegularExpressionMatch logged;
    for (QRegularExpressionMatchIterator each = figures.globalMatch(run.output()); each.hasNext();)
        logged = each.next();
    ASSERT_TRUE(logged.hasMatch()) << run.tail();
    EXPECT_GT(logged.captured(2).toDouble(), 0.0);
    EXPECT_LE(logged.captured(1).toDouble(), logged.captured(2).toDouble()) << "used above total";
    // The storage text: dark ink just below the bar's rows.
    EXPECT_GT(last.textInk, 40) << "the used and total gigabytes";

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's toolbar as a new user meets it on the emulated MTP
// phone: the strip shows the phone's name and its storage figures at its
// right, with the sync button (kept in a screenshot).
TEST_F(desktopRunScript, theClassicToolbarShowsTheMtpPhoneAndItsStorage)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    const QString socket = socketName("classic-toolbar");
    const QString shot = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path() + "/classic-toolbar.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shot).path()));
    const QRgb strip = shippedColour("bg_titlebar");
    ASSERT_NE(strip, 0u);
    {
        Script run(environment());
        ASSERT_TRUE(run.start({"--no-build", "--socket", socket, "--classic", "--mtp"}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow awakeFromNib", 60000)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMediaToolbarViewController deviceMounted name[Zelto Z5]", 120000)) << run.tail();
        ASSERT_TRUE(saveNewDeviceSettings(run)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMediaToolbarViewController storage[", 60000)) << run.tail();
        static const QRegularExpression figures(
            QStringLiteral("PCMediaToolbarViewController storage\\[(\\d+\\.\\d\\d)/(\\d+\\.\\d\\d) GB\\] name\\[([^\\]]*)\\]"));
        const QRegularExpressionMatch logged = figures.match(run.output());
        ASSERT_TRUE(logged.hasMatch()) << run.tail();
        EXPECT_GT(logged.captured(2).toDouble(), 0.0);
        EXPECT_LE(logged.captured(1).toDouble(), logged.captured(2).toDouble());
        EXPECT_FALSE(logged.captured(3).isEmpty());

        // The toolbar lies under the title strip: dark text (the phone's
        // name and figures) in its right part, none of it the strip's colour.
        const auto stripBottom = [&](const QImage& image) {
            int bottom = -1;
            for (int y = kWindow.top(); y <= kWindow.bottom(); ++y) {
                int inStrip = 0;
                for (int x = kWindow.left(); x <= kWindow.right(); x += 4)
                    inStrip += (image.pixel(x, y) & 0xffffff) == strip;
                if (inStrip * 4 > kWindow.width() / 2)
                    bottom = y;
                else if (bottom >= 0)
                    break;
            }
            return bottom;
        };
        const auto phoneInk = [&](const QImage& image) {
            const int top = stripBottom(image);
            if (top < 0)
                return 0;
            int ink = 0;
            for (int y = top + 1; y <= top + 48 && y <= kWindow.bottom(); ++y)
                for (int x = kWindow.right() - 400; x <= kWindow.right(); ++x)
                    ink += qGray(image.pixel(x, y)) < 110;
            return ink;
        };
        // Beside them the Sync button, enabled: a new phone's photos are
        // imported by default, which is enough for its rule.
        const QRgb syncArt = shippedColour("sync_btn");
        ASSERT_NE(syncArt, 0u);
        const auto syncPixels = [&](const QImage& image) {
            const int top = stripBottom(image);
            if (top < 0)
                return 0;
            int pixels = 0;
            for (int y = top + 1; y <= top + 48 && y <= kWindow.bottom(); ++y)
                for (int x = kWindow.right() - 400; x <= kWindow.right(); ++x)
                    pixels += (image.pixel(x, y) & 0xffffff) == syncArt;
            return pixels;
        };
        bool shown = false;
        const QImage screen = waitForScreen(
            [&](const QImage& image) { return phoneInk(image) >= 60 && syncPixels(image) >= 400; }, 60000, &shown);
        EXPECT_TRUE(screen.save(shot));
        EXPECT_TRUE(shown) << "toolbar ink " << phoneInk(screen) << ", sync button pixels " << syncPixels(screen)
                           << "; kept in " << shot.toStdString();

        run.interrupt();
        EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's playlist page as a new user reorders it: a new
// playlist made on the Playlists page, the demo library's songs put into it
// from the song table's menu, the playlist opened from its tile, two rows
// chosen (in the selection colour) and the pointer over the third showing
// its send-to-phone picture; the two dragged below the third. While the drag
// runs, its picture (the first song's cover with a red badge of the count)
// follows the pointer; the rows land in their new place, still chosen, and
// the new order is what the program keeps (its playlist archive, written as
// it quits). Kept in classic-music-playlist-indicator.png,
// classic-music-playlist-drag.png and classic-music-playlist-dropped.png.
namespace {

// The background of a table row: its colour between the album's and the
// artist's texts.
QRgb playlistRowBackground(const QImage& image, int y)
{
    return image.pixel(kWindow.left() + 770, y) & 0xffffff;
}

// A row's title as a mask of the pixels that stand out from the row's
// background (black words on white, white words on the selection's blue),
// so that a title is known again on another row.
QSet<QPoint> playlistTitleMask(const QImage& image, const QRect& cell)
{
    const QRgb background = playlistRowBackground(image, cell.center().y());
    QSet<QPoint> mask;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qGray(pixel) - qGray(background)) > 60)
                mask.insert(QPoint(x, y) - cell.topLeft());
        }
    return mask;
}

// Which of the titles the mask is most like (their shares of common
// pixels), -1 for an empty mask.
int playlistLikestTitle(const QSet<QPoint>& mask, const QList<QSet<QPoint>>& titles)
{
    int best = -1;
    double bestShare = 0;
    for (int title = 0; title < titles.size(); ++title) {
        const double share = double((mask & titles.at(title)).size())
                             / double(std::max<qsizetype>(1, std::max(mask.size(), titles.at(title).size())));
        if (share > bestShare) {
            best = title;
            bestShare = share;
        }
    }
    return best;
}

// Pixels of the drag picture's badge red in a rectangle.
int playlistBadgeRed(const QImage& image, const QRect& area)
{
    int red = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
        }
    return red;
}

// The playlists of the demo profile's archive, read after the program
// quit: each playlist's songs by their files' names, in its order.
QStringList archivedPlaylistSongs(const QString& demo)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {"-c",
                  "import os, plistlib, sqlite3, sys\n"
                  "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                  "names = dict(db.execute('SELECT mediaID, mediaPath FROM MediaFile'))\n"
                  "with open(sys.argv[2], 'rb') as archive:\n"
                  "    playlists = plistlib.load(archive)\n"
                  "for songs in playlists.values():\n"
                  "    print('|'.join(os.path.basename(names.get(song, song)) for song in songs))\n",
                  demo + "/data/Orbilo/PCMediaThumbnail.db3", demo + "/data/Orbilo/.playlistTable.xml"});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(desktopRunScript, theClassicPlaylistKeepsTheOrderOfRowsDraggedToAnotherPlace)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (CTest starts it under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const QString socket = socketName("classicplaylistdrag");
    const QString folder = QFileInfo(QStringLiteral(ORBILO_RUN_SONGS_SCREENSHOT)).path();
    const QString dragShot = folder + "/classic-music-playlist-drag.png";
    const QString droppedShot = folder + "/classic-music-playlist-dropped.png";
    const QString indicatorShot = folder + "/classic-music-playlist-indicator.png";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPoint musicTab(kWindow.left() + 252, kWindow.top() + 72);
    const QPoint playlistsButton(kWindow.left() + 177, kWindow.top() + 178);
    // The library's list box, and the song table's title column under it.
    const QPoint libraryButton(kWindow.left() + 52, kWindow.top() + 178);
    const QPoint newPlaylistButton(kWindow.left() + 898, kWindow.top() + 178);
    const QPoint listBox(kWindow.left() + 933, kWindow.top() + 177);
    const QRect sheetTitles(kWindow.left() + 55, kWindow.top() + 242, 200, 90);
    const QRect firstTile(kWindow.left() + 30, kWindow.top() + 287, 100, 100);
    // The playlist page's song table below its header and the table's
    // column titles: the title column (after the playing and indicator
    // columns, 24 and 30 wide) and the indicator column.
    const QRect pageTitles(kWindow.left() + 60, kWindow.top() + 355, 200, 200);
    const int indicatorX = kWindow.left() + 39;

    Script run(environment());
    ASSERT_TRUE(startClassicOnTheDemoPhone(run, socket)) << run.tail();

    // Music, Playlists, and a new playlist through the name dialog: its tile
    // under the count line.
    ASSERT_TRUE(clickAt(musicTab));
    ASSERT_TRUE(run.waitFor("LoadMusicLibrary:End:", 60000)) << run.tail();
    ASSERT_TRUE(clickAt(playlistsButton));
    ASSERT_TRUE(run.waitFor("PCMusicPlaylistsViewController:activate:reloadGroupList:end:", 60000)) << run.tail();
    QTest::qWait(1000);
    ASSERT_TRUE(clickAt(newPlaylistButton));
    // The dialog, centred on the window, opens with its proposed name
    // chosen in its field: typing replaces it.
    const auto bluish = [](QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; };
    const QRect proposedName(kWindow.center().x() - 100, kWindow.center().y() - 20, 100, 14);
    const auto chosenName = [&](const QImage& image) {
        int count = 0;
        for (int y = proposedName.top(); y <= proposedName.bottom(); ++y)
            for (int x = proposedName.left(); x <= proposedName.right(); ++x)
                count += bluish(image.pixel(x, y));
        return count;
    };
    bool shown = false;
    QImage screen = waitForScreen([&](const QImage& image) { return chosenName(image) > 400; }, 60000, &shown);
    ASSERT_TRUE(shown) << "no name dialog: " << chosenName(screen);
    ASSERT_TRUE(xdotool({"type", "Road trip"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    screen = waitForScreen([&](const QImage& image) { return classicPlaylistsInk(image, firstTile, 200) > 300; }, 60000,
                           &shown);
    ASSERT_TRUE(shown) << "tile ink " << classicPlaylistsInk(screen, firstTile, 200);

    // The library's song table, every song chosen, and Add to Playlist's
    // submenu from the table's menu: New Playlist, then the new playlist.
    ASSERT_TRUE(clickAt(libraryButton));
    // The list box takes its click once the library page is back.
    const QDeadlineTimer listed(60000); // guards against a hang only
    shown = false;
    while (!shown && !listed.hasExpired()) {
        ASSERT_TRUE(clickAt(listBox));
        screen = waitForScreen([&](const QImage& image) { return inkBands(image, sheetTitles).size() == 3; }, 2000,
                               &shown);
    }
    ASSERT_TRUE(shown) << "song rows " << inkBands(screen, sheetTitles).size();
    const auto sheetRows = inkBands(screen, sheetTitles);
    const QPoint firstSong(sheetTitles.left() + 40, (sheetRows.at(0).first + sheetRows.at(0).second) / 2);
    const QPoint lastSong(firstSong.x(), (sheetRows.at(2).first + sheetRows.at(2).second) / 2);
    ASSERT_TRUE(clickAt(firstSong));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(lastSong.x()), QString::number(lastSong.y()), "keydown", "shift",
                         "click", "1", "keyup", "shift"}));
    screen = waitForScreen([&](const QImage& image) { return bluish(image.pixel(kWindow.left() + 900, lastSong.y())); },
                           30000, &shown);
    ASSERT_TRUE(shown) << "the songs are not chosen";
    const QRect menu = popupAfter([&] { return clickAt(firstSong, 3); }, screen, firstSong, &screen);
    // Play, Add to Playlist, Get Info, Show in Folder, Delete.
    ASSERT_GE(menu.height(), 5 * 20);
    const QPoint addToPlaylist(menu.left() + 40, menu.top() + menu.height() * 3 / 10);
    const QRect submenu = popupAfter(
        [&] { return xdotool({"mousemove", QString::number(addToPlaylist.x()), QString::number(addToPlaylist.y())}); },
        screen, QPoint(menu.right() + 1, menu.top()), &screen);
    ASSERT_GE(submenu.height(), 40) << "no playlist in the submenu";
    ASSERT_TRUE(xdotool({"mousemove", QString::number(submenu.center().x()), QString::number(addToPlaylist.y())}));
    QTest::qWait(300);
    ASSERT_TRUE(clickAt(QPoint(submenu.center().x(), submenu.bottom() - 10)));
    // The box that tells the songs were added, centred on the window, and
    // its OK by the keyboard.
    const QRect boxMiddle(kWindow.center().x() - 160, kWindow.center().y(), 320, 20);
    const auto boxShare = [&](const QImage& image) {
        int grey = 0;
        for (int y = boxMiddle.top(); y <= boxMiddle.bottom(); ++y)
            for (int x = boxMiddle.left(); x <= boxMiddle.right(); ++x)
                grey += (image.pixel(x, y) & 0xffffff) == (qRgb(239, 239, 239) & 0xffffff);
        return double(grey) / (boxMiddle.width() * boxMiddle.height());
    };
    screen = waitForScreen([&](const QImage& image) { return boxShare(image) > 0.8; }, 30000, &shown);
    ASSERT_TRUE(shown) << "no box after the songs were added: " << boxShare(screen);
    ASSERT_TRUE(xdotool({"key", "Return"}));
    screen = waitForScreen([&](const QImage& image) { return boxShare(image) < 0.2; }, 30000, &shown);
    ASSERT_TRUE(shown) << "the box stays: " << boxShare(screen);

    // The playlist's tile on the Playlists page, opened by a double click.
    // The mode's title turns blue with its page.
    const auto playlistsLit = [&](const QImage& image) {
        int count = 0;
        for (int y = playlistsButton.y() - 8; y <= playlistsButton.y() + 8; ++y)
            for (int x = playlistsButton.x() - 35; x <= playlistsButton.x() + 35; ++x)
                count += bluish(image.pixel(x, y));
        return count;
    };
    ASSERT_TRUE(clickAt(playlistsButton));
    screen = waitForScreen(
        [&](const QImage& image) { return playlistsLit(image) > 30 && classicPlaylistsInk(image, firstTile, 200) > 300; },
        60000, &shown);
    ASSERT_TRUE(shown) << "Playlists lit " << playlistsLit(screen) << ", tile ink "
                       << classicPlaylistsInk(screen, firstTile, 200);
    // Away from the tile's play button, which a playlist with songs shows
    // in the middle of its cover.
    const QPoint openAt(firstTile.left() + 15, firstTile.bottom() - 15);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(openAt.x()), QString::number(openAt.y()), "click", "--repeat",
                         "2", "--delay", "80", "1"}));
    screen = waitForScreen([&](const QImage& image) { return inkBands(image, pageTitles).size() == 3; }, 60000, &shown);
    ASSERT_TRUE(shown) << "playlist rows " << inkBands(screen, pageTitles).size() << "\n" << run.linesWith({""}, 80);
    const auto rows = inkBands(screen, pageTitles);
    const auto rowY = [&](int row) { return (rows.at(row).first + rows.at(row).second) / 2; };
    const int pitch = rowY(1) - rowY(0);
    const auto titleCell = [&](int row) {
        return QRect(pageTitles.left(), rowY(row) - pitch / 2 + 2, pageTitles.width(), pitch - 4);
    };
    QList<QSet<QPoint>> titles;
    for (int row = 0; row < 3; ++row)
        titles.append(playlistTitleMask(screen, titleCell(row)));
    const QRgb plainRow = playlistRowBackground(screen, rowY(0));

    // The first two rows chosen: both in the selection colour, the third not.
    ASSERT_TRUE(clickAt(QPoint(pageTitles.left() + 30, rowY(0))));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(pageTitles.left() + 30), QString::number(rowY(1)), "keydown",
                         "shift", "click", "1", "keyup", "shift"}));
    screen = waitForScreen(
        [&](const QImage& image) {
            const QRgb chosen = playlistRowBackground(image, rowY(0));
            return chosen != plainRow && playlistRowBackground(image, rowY(1)) == chosen
                   && playlistRowBackground(image, rowY(2)) != chosen;
        },
        30000, &shown);
    ASSERT_TRUE(shown) << "rows " << std::hex << playlistRowBackground(screen, rowY(0)) << " "
                       << playlistRowBackground(screen, rowY(1)) << " " << playlistRowBackground(screen, rowY(2));
    const QRgb selection = playlistRowBackground(screen, rowY(0));

    // The pointer over the third row: its indicator cell shows the
    // send-to-phone picture.
    const auto indicatorPixels = [&](const QImage& image, int row) {
        int count = 0;
        for (int y = rowY(row) - 8; y <= rowY(row) + 8; ++y)
            for (int x = indicatorX - 8; x <= indicatorX + 8; ++x)
                count += bluish(image.pixel(x, y));
        return count;
    };
    ASSERT_TRUE(xdotool({"mousemove", QString::number(indicatorX - 20), QString::number(rowY(2))}));
    screen = waitForScreen([&](const QImage& image) { return indicatorPixels(image, 2) > 20; }, 30000, &shown);
    EXPECT_TRUE(screen.save(indicatorShot));
    EXPECT_TRUE(shown) << "indicator pixels " << indicatorPixels(screen, 2) << "; kept in "
                       << indicatorShot.toStdString();

    // The drag: pressed on the first row, moved down in steps past the
    // third; its picture with the red badge follows the pointer.
    const QPoint from(pageTitles.left() + 30, rowY(0));
    const QPoint to(pageTitles.left() + 30, rowY(2) + pitch);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"}));
    QTest::qWait(300);
    for (int y = from.y() + 4; y <= to.y(); y += 4) {
        ASSERT_TRUE(xdotool({"mousemove", QString::number(from.x()), QString::number(y)}));
        QTest::qWait(30);
    }
    const QRect underPointer(to.x() - 70, to.y() - 70, 140, 140);
    screen = waitForScreen([&](const QImage& image) { return playlistBadgeRed(image, underPointer) > 20; }, 30000,
                           &shown);
    EXPECT_TRUE(screen.save(dragShot));
    EXPECT_TRUE(shown) << "badge red " << playlistBadgeRed(screen, underPointer) << "; kept in "
                       << dragShot.toStdString();
    ASSERT_TRUE(xdotool({"mouseup", "1"}));

    // Dropped: the third title on top, the two moved ones below it and
    // still chosen.
    const auto titleNow = [&](const QImage& image, int row) {
        return playlistLikestTitle(playlistTitleMask(image, titleCell(row)), titles);
    };
    const auto reordered = [&](const QImage& image) {
        return titleNow(image, 0) == 2 && titleNow(image, 1) == 0 && titleNow(image, 2) == 1
               && playlistRowBackground(image, rowY(0)) == plainRow && playlistRowBackground(image, rowY(1)) == selection
               && playlistRowBackground(image, rowY(2)) == selection;
    };
    screen = waitForScreen(reordered, 30000, &shown);
    EXPECT_TRUE(screen.save(droppedShot));
    EXPECT_TRUE(shown) << "titles now " << titleNow(screen, 0) << " " << titleNow(screen, 1) << " "
                       << titleNow(screen, 2) << "; kept in " << droppedShot.toStdString();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(archivedPlaylistSongs(homePath() + "/.local/share/Orbilo/demo").join('\n').toStdString(),
              "03 Salt and Cedar.mp3|01 Paper Lanterns.mp3|02 Quiet Orbit.mp3");
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}
