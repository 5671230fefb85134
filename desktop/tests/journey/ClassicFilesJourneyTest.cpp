// The older window's Files tab as a new user works it, through
// scripts/run --classic in a home of the test's own: on the demo phone
// (which keeps its volumes, its files going through the phone service) a
// computer file pasted into the phone's storage lands in the phone root, a
// photo browsed to and copied comes back to the computer through the
// clipboard, a file and a folder renamed in the list carry their new names
// on the phone, and a folder made, named and deleted comes and goes on the
// phone; on an emulated MTP phone (--mtp) a file copied is read from the
// clipboard as a file manager reads it, a file dragged out is read by a
// drop window after the drop, and a file and a folder are renamed. Synthetic input by xdotool, each result
// read where it lands, one screenshot per job, each case's wall time and
// each job's longest main-thread stall printed.
#include "JourneySupport.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace journey;

namespace {

// Places in the older window at (90, 40), as a user finds them.
const QPoint kFilesTab(kWindow.left() + 463, kWindow.top() + 72);
// The switch row above the list, and the list's names, below its header.
const QRect kSwitchRow(kWindow.left(), kWindow.top() + 155, 620, 45);
const QRect kNames(kWindow.left(), kWindow.top() + 238, 360, 420);
// The page below the switch row, where a reason would cover the list.
const QRect kPage(kWindow.left(), kWindow.top() + 200, kWindow.width(), 400);
// A place in the list below its rows.
const QPoint kBelowRows(kWindow.left() + 600, kWindow.bottom() - 60);
// The box over the page (delete's confirmation).
const QRect kBoxArea(kWindow.left() + 250, kWindow.top() + 200, 600, 360);
// The new-phone page's content, where its Save is.
// Right of the window: the file manager's window, where drags out go.
const QRect kFileManagerPlace(1195, 300, 80, 200);

// Pixels in the lit switch's colour.
int litPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (kTitleBlue & 0xffffff);
    return count;
}

class ClassicFilesJourney : public JourneyFixture
{
protected:
    static bool skipped() { return !onXServer(true); }
    QString mtpInternalStorage() const { return demo() + QStringLiteral("/mtp-phone/Internal storage"); }

