// The older window's Gallery as a new user works an event, through
// scripts/run --classic in a home of the test's own: the demo event opened
// from its tile, a photo's hover send on its contents page tells of the
// event's copy and sends every photo of the event to the phone; Sync,
// pressed twice after it, brings none of the sent photos back into the
// library. Synthetic input by xdotool, each result read where it lands
// (the phone root, the library's store read without writing), one
// screenshot per job, the case's wall time and each job's longest
// main-thread stall printed.
#include "JourneySupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

// A namespace of its own: the journeys are compiled together.
namespace eventjourney {

using namespace journey;

// Places in the older window at (90, 40), as a user finds them.
const QPoint kGalleryTab(kWindow.left() + 348, kWindow.top() + 72);
// The Events page's first tile (its poster) and the count above it.
const QPoint kEventTile(kWindow.left() + 70, kWindow.top() + 320);
const QRect kEventTileTitle(kWindow.left() + 10, kWindow.top() + 228, 200, 40);
// The contents page's header row (its sort button).
const QRect kContentsHeader(kWindow.left() + 450, kWindow.top() + 205, 300, 30);
// The contents page's second photo: its picture's middle, and the place of
// its phone indicator, which shows while the pointer rests on the photo.
const QPoint kSecondPhoto(kWindow.left() + 240, kWindow.top() + 298);
const QRect kSecondPhotoIndicator(kWindow.left() + 288, kWindow.top() + 331, 20, 20);
// The box over the page.
const QRect kBoxArea(kWindow.left() + 250, kWindow.top() + 200, 600, 360);

// The phone indicator of the contents page's photo of that place (0 for the
// first), drawn at the bottom right of its picture.
QRect photoIndicator(int photo)
{
    return kSecondPhotoIndicator.translated(160 * (photo - 1), 0);
}

// Whether the indicator shows the photo on the phone: its green.
bool showsOnPhone(const QImage& image, const QRect& indicator)
{
    int green = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            green += qGreen(pixel) > qRed(pixel) + 50 && qGreen(pixel) > qBlue(pixel) + 50;
        }
    }
    return green >= 100;
}

// Pixels of the area that differ between two screens.
int changedPixels(const QImage& one, const QImage& other, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            changed += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90;
        }
    }
    return changed;
}

