// The live window's jobs as a new user does them on the demo phone of
// scripts/run: synthetic input on a private X server, each result read
// where it lands (the phone root, the phone's media store, the computer's
// folders, the screen), one screenshot per job, and the main thread's
// stalls of each job from the program's own stall log. Three demos: the
// phone's files (both ways, and renamed), documents, the last sync and a
// restore; a backup of the phone, gone ahead with Return; then the phone's
// songs, a playlist made on the phone, a drop on the phone's row and the
// phone's cable.
#include "JourneySupport.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

// A namespace of its own: the journeys share one unity source.
namespace livewindowjourney {

using namespace journey;

// Places in the 1100 x 720 window at (90, 40), as a user finds them.
const QPoint kHomeTab(202, 112);
const QPoint kMusicTab(316, 112);
const QPoint kFilesTab(550, 112);
const QPoint kSettingsButton(1162, 112);
const QPoint kDisconnectItem(1138, 213);
const QPoint kSummaryRow(166, 179);
const QPoint kTransferRow(208, 214);
const QPoint kBackUpNow(425, 459);
const QPoint kRestoreButton(529, 459);
const QPoint kDialogOK(795, 618);
const QPoint kSyncButton(240, 719);
const QPoint kPhoneStorageRow(166, 207);
const QPoint kDocumentsSettingsRow(218, 258);
const QPoint kDocumentsCheckBox(396, 224);
const QPoint kAddFolderButton(443, 466);
const QPoint kGroupButton(450, 175);
const QPoint kMusicPhoneRow(160, 277);
const QPoint kMusicLibraryRow(190, 220);
// The left column's rows, and the group button's menu below it.
const QRect kOutline(kWindow.left(), 150, 274, 300);
const QRect kGroupMenu(365, 180, 200, 130);
// Inside the small box that reports a copy: a box narrower than the area
// would leave its own background taken for ink on the rows of its text.
const QRect kCopyBoxText(475, 340, 330, 120);
const QRect kContent(kWindow.left() + 275, kWindow.top() + 105, kWindow.width() - 276, 530);
const QRect kDialogArea(320, 150, 640, 500);
// Inside the Create backup box, which stands at the screen's centre, as
// every box does.
const QRect kBackupBox(500, 355, 280, 90);
const QRect kScreenCentre(560, 370, 160, 60);
const QRect kLastSyncValue(590, 270, 300, 62); // the value column of the summary's rows
// Right of the window: the file manager's window, where drags out go.
const QRect kFileManagerPlace(1195, 300, 80, 200);

// Whether every pixel of the area is of one colour (a frame shown and not
// drawn): colours this close are one.
bool oneFlatColour(const QImage& screen, const QRect& area)
{
    const QRect inside = area.intersected(screen.rect());
    if (inside.isEmpty())
        return false;
    const QRgb first = screen.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(first)) + std::abs(qGreen(pixel) - qGreen(first))
                    + std::abs(qBlue(pixel) - qBlue(first))
                > 24)
                return false;
        }
    }
    return true;
}

class journeyLiveWindow : public RunScriptFixture
{
protected:
    void SetUp() override
    {
        RunScriptFixture::SetUp();
        // This program's own windows (the file manager's stand-in) must not
        // start a session bus of the test's home through dbus-launch.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + homePath() + "/no-session-bus"));
        m_wall.start();
        m_caseStart = monotonicMilliseconds();
    }
    void TearDown() override
    {
        std::printf("journey case %s: %lld s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    static_cast<long long>(m_wall.elapsed() / 1000));
        keepStallLog(stallLog());
        RunScriptFixture::TearDown();
    }
    bool skipped()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            return true;
        return QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
               || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
    }
    // The end of what the script said by now, for failure messages.
    static std::string tail(Script& run)
    {
        run.drain();
        return run.tail();
    }
    QString demo() const { return homePath() + QStringLiteral("/.local/share/Orbilo/demo"); }
    QString phoneRoot() const { return demo() + QStringLiteral("/phone-root"); }
    QString internalStorage() const { return phoneRoot() + QStringLiteral("/storage/emulated/0"); }
    QString stallLog() const { return homePath() + QStringLiteral("/stalls.log"); }
    QString libraryHome() const { return homePath() + QStringLiteral("/Orbilo Demo"); }
    QProcessEnvironment journeyEnvironment() const
    {
        QProcessEnvironment environment = RunScriptFixture::environment();
        environment.insert(QStringLiteral("ORBILO_STALL_LOG"), stallLog());
        return environment;
    }

