// The phone's music and pictures in the live window as a user finds them on
// the demo phone of scripts/run, read where they land: songs sent to the
// phone listed on its pages after the cable is pulled and plugged, a sync's
// photo import in the library's folder and rows, and the phone mark that
// takes a song off the phone once the user agrees. Each run prints the time
// from the window to the phone's mount.
#include "JourneySupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

// A namespace of its own: the journeys share one unity source.
namespace livephonemusicjourney {

using namespace journey;

// Places in the 1100 x 720 window at (90, 40), as a user finds them.
const QPoint kMusicTab(316, 112);
const QPoint kGroupButton(450, 175);
const QPoint kMusicPhoneRow(160, 277);
const QPoint kMusicLibraryRow(190, 220);
const QRect kOutline(kWindow.left(), 150, 274, 420);
const QRect kGroupMenu(365, 180, 200, 130);
const QRect kCopyBoxText(475, 340, 330, 120);
const QRect kContent(kWindow.left() + 275, kWindow.top() + 105, kWindow.width() - 276, 530);
const QRect kDialogArea(320, 150, 640, 500);
// Inside the small question box, as kCopyBoxText.
const QRect kQuestionBox(475, 332, 328, 136);

class journeyLivePhoneMusic : public JourneyFixture
{
protected:
    static std::string tail(Script& run)
    {
        run.drain();
        return run.tail();
    }
    QString libraryHome() const { return homePath() + QStringLiteral("/Orbilo Demo"); }
    QString mediaStore() const { return phoneRoot() + QStringLiteral("/data/databases/media/external.db"); }