    // The older window up on the phone: seeded, the phone mounted, Save
    // pressed on the new phone's page as a new user does.
    void startClassic(Script& run, const QStringList& options, const char* socket)
    {
        ASSERT_TRUE(run.start(QStringList{"--no-build", "--classic", "--socket", socketName(socket)} + options));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow awakeFromNib", 120000)) << run.tail();
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 180000)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow:enterNewDeviceSetting", 180000)) << run.tail();
        ASSERT_NO_FATAL_FAILURE(saveOnTheNewPhonePage(run));
    }
    // The Files tab, clicked until the browser lists the phone storage's
    // root (the tab lets the user in once the phone's files are ready).
    QImage openFiles(const QString& shownName)
    {
        bool shown = false;
        QImage screen;
        const QDeadlineTimer guard(180000); // against a hang only
        while (!shown && !guard.hasExpired()) {
            clickAt(kFilesTab);
            screen = waitForScreen([&](const QImage& image) { return screenShowsText(image, kNames, shownName); },
                                   3000, &shown);
        }
        EXPECT_TRUE(shown) << "the Files tab lists no \"" << shownName.toStdString() << "\"";
        return screen;
    }
    QImage waitForName(const QString& name, bool present = true, int milliseconds = 60000)
    {
        bool shown = false;
        const QImage image = waitForScreen(
            [&](const QImage& screen) { return screenShowsText(screen, kNames, name) == present; }, milliseconds,
            &shown);
        EXPECT_TRUE(shown) << "\"" << name.toStdString() << (present ? "\" not listed" : "\" still listed");
        return image;
    }
    std::optional<QRect> rowOf(const QString& name) { return findTextOnScreen(grabScreen(), kNames, name); }
    void openFolder(const QString& name, const QString& inside)
    {
        const std::optional<QRect> row = rowOf(name);
        ASSERT_TRUE(row.has_value()) << "no row " << name.toStdString();
        ASSERT_TRUE(xdotool({"mousemove", QString::number(row->center().x()), QString::number(row->center().y()),
                             "click", "--repeat", "2", "--delay", "80", "1"}));
        waitForName(inside);
    }
    // The browser's controls right of the switch row: 0 Back, 1 add
    // folder. The row's last switch (Settings) is as wide as its title
    // and 20 points more, at least 100; Back comes 40 points after it and
    // the add-folder button 20 after Back, each 24 wide.
    std::optional<QPoint> toolbarControl(int which)
    {
        const std::optional<QRect> title = findTextOnScreen(grabScreen(), kSwitchRow, QStringLiteral("Settings"));
        if (!title)
            return std::nullopt;
        // The found text's box has a pixel of margin either side.
        const int switchRight = title->left() + 1 + std::max(100, title->width() - 2 + 20);
        const int backCentre = switchRight + 40 + 12;
        return QPoint(backCentre + which * (24 + 20), title->center().y());
    }
    void selectRow(const QString& name)
    {
        const std::optional<QRect> row = rowOf(name);
        ASSERT_TRUE(row.has_value()) << "no row " << name.toStdString();
        ASSERT_TRUE(clickAt(row->center()));
    }
    // Renames the row on the phone as a user does: F2 on the selected row,
    // or Rename in its right-click menu; the new name typed over the old,
    // which the editor shows selected, and Return.
    void renameRow(const QString& name, const QString& newName, bool byMenu)
    {
        const std::optional<QRect> row = rowOf(name);
        ASSERT_TRUE(row.has_value()) << "no row " << name.toStdString();
        ASSERT_TRUE(clickAt(row->center()));
        if (byMenu) {
            ASSERT_TRUE(xdotool({"mousemove", QString::number(row->center().x()), QString::number(row->center().y()),
                                 "click", "3"}));
            const QRect menuArea(row->center() - QPoint(20, 240), QSize(300, 480));
            bool shown = false;
            std::optional<QRect> item;
            waitForScreen(
                [&](const QImage& image) {
                    item = findTextOnScreen(image, menuArea, QStringLiteral("Rename"));
                    return item.has_value();
                },
                60000, &shown);
            ASSERT_TRUE(item.has_value()) << "no Rename in the row's menu";
            ASSERT_TRUE(clickAt(item->center()));
        } else {
            ASSERT_TRUE(xdotool({"key", "F2"}));
        }
        // The editor is open once what is typed shows in the list.
        ASSERT_TRUE(xdotool({"type", "--delay", "40", newName}));
        waitForName(newName);
        ASSERT_TRUE(xdotool({"key", "Return"}));
    }
    // What the clipboard offers as the type, read as a file manager reads it.
    static QByteArray clipboardAs(const char* type)
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", type, "-o"});
        if (!xclip.waitForFinished(30000) || xclip.exitCode() != 0)
            return {};
        return xclip.readAllStandardOutput();
    }
    // The files the clipboard names (text/uri-list), once it names some.
    static QStringList clipboardFiles(int milliseconds = 60000)
    {
        QStringList files;
        eventually(
            [&] {
                files.clear();
                for (const QByteArray& line : clipboardAs("text/uri-list").split('\n')) {
                    const QUrl url = QUrl::fromEncoded(line.trimmed());
                    if (url.isLocalFile())
                        files.append(url.toLocalFile());
                }
                return !files.isEmpty();
            },
            milliseconds);
        return files;
    }
    // A drag as a user's hand makes it: a press, moves a little apart (the
    // pointer's pace, not a wait for the program), the release once over()
    // says the target has the drag; events served all along, since the
    // target is a window of this program.
    static void dragFromTo(const QPoint& from, const QPoint& to, const std::function<bool()>& over)
    {
        xdotoolServing({"mousemove", QString::number(from.x()), QString::number(from.y())});
        xdotoolServing({"mousedown", "1"});
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            xdotoolServing({"mousemove", QString::number(at.x()), QString::number(at.y() + (step < 8 ? 8 : 0))});
            QTest::qWait(100);
        }
        xdotoolServing({"mousemove", QString::number(to.x()), QString::number(to.y())});
        eventually(over, 30000);
        xdotoolServing({"mouseup", "1"});
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Ends the demo as Ctrl-C does; nothing of it stays.
    void endDemo(Script& run)
    {
        run.interrupt();
        EXPECT_EQ(run.waitForExit(120000), 0) << run.tail();
    }
};