    // The demo up: seeded, the phone mounted, the window drawn, the first
    // run's tip closed.
    // deviceBar: the device bar's "Phone connected" is waited for too.
    void startDemo(Script& run, bool deviceBar = true)
    {
        ASSERT_TRUE(run.start({"--no-build", "--socket", socketName("live")}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << tail(run);
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 180000)) << tail(run);
        bool shown = false;
        const QImage screen = waitForScreen(
            [&](const QImage& image) {
                return deviceBar ? screenShowsText(image, kDeviceBar, "Phone connected")
                                 : screenShowsText(image, kWindow, "Music");
            },
            120000, &shown);
        if (!shown)
            Job(QStringLiteral("live-start-failed"), stallLog()).keep(screen);
        ASSERT_TRUE(shown) << tail(run);
        closeTip();
    }
    // The first-run tip closed wherever it stands.
    static void closeTip() { runscript::closeFirstRunTip(); }
    // A click on a tab or a row, then the screen until it shows the text in
    // the area; clicked again while it does not: a first-run tip that shows
    // up late takes the click meant for the page, as it would a user's.
    QImage clickUntilText(const QPoint& point, const QRect& area, const QString& text, int milliseconds = 120000)
    {
        bool shown = false;
        QImage image;
        const QDeadlineTimer guard(milliseconds); // against a hang only
        do {
            closeTip();
            clickAt(point);
            image = waitForScreen([&](const QImage& screen) { return screenShowsText(screen, area, text); },
                                  int(std::min<qint64>(guard.remainingTime(), 15000)), &shown);
        } while (!shown && !guard.hasExpired());
        EXPECT_TRUE(shown) << "no \"" << text.toStdString() << "\" after clicks at " << point.x() << "," << point.y();
        return image;
    }
    // A click on a button that starts something (a second click could land
    // on what it opened), then the screen until it shows the text.
    QImage clickOnceUntilText(const QPoint& point, const QRect& area, const QString& text, int milliseconds = 120000)
    {
        closeTip();
        clickAt(point);
        return waitForText(area, text, milliseconds);
    }
    QImage waitForText(const QRect& area, const QString& text, int milliseconds = 60000)
    {
        bool shown = false;
        const QImage image =
            waitForScreen([&](const QImage& screen) { return screenShowsText(screen, area, text); }, milliseconds, &shown);
        EXPECT_TRUE(shown) << "no \"" << text.toStdString() << "\" on the screen";
        return image;
    }
    // Where the text is once the screen shows it: a window that has just
    // closed over the area (the file manager's, a menu) leaves it to be
    // drawn again, and a loaded machine draws late.
    std::optional<QRect> textWhenShown(const QRect& area, const QString& text, int milliseconds = 60000)
    {
        std::optional<QRect> where;
        bool shown = false;
        waitForScreen(
            [&](const QImage& screen) {
                where = findTextOnScreen(screen, area, text);
                return where.has_value();
            },
            milliseconds, &shown);
        return where;
    }
    // A drag as a user's hand makes it: a press, moves a little apart (the
    // pointer's pace, not a wait for the program), the release once over()
    // says the target has the drag; events served all along.
    void dragFromTo(const QPoint& from, const QPoint& to, const std::function<bool()>& over = {})
    {
        xdotoolServing({"mousemove", QString::number(from.x()), QString::number(from.y())});
        xdotoolServing({"mousedown", "1"});
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            xdotoolServing({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y() + (step < 8 ? 8 : 0))});
            QTest::qWait(100);
        }
        xdotoolServing({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y())});
        if (over)
            eventually(over, 30000);
        else
            QTest::qWait(300);
        xdotoolServing({"mouseup", "1"});
    }
    // Rows of an SQLite file of the phone, read without writing.
    static QList<QStringList> query(const QString& database, const char* sql)
    {
        QList<QStringList> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 5000);
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    QStringList row;
                    for (int column = 0; column < sqlite3_column_count(statement); ++column)
                        row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))));
                    rows.append(row);
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return rows;
    }
    QString mediaStore() const { return phoneRoot() + QStringLiteral("/data/databases/media/external.db"); }
    // Ends the demo as Ctrl-C does; nothing of it stays.
    void endDemo(Script& run)
    {
        run.interrupt();
        EXPECT_EQ(run.waitForExit(120000), 0) << tail(run);
    }

    qint64 m_caseStart = 0;