    // The demo up, the window drawn and the phone mounted; prints the time
    // from the window's first frame to the mount (the program's own log
    // line), as a user waits for it.
    void startDemo(Script& run)
    {
        ASSERT_TRUE(run.start({"--no-build", "--socket", socketName("phonemusic")}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << tail(run);
        qint64 windowAt = -1;
        qint64 mountedAt = -1;
        const QDeadlineTimer guard(300000); // against a hang only
        while ((windowAt < 0 || mountedAt < 0) && !guard.hasExpired()) {
            if (mountedAt < 0 && run.waitFor("deviceMounted name[Zelto Z5]", 0))
                mountedAt = monotonicMilliseconds();
            if (windowAt < 0 && screenShowsText(grabScreen(), kWindow, QStringLiteral("Music")))
                windowAt = monotonicMilliseconds();
            QTest::qWait(50);
        }
        ASSERT_GE(mountedAt, 0) << tail(run);
        ASSERT_GE(windowAt, 0) << tail(run);
        std::printf("journey window to mounted: %.1f s\n", double(mountedAt - windowAt) / 1000.0);
        std::fflush(stdout);
        bool shown = false;
        const QImage screen = waitForScreen(
            [&](const QImage& image) { return screenShowsText(image, kDeviceBar, "Phone connected"); }, 120000, &shown);
        if (!shown)
            Job(QStringLiteral("phone-music-start-failed"), stallLog()).keep(screen);
        ASSERT_TRUE(shown) << tail(run);
        closeFirstRunTip();
    }
    QImage clickUntilText(const QPoint& point, const QRect& area, const QString& text, int milliseconds = 120000)
    {
        bool shown = false;
        QImage image;
        const QDeadlineTimer guard(milliseconds); // against a hang only
        do {
            closeFirstRunTip();
            clickAt(point);
            image = waitForScreen([&](const QImage& screen) { return screenShowsText(screen, area, text); },
                                  int(std::min<qint64>(guard.remainingTime(), 15000)), &shown);
        } while (!shown && !guard.hasExpired());
        EXPECT_TRUE(shown) << "no \"" << text.toStdString() << "\" after clicks at " << point.x() << "," << point.y();
        return image;
    }
    QImage waitForText(const QRect& area, const QString& text, int milliseconds = 60000)
    {
        bool shown = false;
        const QImage image =
            waitForScreen([&](const QImage& screen) { return screenShowsText(screen, area, text); }, milliseconds, &shown);
        EXPECT_TRUE(shown) << "no \"" << text.toStdString() << "\" on the screen";
        return image;
    }
    // Rows of an SQLite file, read without writing.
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
    // The library's songs page, listed as songs.
    void showLibrarySongs()
    {
        clickUntilText(kMusicTab, kOutline, QStringLiteral("This computer"));
        // The page keeps the grouping chosen last: the songs may show at once.
        bool shown = false;
        QImage page;
        const QDeadlineTimer guard(120000); // against a hang only
        do {
            closeFirstRunTip();
            clickAt(kMusicLibraryRow);
            page = waitForScreen(
                [&](const QImage& screen) {
                    return screenShowsText(screen, kContent, QStringLiteral("Artists (1)"))
                           || screenShowsText(screen, kContent, QStringLiteral("Paper Lanterns"));
                },
                15000, &shown);
        } while (!shown && !guard.hasExpired());
        ASSERT_TRUE(shown) << "the library's music page does not show";
        if (screenShowsText(page, kContent, QStringLiteral("Paper Lanterns")))
            return;
        const QImage groups = clickUntilText(kGroupButton, kGroupMenu, QStringLiteral("Genres"));
        const std::optional<QRect> songsItem = findTextOnScreen(groups, kGroupMenu, QStringLiteral("Songs"));
        ASSERT_TRUE(songsItem.has_value());
        closeFirstRunTip();
        clickAt(songsItem->center());
        waitForText(kContent, QStringLiteral("Quiet Orbit"));
    }
    // Copy to Phone, New Playlist… on the songs from the first title to the
    // last (a click, then a shift-click): the box that tells the copy.
    void copyToANewPhonePlaylist(Script& run, const QString& first, const QString& last, const QString& playlist)
    {
        const QImage songs = grabScreen();
        const std::optional<QRect> from = findTextOnScreen(songs, kContent, first);
        const std::optional<QRect> to = findTextOnScreen(songs, kContent, last);
        ASSERT_TRUE(from.has_value()) << first.toStdString();
        ASSERT_TRUE(to.has_value()) << last.toStdString();
        clickAt(from->center());
        if (to != from) {
            ASSERT_TRUE(xdotool({"keydown", "shift"}));
            clickAt(to->center());
            ASSERT_TRUE(xdotool({"keyup", "shift"}));
        }
        clickAt(to->center(), 3);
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
        ASSERT_TRUE(xdotool({"type", "--delay", "30", playlist}));
        ASSERT_TRUE(xdotool({"key", "Return"}));
        waitForText(kCopyBoxText, playlist, 120000);
        // The box takes the key once it has the focus, which a loaded
        // machine gives it late: its OK is clicked until it has gone.
        bool closed = false;
        for (int attempt = 0; attempt < 6 && !closed; ++attempt) {
            const QImage now = grabScreen();
            if (const std::optional<QRect> ok = findTextOnScreen(now, kDialogArea, QStringLiteral("OK")))
                clickAt(ok->center());
            else
                ASSERT_TRUE(xdotool({"key", "Return"}));
            waitForScreen([&](const QImage& image) { return !screenShowsText(image, kCopyBoxText, playlist); }, 10000,
                          &closed);
        }
        EXPECT_TRUE(closed) << tail(run);
    }
    // The device bar until it reads the text (and not the other).
    void waitForBar(const char* text, const char* notShown)
    {
        bool shown = false;
        waitForScreen(
            [&](const QImage& screen) {
                return screenShowsText(screen, kDeviceBar, QString::fromLatin1(text))
                       && (!notShown || !screenShowsText(screen, kDeviceBar, QString::fromLatin1(notShown)));
            },
            120000, &shown);
        EXPECT_TRUE(shown) << "the device bar does not read \"" << text << "\"";
    }
    void endDemo(Script& run)
    {
        run.interrupt();
        EXPECT_EQ(run.waitForExit(120000), 0) << tail(run);
    }
};

// Songs sent to the phone into a new playlist are on the phone's songs page
// and on that playlist's page, right after the send and after the cable is
// pulled and plugged: every song the phone's media store holds. Then one
// of them taken off the phone by its phone mark, once the user agreed.
TEST_F(journeyLivePhoneMusic, songsSentToThePhoneAreOnItsPagesAfterAReconnect)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (scripts/install-deps)";
    {
        Script run(journeyEnvironment());
        startDemo(run);
        if (HasFatalFailure())
            return;
        {
            Job job(QStringLiteral("phone-music-send-reconnect"), stallLog());
            showLibrarySongs();
            if (HasFatalFailure())
                return;
            copyToANewPhonePlaylist(run, QStringLiteral("Paper Lanterns"), QStringLiteral("Salt and Cedar"),
                                    QStringLiteral("Road list"));
            if (HasFatalFailure())
                return;
            const char* members = "SELECT a.title FROM audio_playlists p JOIN audio_playlists_map m "
                                  "ON m.playlist_id = p._id JOIN audio a ON a._id = m.audio_id "
                                  "WHERE p.name = 'Road list' ORDER BY a.title";
            ASSERT_TRUE(eventually([&] { return query(mediaStore(), members).size() == 3; }, 60000)) << tail(run);
            const QList<QStringList> inPlaylist = query(mediaStore(), members);
            const QList<QStringList> songs = query(mediaStore(), "SELECT title FROM audio ORDER BY title");
            ASSERT_EQ(songs.size(), 6) << "three seeded songs and the three sent";
            // The phone's songs page and the playlist's page, as they show now.
            const auto checkPages = [&](const char* when) {
                SCOPED_TRACE(when);
                clickUntilText(kMusicTab, kOutline, QStringLiteral("This computer"));
                QImage page = clickUntilText(kMusicPhoneRow, kContent, QStringLiteral("Copper Lane"));
                for (const QStringList& song : songs)
                    EXPECT_TRUE(screenShowsText(page, kContent, song.at(0))) << when << ": " << song.at(0).toStdString();
                std::optional<QRect> playlistRow = findTextOnScreen(page, kOutline, QStringLiteral("Road list"));
                if (!playlistRow) {
                    // The phone's row opens on its disclosure mark.
                    clickAt(kMusicPhoneRow + QPoint(125, 0));
                    page = waitForText(kOutline, QStringLiteral("Road list"));
                    playlistRow = findTextOnScreen(page, kOutline, QStringLiteral("Road list"));
                }
                if (!playlistRow)
                    job.keep(page);
                ASSERT_TRUE(playlistRow.has_value()) << "no playlist row below the phone";
                page = clickUntilText(playlistRow->center(), kContent, inPlaylist.first().at(0));
                for (const QStringList& song : inPlaylist)
                    EXPECT_TRUE(screenShowsText(page, kContent, song.at(0))) << when << ": " << song.at(0).toStdString();
                EXPECT_FALSE(screenShowsText(page, kContent, QStringLiteral("There are no songs on the phone.")));
                job.keep(page);
            };
            checkPages("after the send");
            if (HasFatalFailure())
                return;

            const qsizetype before = run.outputSize();
            ASSERT_TRUE(run.writeLine("unplug"));
            waitForBar("No phone connected", nullptr);
            const qint64 pluggedAt = monotonicMilliseconds();
            ASSERT_TRUE(run.writeLine("plug"));
            ASSERT_GE(waitForAfter(run, "deviceMounted name[Zelto Z5]", before, 180000), 0) << tail(run);
            std::printf("journey plug to mounted: %.1f s\n", double(monotonicMilliseconds() - pluggedAt) / 1000.0);
            std::fflush(stdout);
            waitForBar("Phone connected", "No phone");
            checkPages("after a reconnect");
            if (HasFatalFailure())
                return;
            if (HasFailure())
                std::printf("%s\n", run.linesWith({"PhoneViewDataManager", "getAudiosCollections", "getMediaFileCollection",
                                                    "sendFile", "scan"})
                                        .c_str());
            job.finish();
        }
        {
            // A song's green phone mark on the library's songs page asks
            // first; once the user agrees, the phone's file and its media
            // store rows (its playlist's entry among them) are gone.
            Job job(QStringLiteral("phone-music-remove-mark"), stallLog());
            const QList<QStringList> sent = query(mediaStore(), "SELECT _data FROM files WHERE title = 'Quiet Orbit'");
            ASSERT_EQ(sent.size(), 1);
            const QString onPhone = phoneRoot() + sent.first().at(0);
            ASSERT_TRUE(QFileInfo::exists(onPhone)) << onPhone.toStdString();
            showLibrarySongs();
            if (HasFatalFailure())
                return;
            const QImage songs = grabScreen();
            const std::optional<QRect> title = findTextOnScreen(songs, kContent, QStringLiteral("Quiet Orbit"));
            ASSERT_TRUE(title.has_value());
            // The mark: the green of the phone in the song's row.
            std::optional<QPoint> mark;
            for (int x = kContent.left(); x < kContent.right() && !mark; ++x) {
                for (int y = title->top(); y <= title->bottom() && !mark; ++y) {
                    const QRgb pixel = songs.pixel(x, y);
                    if (qGreen(pixel) > 140 && qRed(pixel) < 110 && qBlue(pixel) < 130)
                        mark = QPoint(x + 3, title->center().y());
                }
            }
            if (!mark)
                job.keep(songs);
            ASSERT_TRUE(mark.has_value()) << "no green phone mark in the row of Quiet Orbit";
            clickAt(*mark);
            const QImage asked = waitForText(kQuestionBox, QStringLiteral("Delete item"));
            EXPECT_TRUE(screenShowsText(asked, kQuestionBox, QStringLiteral("Are you sure you want to delete this file")));
            // Nothing goes before the answer.
            EXPECT_TRUE(QFileInfo::exists(onPhone));
            job.keep(asked);
            const std::optional<QRect> okButton = findTextOnScreen(asked, kQuestionBox, QStringLiteral("OK"));
            ASSERT_TRUE(okButton.has_value()) << "no OK in the question";
            clickAt(okButton->center());
            EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(onPhone); }, 120000)) << tail(run);
            EXPECT_TRUE(eventually(
                [&] {
                    return query(mediaStore(), "SELECT _id FROM files WHERE title = 'Quiet Orbit'").isEmpty();
                },
                60000))
                << "the phone's media store keeps the removed song";
            EXPECT_EQ(query(mediaStore(), "SELECT a.title FROM audio_playlists_map m JOIN audio a ON a._id = m.audio_id "
                                          "WHERE a.title = 'Quiet Orbit'")
                          .size(),
                      0);
            job.finish();
        }
        endDemo(run);
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// Sync, with "Import all photos" on as it comes, brings the phone's photos
// into the library: its folder holds each of them byte for byte, and the
// library has a row for each.
TEST_F(journeyLivePhoneMusic, syncImportsThePhonesPhotosIntoTheLibrary)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (scripts/install-deps)";
    {
        Script run(journeyEnvironment());
        startDemo(run);
        if (HasFatalFailure())
            return;
        {
            Job job(QStringLiteral("phone-photos-sync-import"), stallLog());
            QStringList photos;
            for (QDirIterator walk(internalStorage() + QStringLiteral("/DCIM/Camera"), {QStringLiteral("*.jpg")},
                                   QDir::Files);
                 walk.hasNext();)
                photos.append(walk.next());
            ASSERT_EQ(photos.size(), 6);
            const QString imported = libraryHome() + QStringLiteral("/Pictures/Zelto_DEVICE_MEDIA");
            const auto copyOf = [&](const QString& photo) {
                QDirIterator walk(imported, {QFileInfo(photo).fileName()}, QDir::Files, QDirIterator::Subdirectories);
                return walk.hasNext() ? walk.next() : QString();
            };
            // Sync pressed until a sync begins: a tip may take the first click.
            const QPoint syncButton(240, 719);
            qsizetype begun = -1;
            for (int press = 0; press < 6 && begun < 0; ++press) {
                const qsizetype before = run.outputSize();
                closeFirstRunTip();
                clickAt(syncButton);
                begun = waitForAfter(run, "OBLDeviceSync:AutoSync:Begin", before, 20000);
            }
            ASSERT_GE(begun, 0) << tail(run);
            ASSERT_GE(waitForAfter(run, "PCSyncDevice synchronisation ended", begun, 300000), 0) << tail(run);
            const QString library = demo() + QStringLiteral("/data/Orbilo/PCMediaThumbnail.db3");
            for (const QString& photo : std::as_const(photos)) {
                SCOPED_TRACE(photo.toStdString());
                const QString copy = copyOf(photo);
                ASSERT_FALSE(copy.isEmpty()) << "not imported";
                EXPECT_EQ(fileBytes(copy), fileBytes(photo));
                const QByteArray sql = "SELECT mediaID FROM MediaFile WHERE lower(mediaPath) = lower('"
                                       + QString(copy).replace(u'\'', QStringLiteral("''")).toUtf8() + "')";
                EXPECT_EQ(query(library, sql.constData()).size(), 1) << "no library row for " << copy.toStdString();
            }
            job.keep(grabScreen());
            if (HasFailure())
                std::printf("%s\n", run.linesWith({"importDeviceGallery", "import:", "iphoto", "needSync"}).c_str());
            job.finish();
        }
        endDemo(run);
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

} // namespace livephonemusicjourney