// The demo phone keeps its volumes: the Files tab lists its storage
// through the phone service. A file of the computer pasted there lands in
// the phone root; a photo of the phone's camera folder, browsed to and
// copied, comes back to the computer with the phone's bytes; Back returns
// to the root; a new folder named on the spot is made on the phone and a
// delete confirmed in its box takes it away.
TEST_F(ClassicFilesJourney, theDemoPhonesFilesGoBothWaysAndAFolderComesAndGoes)
{
    if (skipped())
        GTEST_SKIP() << "runs on an X server with xdotool and xclip (scripts/install-deps)";
    {
        Script run(journeyEnvironment());
        startClassic(run, {}, "jcfiles");
        if (HasFatalFailure())
            return;
        // A folder of the phone's own, for the rename below.
        ASSERT_TRUE(QDir().mkpath(internalStorage() + QStringLiteral("/Journey Box/inside")));
        const QImage listed = openFiles(QStringLiteral("DCIM"));
        // The storage shown has its switch lit, in the browser's colour.
        EXPECT_GT(litPixels(listed, kSwitchRow), 20) << "Phone Storage is not marked as shown";

        {
            // The file manager copied a file; Paste in the list sends it.
            Job job(QStringLiteral("classic-files-copy-to-phone"), stallLog());
            const QString note = homePath() + QStringLiteral("/Desktop/Journey Note.txt");
            const QByteArray noteBytes = "A note the older window carried\n";
            writeFile(note, noteBytes);
            QProcess clipboard;
            clipboard.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i"});
            ASSERT_TRUE(clipboard.waitForStarted(10000));
            clipboard.write(QUrl::fromLocalFile(note).toEncoded() + "\r\n");
            clipboard.closeWriteChannel();
            // Pasted once the file manager's copy is on the clipboard.
            ASSERT_TRUE(eventually([&] { return clipboardFiles(1000) == QStringList{note}; }, 60000));
            ASSERT_TRUE(clickAt(kBelowRows));
            ASSERT_TRUE(xdotool({"key", "ctrl+v"}));
            const QString landed = internalStorage() + QStringLiteral("/Journey Note.txt");
            EXPECT_TRUE(eventually([&] { return fileBytes(landed) == noteBytes; }, 120000)) << run.tail();
            job.keep(waitForName(QStringLiteral("Journey Note.txt")));
            clipboard.kill();
            clipboard.waitForFinished(10000);
            job.finish();
        }

        {
            // The note pasted above renamed by F2, the phone's own folder by
            // its menu's Rename: the phone root holds the new names only,
            // the folder with what it held.
            Job job(QStringLiteral("classic-files-rename"), stallLog());
            ASSERT_NO_FATAL_FAILURE(
                renameRow(QStringLiteral("Journey Note.txt"), QStringLiteral("Renamed Note.txt"), false));
            const QString renamed = internalStorage() + QStringLiteral("/Renamed Note.txt");
            EXPECT_TRUE(eventually([&] { return QFileInfo::exists(renamed); }, 60000)) << run.tail();
            EXPECT_EQ(fileBytes(renamed), QByteArray("A note the older window carried\n"));
            EXPECT_FALSE(QFileInfo::exists(internalStorage() + QStringLiteral("/Journey Note.txt")));
            waitForName(QStringLiteral("Journey Note.txt"), false);
            ASSERT_NO_FATAL_FAILURE(renameRow(QStringLiteral("Journey Box"), QStringLiteral("Renamed Box"), true));
            const QString box = internalStorage() + QStringLiteral("/Renamed Box");
            EXPECT_TRUE(eventually([&] { return QFileInfo(box + QStringLiteral("/inside")).isDir(); }, 60000))
                << run.tail();
            EXPECT_FALSE(QFileInfo::exists(internalStorage() + QStringLiteral("/Journey Box")));
            job.keep(waitForName(QStringLiteral("Journey Box"), false));
            job.finish();
        }

        {
            // Into DCIM, then Camera; the first photo copied is read from
            // the clipboard and copied to the computer as a file manager
            // pastes it. Back twice shows the root again.
            Job job(QStringLiteral("classic-files-copy-to-computer"), stallLog());
            QStringList photos = QDir(internalStorage() + QStringLiteral("/DCIM/Camera"))
                                     .entryList({QStringLiteral("*.jpg")}, QDir::Files);
            ASSERT_FALSE(photos.isEmpty());
            QCollator byName;
            byName.setCaseSensitivity(Qt::CaseInsensitive);
            std::sort(photos.begin(), photos.end(), byName);
            openFolder(QStringLiteral("DCIM"), QStringLiteral("Camera"));
            openFolder(QStringLiteral("Camera"), photos.first());
            selectRow(photos.first());
            ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
            const QStringList offered = clipboardFiles();
            ASSERT_EQ(offered.size(), 1) << run.tail();
            EXPECT_EQ(QFileInfo(offered.first()).fileName(), photos.first());
            EXPECT_TRUE(clipboardAs("x-special/gnome-copied-files").startsWith("copy\n"));
            const QString received = homePath() + QStringLiteral("/Received/") + photos.first();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(received).path()));
            ASSERT_TRUE(QFile::copy(offered.first(), received)) << offered.first().toStdString();
            const QByteArray onPhone = fileBytes(internalStorage() + QStringLiteral("/DCIM/Camera/") + photos.first());
            EXPECT_FALSE(onPhone.isEmpty());
            EXPECT_EQ(fileBytes(received), onPhone);
            job.keep(grabScreen());
            for (const QString& shown : {QStringLiteral("Camera"), QStringLiteral("DCIM")}) {
                const std::optional<QPoint> back = toolbarControl(0);
                ASSERT_TRUE(back.has_value());
                ASSERT_TRUE(clickAt(*back));
                waitForName(shown);
            }
            job.finish();
        }

        {
            // New Folder: a row being named; the name typed and Return
            // make the folder on the phone. Delete, confirmed, removes it.
            Job job(QStringLiteral("classic-files-folder-made-and-deleted"), stallLog());
            const std::optional<QPoint> addFolder = toolbarControl(1);
            ASSERT_TRUE(addFolder.has_value());
            ASSERT_TRUE(clickAt(*addFolder));
            // The folder is made at once under the new-folder name, whose
            // text is selected for typing over.
            EXPECT_TRUE(eventually([&] { return QFileInfo(internalStorage() + QStringLiteral("/untitled folder")).isDir(); },
                                   60000))
                << run.tail();
            ASSERT_TRUE(xdotool({"type", "--delay", "40", "Journey Folder"}));
            ASSERT_TRUE(xdotool({"key", "Return"}));
            const QString folder = internalStorage() + QStringLiteral("/Journey Folder");
            EXPECT_TRUE(eventually([&] { return QFileInfo(folder).isDir(); }, 60000)) << run.tail();
            waitForName(QStringLiteral("Journey Folder"));
            selectRow(QStringLiteral("Journey Folder"));
            ASSERT_TRUE(xdotool({"key", "Delete"}));
            bool shown = false;
            std::optional<QRect> ok;
            const QImage box = waitForScreen(
                [&](const QImage& image) {
                    ok = findTextOnScreen(image, kBoxArea, QStringLiteral("OK"));
                    return ok.has_value() && screenShowsText(image, kBoxArea, QStringLiteral("Cancel"));
                },
                60000, &shown);
            ASSERT_TRUE(shown) << "no confirmation box";
            ASSERT_TRUE(clickAt(ok->center()));
            EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(folder); }, 60000)) << run.tail();
            waitForName(QStringLiteral("Journey Folder"), false);
            job.keep(box);
            job.finish();
        }

        {
            // The demo phone's memory card has a switch of its own: its root
            // lists instead of the phone storage's, with no reason shown in
            // place of a list; Phone Storage shows the phone storage again.
            Job job(QStringLiteral("classic-files-memory-card"), stallLog());
            const std::optional<QRect> card = findTextOnScreen(grabScreen(), kSwitchRow, QStringLiteral("SD Card"));
            ASSERT_TRUE(card.has_value()) << "no memory card switch";
            ASSERT_TRUE(clickAt(card->center()));
            const QImage shown = waitForName(QStringLiteral("DCIM"), false);
            EXPECT_GT(litPixels(shown.copy(*card), shown.copy(*card).rect()), 20) << "SD Card is not marked as shown";
            for (const char* reason : {"The phone", "This folder"})
                EXPECT_FALSE(screenShowsText(shown, kPage, QString::fromLatin1(reason))) << reason;
            job.keep(shown);
            const std::optional<QRect> phone = findTextOnScreen(grabScreen(), kSwitchRow, QStringLiteral("Phone Storage"));
            ASSERT_TRUE(phone.has_value());
            ASSERT_TRUE(clickAt(phone->center()));
            waitForName(QStringLiteral("DCIM"));
            job.finish();
        }

        endDemo(run);
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// An MTP phone (--classic --mtp): a file of its Download folder copied in
// the Files tab is on the clipboard as a file manager reads it, with the
// phone's bytes; dragged out to a window that reads the dropped file only
// after the drop, it is still there to read.
TEST_F(ClassicFilesJourney, anMtpPhonesFileReachesAFileManagerByCopyAndByDrag)
{
    if (skipped())
        GTEST_SKIP() << "runs on an X server with xdotool and xclip (scripts/install-deps)";
    {
        Script run(journeyEnvironment());
        startClassic(run, {"--mtp"}, "jcmtp");
        if (HasFatalFailure())
            return;
        openFiles(QStringLiteral("Download"));
        openFolder(QStringLiteral("Download"), QStringLiteral("readme.txt"));
        const QByteArray onPhone = fileBytes(mtpInternalStorage() + QStringLiteral("/Download/readme.txt"));
        ASSERT_FALSE(onPhone.isEmpty());

        {
            Job job(QStringLiteral("classic-mtp-copy-to-clipboard"), stallLog());
            selectRow(QStringLiteral("readme.txt"));
            ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
            const QStringList offered = clipboardFiles();
            ASSERT_EQ(offered.size(), 1) << run.tail();
            EXPECT_EQ(QFileInfo(offered.first()).fileName(), QStringLiteral("readme.txt"));
            EXPECT_EQ(fileBytes(offered.first()), onPhone);
            const QByteArray gnome = clipboardAs("x-special/gnome-copied-files");
            EXPECT_TRUE(gnome.startsWith("copy\n")) << gnome.toStdString();
            EXPECT_TRUE(gnome.contains(QUrl::fromLocalFile(offered.first()).toEncoded()));
            job.keep(grabScreen());
            job.finish();
        }

        {
            Job job(QStringLiteral("classic-mtp-drag-out"), stallLog());
            LateReadingDropWindow fileManager(homePath() + QStringLiteral("/Received"), kFileManagerPlace);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&fileManager));
            const std::optional<QRect> row = rowOf(QStringLiteral("readme.txt"));
            ASSERT_TRUE(row.has_value());
            dragFromTo(row->center(), kFileManagerPlace.center(), [&] { return fileManager.entered(); });
            EXPECT_TRUE(eventually([&] { return !fileManager.dropped().isEmpty(); }, 60000)) << run.tail();
            job.keep(grabScreen());
            // Read once the drag is over, as a file manager that copies in
            // the background does.
            const QStringList copied = fileManager.readDropped();
            ASSERT_EQ(copied.size(), 1);
            EXPECT_EQ(QFileInfo(copied.first()).fileName(), QStringLiteral("readme.txt"));
            EXPECT_EQ(fileBytes(copied.first()), onPhone);
            job.finish();
        }

        {
            // Over MTP too: the file renamed by F2, then, back at the top,
            // its folder by the menu. The emulated phone keeps its changes
            // in memory, so the phone is asked again: the renamed folder,
            // opened, lists the renamed file, and the file copied from
            // there comes with the phone's bytes.
            Job job(QStringLiteral("classic-mtp-rename"), stallLog());
            ASSERT_NO_FATAL_FAILURE(renameRow(QStringLiteral("readme.txt"), QStringLiteral("read me later.txt"), false));
            waitForName(QStringLiteral("readme.txt"), false);
            const std::optional<QPoint> back = toolbarControl(0);
            ASSERT_TRUE(back.has_value());
            ASSERT_TRUE(clickAt(*back));
            waitForName(QStringLiteral("Download"));
            ASSERT_NO_FATAL_FAILURE(renameRow(QStringLiteral("Download"), QStringLiteral("Downloaded"), true));
            openFolder(QStringLiteral("Downloaded"), QStringLiteral("read me later.txt"));
            waitForName(QStringLiteral("readme.txt"), false);
            selectRow(QStringLiteral("read me later.txt"));
            ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
            // The clipboard still names the copy of the first job until the
            // new one is staged.
            QStringList offered;
            EXPECT_TRUE(eventually(
                [&] {
                    offered = clipboardFiles(1000);
                    return offered.size() == 1 && QFileInfo(offered.first()).fileName() == QLatin1String("read me later.txt");
                },
                60000))
                << offered.join(u' ').toStdString() << run.tail();
            ASSERT_EQ(offered.size(), 1);
            EXPECT_EQ(fileBytes(offered.first()), onPhone);
            job.keep(grabScreen());
            job.finish();
        }

        endDemo(run);
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

} // namespace