private:
    QElapsedTimer m_wall;
};

// The phone's files both ways, a document folder kept on the phone, the
// last sync on the Home summary, and a restore whose Return keeps the
// backup.
TEST_F(journeyLiveWindow, filesDocumentsLastSyncAndRestoreWorkOnTheDemoPhone)
{
    if (skipped())
        GTEST_SKIP() << "runs on an X server with xdotool and xclip (scripts/install-deps)";
    {
        Script run(journeyEnvironment());
        startDemo(run);
        if (HasFatalFailure())
            return;
        // A folder of the phone's own, for the rename below.
        ASSERT_TRUE(QDir().mkpath(internalStorage() + QStringLiteral("/Live Box/inside")));

        {
            // A file of the computer copied in Files, as the file manager
            // put it on the clipboard, lands on the phone's internal storage.
            Job job(QStringLiteral("live-files-copy-to-phone"), stallLog());
            const QString note = libraryHome() + QStringLiteral("/Journey Note.txt");
            const QByteArray noteBytes = "A note carried by the journey\n";
            QFile file(note);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(noteBytes);
            file.close();
            // The copy is done once the X server says the clipboard changed
            // hands: xclip takes it only when its input has ended, and this
            // program's writes reach it only while events are processed.
            QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
            QProcess clipboard;
            clipboard.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i"});
            ASSERT_TRUE(clipboard.waitForStarted(10000));
            clipboard.write(QUrl::fromLocalFile(note).toEncoded() + "\r\n");
            clipboard.closeWriteChannel();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return std::any_of(changed.cbegin(), changed.cend(), [](const QList<QVariant>& signal) {
                        return signal.value(0).value<QClipboard::Mode>() == QClipboard::Clipboard;
                    });
                },
                60000))
                << "xclip took no clipboard";
            clickUntilText(kFilesTab, kContent, QStringLiteral("All Files"));
            const QImage listing = clickUntilText(kPhoneStorageRow, kContent, QStringLiteral("DCIM"));
            // Pasted through the listing's menu, the first time it shows:
            // Paste is on at once. The click is made again only while no
            // menu shows, as a first-run tip (a popup) takes the click and
            // the keys meant for the page while it shows.
            const std::optional<QRect> folder = findTextOnScreen(listing, kContent, QStringLiteral("DCIM"));
            ASSERT_TRUE(folder.has_value());
            const QRect menuArea(folder->left(), folder->top(), 300, 220);
            const auto darkest = [](const QImage& screen, const QRect& where) {
                int least = 765;
                for (int y = where.top(); y <= where.bottom(); ++y) {
                    for (int x = where.left(); x <= where.right(); ++x) {
                        const QRgb pixel = screen.pixel(x, y);
                        least = std::min(least, qRed(pixel) + qGreen(pixel) + qBlue(pixel));
                    }
                }
                return least;
            };
            bool shown = false;
            QImage menu;
            for (int clicks = 0; clicks < 8 && !shown; ++clicks) {
                closeTip();
                clickAt(folder->center(), 3);
                menu = waitForScreen(
                    [&](const QImage& screen) { return screenShowsText(screen, menuArea, QStringLiteral("Paste")); },
                    15000, &shown);
            }
            ASSERT_TRUE(shown) << "no menu on the listing's folder";
            const std::optional<QRect> pasteItem = findTextOnScreen(menu, menuArea, QStringLiteral("Paste"));
            ASSERT_TRUE(pasteItem.has_value()) << "the listing's menu offers no Paste";
            // Black, not the greyed item's ink.
            ASSERT_LT(darkest(menu, *pasteItem), 200) << "the listing's first menu shows Paste greyed";
            ASSERT_TRUE(clickAt(pasteItem->center()));
            const QString landed = internalStorage() + QStringLiteral("/Journey Note.txt");
            EXPECT_TRUE(eventually([&] { return fileBytes(landed) == noteBytes; }, 120000)) << tail(run);
            job.keep(waitForText(kContent, QStringLiteral("Journey Note.txt")));
            clipboard.kill();
            clipboard.waitForFinished(10000);
            job.finish();
        }

        {
            // The same file dragged from Files to the file manager arrives
            // on the computer with the phone's bytes.
            Job job(QStringLiteral("live-files-copy-to-computer"), stallLog());
            const QString received = homePath() + QStringLiteral("/Received");
            ASSERT_TRUE(QDir().mkpath(received));
            FileManagerDropWindow fileManager(received, kFileManagerPlace);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&fileManager));
            const std::optional<QRect> row = textWhenShown(kContent, QStringLiteral("Journey Note.txt"));
            ASSERT_TRUE(row.has_value());
            dragFromTo(row->center(), kFileManagerPlace.center(), [&] { return fileManager.entered(); });
            EXPECT_TRUE(eventually([&] { return !fileManager.copied().isEmpty(); }, 60000)) << tail(run);
            const QString back = received + QStringLiteral("/Journey Note.txt");
            EXPECT_EQ(fileBytes(back), fileBytes(internalStorage() + QStringLiteral("/Journey Note.txt")));
            job.keep(grabScreen());
            job.finish();
        }

        {
            // The note renamed by F2 and the phone's own folder by Rename in
            // its menu, the new names typed over the old: the phone root
            // holds the new names only, the folder with what it held.
            Job job(QStringLiteral("live-files-rename"), stallLog());
            const auto rename = [&](const QString& name, const QString& newName, bool byMenu) {
                const std::optional<QRect> row = textWhenShown(kContent, name);
                ASSERT_TRUE(row.has_value()) << "no row " << name.toStdString();
                closeTip();
                ASSERT_TRUE(clickAt(row->center()));
                if (byMenu) {
                    const QRect menuArea(row->left(), row->top() - 240, 320, 480);
                    bool shown = false;
                    std::optional<QRect> item;
                    for (int clicks = 0; clicks < 4 && !shown; ++clicks) {
                        closeTip();
                        clickAt(row->center(), 3);
                        waitForScreen(
                            [&](const QImage& screen) {
                                item = findTextOnScreen(screen, menuArea, QStringLiteral("Rename"));
                                return item.has_value();
                            },
                            15000, &shown);
                    }
                    ASSERT_TRUE(item.has_value()) << "no Rename in the row's menu";
                    ASSERT_TRUE(clickAt(item->center()));
                } else {
                    ASSERT_TRUE(xdotool({"key", "F2"}));
                }
                ASSERT_TRUE(xdotool({"type", "--delay", "40", newName}));
                waitForText(kContent, newName);
                ASSERT_TRUE(xdotool({"key", "Return"}));
            };
            ASSERT_NO_FATAL_FAILURE(rename(QStringLiteral("Journey Note.txt"), QStringLiteral("Live Note.txt"), false));
            const QString renamed = internalStorage() + QStringLiteral("/Live Note.txt");
            EXPECT_TRUE(eventually([&] { return fileBytes(renamed) == QByteArray("A note carried by the journey\n"); },
                                   60000))
                << tail(run);
            EXPECT_FALSE(QFileInfo::exists(internalStorage() + QStringLiteral("/Journey Note.txt")));
            // The renamed note takes its place in the list's order, below the
            // folder: a row found on the screen before that would be another
            // row once the list has been sorted (a loaded machine draws late).
            bool sorted = false;
            waitForScreen(
                [&](const QImage& screen) {
                    const auto box = findTextOnScreen(screen, kContent, QStringLiteral("Live Box"));
                    const auto note = findTextOnScreen(screen, kContent, QStringLiteral("Live Note.txt"));
                    return box && note && box->top() < note->top();
                },
                60000, &sorted);
            ASSERT_TRUE(sorted) << "the renamed note never took its place in the list";
            ASSERT_NO_FATAL_FAILURE(rename(QStringLiteral("Live Box"), QStringLiteral("Live Renamed Box"), true));
            EXPECT_TRUE(eventually(
                [&] { return QFileInfo(internalStorage() + QStringLiteral("/Live Renamed Box/inside")).isDir(); }, 60000))
                << tail(run);
            EXPECT_FALSE(QFileInfo::exists(internalStorage() + QStringLiteral("/Live Box")));
            job.keep(waitForText(kContent, QStringLiteral("Live Renamed Box")));
            job.finish();
        }

        {
            // A document folder of mixed-case names, chosen in the document
            // settings and kept on the phone by a sync, arrives there under
            // its own path.
            Job job(QStringLiteral("live-document-sync"), stallLog());
            const QString folder = libraryHome() + QStringLiteral("/My Papers");
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile plan(folder + QStringLiteral("/Journey Plan.txt"));
            ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
            plan.write("The plan, kept on the phone\n");
            plan.close();
            clickUntilText(kDocumentsSettingsRow, kContent, QStringLiteral("Documents from this computer"));
            clickOnceUntilText(kAddFolderButton, kDialogArea, QStringLiteral("Directory:"));
            ASSERT_TRUE(xdotool({"type", "--delay", "20", folder}));
            ASSERT_TRUE(xdotool({"key", "Return"}));
            waitForText(kContent, QStringLiteral("My Papers"), 120000);
            // The import runs as a task: the check box waits for it.
            ASSERT_TRUE(run.waitFor("PCMediaMonitorTask restartMonitor", 120000)) << tail(run);
            clickAt(kDocumentsCheckBox);
            const QString onPhone = internalStorage() + QStringLiteral("/My Documents/Documents") + folder
                                    + QStringLiteral("/Journey Plan.txt");
            // The check box shows a tip at the Sync button, which takes the
            // next click: the user clicks Sync until the sync starts, and no
            // more (the Stop button then stands where Sync stood).
            const qsizetype asked = run.outputSize();
            bool begun = false;
            for (int attempt = 0; attempt < 4 && !begun; ++attempt) {
                clickAt(kSyncButton);
                begun = waitForAfter(run, "OBLDeviceSync:AutoSync:Begin", asked, 20000) >= 0;
            }
            EXPECT_TRUE(begun) << "the Sync button starts no sync" << tail(run);
            EXPECT_TRUE(eventually([&] { return QFileInfo::exists(onPhone); }, 300000)) << tail(run);
            // The phone makes the file's name before it writes its bytes.
            const QByteArray planBytes("The plan, kept on the phone\n");
            EXPECT_TRUE(eventually([&] { return fileBytes(onPhone) == planBytes; }, 120000))
                << fileBytes(onPhone).toStdString() << tail(run);
            job.keep(grabScreen());
            job.finish();
        }

        {
            // The Home summary's last sync is the sync just done.
            Job job(QStringLiteral("live-last-sync"), stallLog());
            ASSERT_TRUE(eventually(
                [&] {
                    QSettings settings(demo() + QStringLiteral("/config/Orbilo/Orbilo.conf"), QSettings::IniFormat);
                    for (const QString& key : settings.allKeys()) {
                        if (key.endsWith(QLatin1String("kLastSyncDate")) && settings.value(key).toString().contains(u':'))
                            return true;
                    }
                    return false;
                },
                60000));
            QString stored;
            {
                QSettings settings(demo() + QStringLiteral("/config/Orbilo/Orbilo.conf"), QSettings::IniFormat);
                for (const QString& key : settings.allKeys()) {
                    if (key.endsWith(QLatin1String("kLastSyncDate")) && settings.value(key).toString().contains(u':'))
                        stored = settings.value(key).toString();
                }
            }
            const QString time = stored.section(u' ', 1, 1);
            ASSERT_FALSE(time.isEmpty()) << stored.toStdString();
            clickUntilText(kHomeTab, kOutline, QStringLiteral("Summary"));
            const QImage summary = clickUntilText(kSummaryRow, kLastSyncValue, time);
            EXPECT_FALSE(screenShowsText(summary, kLastSyncValue, QStringLiteral("Never synchronised")));
            job.keep(summary);
            job.finish();
        }

        {
            // A backup, then its restore; the restore-complete box keeps
            // the backup on Return.
            Job job(QStringLiteral("live-restore-keeps-backup"), stallLog());
            const QString backups = demo() + QStringLiteral("/data/Orbilo/OBLBackup");
            clickUntilText(kTransferRow, kContent, QStringLiteral("Back Up Now"));
            const QImage createBox = clickOnceUntilText(kBackUpNow, kBackupBox, QStringLiteral("Create backup"));
            const std::optional<QRect> createOK = findTextOnScreen(createBox, kBackupBox, QStringLiteral("OK"));
            ASSERT_TRUE(createOK.has_value()) << "no OK on the Create backup box";
            clickOnceUntilText(createOK->center(), kDialogArea, QStringLiteral("Backup complete"), 180000);
            ASSERT_TRUE(xdotool({"key", "Return"}));
            const auto backupFolders = [&] {
                return QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            };
            ASSERT_EQ(backupFolders().size(), 1);
            clickOnceUntilText(kRestoreButton, kDialogArea, QStringLiteral("Restore Now"));
            const QImage complete =
                clickOnceUntilText(kDialogOK, kDialogArea, QStringLiteral("Restore complete"), 180000);
            job.keep(complete);
            ASSERT_TRUE(xdotool({"key", "Return"}));
            bool closed = false;
            waitForScreen([](const QImage& image) { return !screenShowsText(image, kDialogArea, "Restore complete"); },
                          60000, &closed);
            EXPECT_TRUE(closed);
            // Kept: the backup is where it was.
            EXPECT_EQ(backupFolders().size(), 1);
            job.finish();
        }

        // From the start to here the main thread never slept.
        EXPECT_EQ(mainThreadSleeps(stallLog(), m_caseStart, monotonicMilliseconds()), QStringList());
        endDemo(run);
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// A backup of the demo phone, which has no wallpaper, as a new user makes
// it: Return on the Create backup box goes ahead, nothing over the window
// stands blank while the backup runs, and the report names no category
// that could not be backed up.
TEST_F(journeyLiveWindow, aBackupOfThePhoneGoesAheadOnReturnAndReportsNothingFailed)
{
    if (skipped())
        GTEST_SKIP() << "runs on an X server with xdotool and xclip (scripts/install-deps)";
    {
        Script run(journeyEnvironment());
        startDemo(run);
        if (HasFatalFailure())
            return;
        Job job(QStringLiteral("live-backup"), stallLog());
        clickUntilText(kTransferRow, kContent, QStringLiteral("Back Up Now"));
        clickOnceUntilText(kBackUpNow, kBackupBox, QStringLiteral("Create backup"));
        if (HasFailure())
            return;
        ASSERT_TRUE(xdotool({"key", "Return"}));
        // Every screen until the report: a dialog stands at the screen's
        // centre, and one drawn holds more than one colour there (the page
        // under the centre holds the backup settings' lines), but for the
        // report's empty lines.
        QList<QImage> blank;
        QImage during;
        bool reported = false;
        QImage screen;
        const QDeadlineTimer guard(180000); // against a hang only
        for (int grab = 0; !reported && !guard.hasExpired(); ++grab) {
            screen = grabScreen();
            if (oneFlatColour(screen, kScreenCentre)) {
                reported = screenShowsText(screen, kDialogArea, QStringLiteral("Backup complete"));
                if (!reported)
                    blank.append(screen);
            }
            else if (during.isNull() && screenShowsText(screen, kDeviceBar, QStringLiteral("Backing up")))
                during = screen;
            // Reading the screen's text is slow: the grabs between are what
            // catch a frame shown for a moment.
            if (!reported && grab % 8 == 7)
                reported = screenShowsText(screen, kDialogArea, QStringLiteral("Backup complete"));
            QTest::qWait(20);
        }
        ASSERT_TRUE(reported) << "no \"Backup complete\" after Return on the Create backup box" << tail(run);
        // The screen kept is the running backup's; a backup over between two
        // grabs leaves its report.
        job.keep(!blank.isEmpty() ? blank.first() : !during.isNull() ? during : screen);
        EXPECT_EQ(blank.size(), 0) << "a blank frame stood over the window during the backup";
        EXPECT_FALSE(screenShowsText(screen, kDialogArea, QStringLiteral("Could not be backed up")));
        EXPECT_TRUE(screenShowsText(screen, kDialogArea, QStringLiteral("Contacts")));
        EXPECT_EQ(QDir(demo() + QStringLiteral("/data/Orbilo/OBLBackup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                  1);
        ASSERT_TRUE(xdotool({"key", "Return"}));
        bool closed = false;
        waitForScreen([](const QImage& image) { return !screenShowsText(image, kDialogArea, "Backup complete"); },
                      60000, &closed);
        EXPECT_TRUE(closed);
        job.finish();
        endDemo(run);
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The phone's songs as its media store holds them, a playlist made on the
// phone from a library song, a library song dropped on the phone's row, and
// the phone's cable pulled and plugged, before and after a Disconnect.
TEST_F(journeyLiveWindow, thePhonesSongsPlaylistsDropsAndCableWorkOnTheDemoPhone)
{
    if (skipped())
        GTEST_SKIP() << "runs on an X server with xdotool and xclip (scripts/install-deps)";
    {
        Script run(journeyEnvironment());
        startDemo(run);
        if (HasFatalFailure())
            return;

        {
            // Title, album, artist and duration of each phone song, as the
            // phone's media store has them.
            Job job(QStringLiteral("live-phone-songs"), stallLog());
            const QList<QStringList> songs =
                query(mediaStore(), "SELECT title, album, artist, duration FROM audio ORDER BY title");
            ASSERT_EQ(songs.size(), 3);
            clickUntilText(kMusicTab, kOutline, QStringLiteral("This computer"));
            QImage table = clickUntilText(kMusicPhoneRow, kContent, songs.first().at(0));
            for (const QStringList& song : songs) {
                const std::optional<QRect> title = findTextOnScreen(table, kContent, song.at(0));
                ASSERT_TRUE(title.has_value()) << song.at(0).toStdString();
                const QRect band(kContent.left(), title->top() - 4, kContent.width(), title->height() + 8);
                const qint64 seconds = (song.at(3).toLongLong() + 500) / 1000;
                const QString duration = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
                for (const QString& column : {song.at(1), song.at(2), duration})
                    EXPECT_TRUE(screenShowsText(table, band, column)) << song.at(0).toStdString() << ": " << column.toStdString();
            }
            job.keep(table);
            job.finish();
        }

        {
            // Copy to Phone, New Playlist: the playlist file and the media
            // store's playlist with the song, on the phone.
            Job job(QStringLiteral("live-new-phone-playlist"), stallLog());
            clickUntilText(kMusicLibraryRow, kContent, QStringLiteral("Artists (1)"));
            const QImage groups = clickUntilText(kGroupButton, kGroupMenu, QStringLiteral("Genres"));
            const std::optional<QRect> songsItem = findTextOnScreen(groups, kGroupMenu, QStringLiteral("Songs"));
            ASSERT_TRUE(songsItem.has_value());
            clickOnceUntilText(songsItem->center(), kContent, QStringLiteral("Quiet Orbit"));
            const std::optional<QRect> song = textWhenShown(kContent, QStringLiteral("Quiet Orbit"));
            ASSERT_TRUE(song.has_value());
            clickAt(song->center());
            clickAt(song->center(), 3);
            const QImage menu = waitForText(kContent, QStringLiteral("Copy to Phone"));
            const std::optional<QRect> copyItem = findTextOnScreen(menu, kContent, QStringLiteral("Copy to Phone"));
            ASSERT_TRUE(copyItem.has_value());
            ASSERT_TRUE(xdotool({"mousemove", QString::number(copyItem->center().x()), QString::number(copyItem->center().y())}));
            const QImage submenu = waitForText(kContent, QStringLiteral("New Playlist"));
            const std::optional<QRect> newItem = findTextOnScreen(submenu, kContent, QStringLiteral("New Playlist"));
            ASSERT_TRUE(newItem.has_value());
            ASSERT_TRUE(xdotool({"mousemove", QString::number(newItem->left() - 10), QString::number(newItem->center().y())}));
            clickAt(newItem->center());
            waitForText(kDialogArea, QStringLiteral("New playlist"));
            ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
            ASSERT_TRUE(xdotool({"type", "--delay", "30", "Tour list"}));
            ASSERT_TRUE(xdotool({"key", "Return"}));
            const QString playlists = internalStorage() + QStringLiteral("/_pavex_sync/__playlists");
            const auto playlistFile = [&] {
                for (const QString& name : QDir(playlists).entryList({QStringLiteral("*.u3n")}, QDir::Files)) {
                    const QByteArray text = fileBytes(playlists + u'/' + name);
                    if (text.contains("title=Tour list") && text.contains("02 Quiet Orbit.mp3"))
                        return true;
                }
                return false;
            };
            EXPECT_TRUE(eventually(playlistFile, 120000)) << tail(run);
            const auto members = [&] {
                return query(mediaStore(), "SELECT p.name, a._data FROM audio_playlists p "
                                           "JOIN audio_playlists_map m ON m.playlist_id = p._id "
                                           "JOIN audio a ON a._id = m.audio_id");
            };
            EXPECT_TRUE(eventually(
                [&] {
                    const QList<QStringList> rows = members();
                    return rows.size() == 1 && rows.first().at(0) == QLatin1String("Tour list")
                           && rows.first().at(1).endsWith(QLatin1String("02 Quiet Orbit.mp3"));
                },
                60000));
            job.keep(waitForText(kCopyBoxText, QStringLiteral("Tour list")));
            ASSERT_TRUE(xdotool({"key", "Return"}));
            bool closed = false;
            waitForScreen([](const QImage& image) { return !screenShowsText(image, kCopyBoxText, "Tour list"); }, 60000,
                          &closed);
            EXPECT_TRUE(closed);
            job.finish();
        }

        {
            // A library song dropped on the phone's row goes to the phone.
            Job job(QStringLiteral("live-drop-on-phone-row"), stallLog());
            const std::optional<QRect> song = textWhenShown(kContent, QStringLiteral("Salt and Cedar"));
            ASSERT_TRUE(song.has_value());
            // Released once the phone's row shows that it takes the drop.
            const QRect phoneRow(kMusicPhoneRow.x() - 60, kMusicPhoneRow.y() - 10, 200, 20);
            const QImage before = grabScreen().copy(phoneRow);
            dragFromTo(song->center(), kMusicPhoneRow, [&] { return grabScreen().copy(phoneRow) != before; });
            const auto landed = [&] {
                QDirIterator walk(internalStorage(), {QStringLiteral("03 Salt and Cedar.mp3")}, QDir::Files,
                                  QDirIterator::Subdirectories);
                return walk.hasNext() ? walk.next() : QString();
            };
            // The song is there once its bytes are: the phone's file service
            // may show the name while the last of the upload is still on its way.
            const QByteArray song3 =
                fileBytes(libraryHome() + QStringLiteral("/Music/Orbilo Demo Library/03 Salt and Cedar.mp3"));
            EXPECT_TRUE(eventually([&] { return !landed().isEmpty() && fileBytes(landed()) == song3; }, 120000))
                << tail(run);
            EXPECT_EQ(fileBytes(landed()), song3);
            job.keep(waitForText(kCopyBoxText, QStringLiteral("Zelto Z5")));
            ASSERT_TRUE(xdotool({"key", "Return"}));
            job.finish();
        }

        {
            // The device bar follows the cable, also after a Disconnect.
            Job job(QStringLiteral("live-unplug-replug-disconnect"), stallLog());
            const auto barShows = [&](const char* text, const char* notShown) {
                bool shown = false;
                const QImage image = waitForScreen(
                    [&](const QImage& screen) {
                        return screenShowsText(screen, kDeviceBar, QString::fromLatin1(text))
                               && (!notShown || !screenShowsText(screen, kDeviceBar, QString::fromLatin1(notShown)));
                    },
                    120000, &shown);
                EXPECT_TRUE(shown) << "the device bar does not read \"" << text << "\"";
                return image;
            };
            ASSERT_TRUE(run.writeLine("unplug"));
            barShows("No phone connected", nullptr);
            ASSERT_TRUE(run.writeLine("plug"));
            barShows("Phone connected", "No phone");
            clickUntilText(kSettingsButton, QRect(1060, 140, 215, 120), QStringLiteral("Disconnect"));
            clickAt(kDisconnectItem);
            barShows("No phone connected", nullptr);
            ASSERT_TRUE(run.writeLine("unplug"));
            // Out of the USB bus before it goes in again.
            ASSERT_TRUE(run.waitUntil([](const QByteArray& output) { return output.count("usb-plug: unplugged") == 2; },
                                      60000))
                << run.tail();
            ASSERT_TRUE(run.writeLine("plug"));
            job.keep(barShows("Phone connected", "No phone"));
            job.finish();
        }

        // From the start to here the main thread never slept.
        EXPECT_EQ(mainThreadSleeps(stallLog(), m_caseStart, monotonicMilliseconds()), QStringList());
        endDemo(run);
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

} // namespace livewindowjourney