class ClassicEventJourney : public JourneyFixture
{
protected:
    // The demo library's album of six photos, the demo event's photos.
    QString libraryAlbum() const { return homePath() + QStringLiteral("/Orbilo Demo/Pictures/Zelto/Harbour Walk"); }
    // Where a photo sent to the phone lands: below the phone's gallery
    // folder, then the whole path of its folder.
    QString sentAlbum() const
    {
        return internalStorage() + QStringLiteral("/mobile/gallery") + libraryAlbum();
    }
    // The older window up on the phone: seeded, the library taken in, the
    // phone mounted, Save pressed on the new phone's page as a new user
    // does, the gallery's events made.
    void startClassic(Script& run)
    {
        ASSERT_TRUE(run.start({"--no-build", "--classic", "--socket", socketName("jcevent")}));
        ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow awakeFromNib", 120000)) << run.tail();
        ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 180000)) << run.tail();
        ASSERT_TRUE(run.waitFor("PCMainWindow:enterNewDeviceSetting", 180000)) << run.tail();
        ASSERT_TRUE(eventually([&] { return libraryCounts(demo()) == QLatin1String("3 6"); }, 120000))
            << libraryCounts(demo()).toStdString();
        ASSERT_NO_FATAL_FAILURE(saveOnTheNewPhonePage(run));
        ASSERT_TRUE(run.waitFor("OBLEventMaker OBL_NOTIFY_MAKEEVENT_DONE", 180000)) << run.tail();
    }

    // The library's photos, as "name<TAB>path" lines sorted, read from its
    // store without writing (the program keeps it open).
    QStringList libraryPhotos() const
    {
        QString failure;
        const QByteArray listed = runPython(
            QStringLiteral("import sqlite3\n"
                           "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                           "for name, path in sorted(db.execute('SELECT mediaName, mediaPath FROM MediaFile "
                           "WHERE mediaType = 2')):\n"
                           "    print(name + '\\t' + path)\n"),
            {demo() + QStringLiteral("/data/Orbilo/PCMediaThumbnail.db3")}, &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        QStringList photos = QString::fromUtf8(listed).split(u'\n', Qt::SkipEmptyParts);
        return photos;
    }
};

// The demo event's photos are the demo library's six, none on the phone
// yet. On the event's contents page a photo's hover send first tells that
// the event goes to the phone as an album of its photos; after OK every
// photo of the event is on the phone, byte for byte. Sync pressed twice
// then takes the phone's own camera photos in once and none of the sent
// ones: the library holds each photo once.
TEST_F(ClassicEventJourney, anEventsPhotoSendsTheWholeEventAndTwoSyncsBringNoneOfItBack)
{
    if (!onXServer())
        GTEST_SKIP() << "runs on an X server with xdotool (CTest starts it on one)";
    {
        Script run(journeyEnvironment());
        startClassic(run);
        if (HasFatalFailure())
            return;
        QStringList eventPhotos = QDir(libraryAlbum()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        ASSERT_EQ(eventPhotos.size(), 6);
        const QStringList before = libraryPhotos();
        ASSERT_EQ(before.size(), 6);

        {
            Job job(QStringLiteral("classic-event-copy"), stallLog());
            // The Events page shows the event's tile with its count.
            bool shown = false;
            clickUntilScreen(
                kGalleryTab,
                [](const QImage& image) { return screenShowsText(image, kEventTileTitle, QStringLiteral("6 items")); },
                &shown, 3, 60000);
            ASSERT_TRUE(shown) << "no event tile on the Gallery's Events page";
            // A double click on the tile opens the event's contents page.
            shown = false;
            for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
                xdotool({"mousemove", QString::number(kEventTile.x()), QString::number(kEventTile.y()), "click",
                         "--repeat", "2", "--delay", "80", "1"});
                waitForScreen(
                    [](const QImage& image) {
                        return screenShowsText(image, kContentsHeader, QStringLiteral("Sort by Name"));
                    },
                    15000, &shown);
            }
            ASSERT_TRUE(shown) << "the event's contents page did not open";

            // The pointer rests on the second photo until its indicator
            // shows; a click on it brings the event copy's box.
            const qsizetype sending = run.outputSize();
            std::optional<QRect> ok;
            shown = false;
            for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
                xdotool({"mousemove", QString::number(kWindow.right() - 20), QString::number(kWindow.bottom() - 20)});
                const QImage away = grabScreen();
                xdotool({"mousemove", QString::number(kSecondPhoto.x()), QString::number(kSecondPhoto.y())});
                bool hovered = false;
                waitForScreen(
                    [&](const QImage& image) { return changedPixels(image, away, kSecondPhotoIndicator) > 20; },
                    15000, &hovered);
                if (!hovered)
                    continue;
                clickAt(kSecondPhotoIndicator.center());
                waitForScreen(
                    [&](const QImage& image) {
                        // The box's OK, below and right of its title.
                        const std::optional<QRect> title =
                            findTextOnScreen(image, kBoxArea, QStringLiteral("Copy Event"));
                        ok = title ? findTextOnScreen(image, QRect(title->topLeft(), QSize(440, 170)), QStringLiteral("OK"))
                                   : std::nullopt;
                        return ok.has_value();
                    },
                    15000, &shown);
            }
            const QImage box = grabScreen();
            ASSERT_TRUE(shown && ok) << "no \"Copy Event\" box";
            ASSERT_TRUE(clickAt(ok->center()));
            // The send is over on screen once the photos' indicators show
            // them on the phone, the pointer off the photos (the window has
            // closed the send's progress by then too); the second photo's,
            // whose indicator was clicked, stays in its selected form.
            xdotool({"mousemove", QString::number(kWindow.right() - 20), QString::number(kWindow.bottom() - 20)});
            const qsizetype queueDone = waitForAfter(run, "PCDeviceTask: taskQueueFinish", sending, 180000);
            ASSERT_GE(queueDone, 0) << run.tail();
            // The window's end of the progress and the queue's end are told
            // on two threads, in either order.
            ASSERT_GE(waitForAfter(run, "method:progressBarFinished , taskArr:(())", sending, 60000), 0)
                << run.tail();
            shown = false;
            waitForScreen(
                [&](const QImage& image) {
                    for (int photo = 0; photo < int(eventPhotos.size()); ++photo) {
                        if (photo != 1 && !showsOnPhone(image, photoIndicator(photo)))
                            return false;
                    }
                    return true;
                },
                60000, &shown);
            EXPECT_TRUE(shown) << "the photos do not show as on the phone";

            // Every photo of the event is on the phone with the library's bytes.
            for (const QString& photo : std::as_const(eventPhotos)) {
                const QByteArray original = fileBytes(libraryAlbum() + u'/' + photo);
                EXPECT_FALSE(original.isEmpty()) << photo.toStdString();
                EXPECT_TRUE(eventually([&] { return fileBytes(sentAlbum() + u'/' + photo) == original; }, 60000))
                    << photo.toStdString() << " is not on the phone\n"
                    << run.linesWith({"sendMediaToDevice", "sendFileFromApkByHttp "});
            }
            job.keep(box);
            job.finish();
        }

        {
            Job job(QStringLiteral("classic-event-sync-twice"), stallLog());
            // The phone's own camera photos, which the sync takes in.
            const QStringList camera =
                QDir(internalStorage() + QStringLiteral("/DCIM/Camera"))
                    .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
            ASSERT_FALSE(camera.isEmpty());
            const qsizetype first = syncInTheOlderWindow(run);
            ASSERT_GE(first, 0) << "the first sync did not end\n" << run.tail();
            // The phone's photos are in the library once the sync has ended
            // (read again only should its store lag behind on a loaded machine).
            QStringList afterFirst;
            eventually([&] { return (afterFirst = libraryPhotos()).size() >= eventPhotos.size() + camera.size(); },
                       30000);
            const qsizetype second = syncInTheOlderWindow(run);
            ASSERT_GE(second, 0) << "the second sync did not end\n" << run.tail();
            const QStringList afterSecond = libraryPhotos();
            job.keep(grabScreen());

            EXPECT_EQ(afterFirst.size(), eventPhotos.size() + camera.size()) << afterFirst.join(u'\n').toStdString();
            EXPECT_EQ(afterSecond, afterFirst);
            // Each photo once, the sent ones where they were.
            QStringList names;
            for (const QString& line : afterSecond)
                names.append(line.section(u'\t', 0, 0));
            for (const QString& photo : std::as_const(eventPhotos)) {
                EXPECT_EQ(names.count(photo), 1) << photo.toStdString() << "\n" << afterSecond.join(u'\n').toStdString();
                EXPECT_TRUE(afterSecond.contains(photo + u'\t' + libraryAlbum() + u'/' + photo)) << photo.toStdString();
            }
            for (const QString& photo : camera)
                EXPECT_EQ(names.count(photo), 1) << photo.toStdString();
            for (const QString& line : afterSecond)
                EXPECT_FALSE(line.contains(QStringLiteral("mobile/gallery"))) << line.toStdString();
            job.finish();
        }

        run.interrupt();
        EXPECT_EQ(run.waitForExit(120000), 0) << run.tail();
    }
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

} // namespace eventjourney
