// The gallery tab in the live window on a real X server, over a small real
// library in a temporary home: album folders of generated JPEGs, their
// records and memberships in the media store, and the event maker's run
// over them. The albums grid and the timeline each show their posters as
// the thumbnail cache's load lane makes them from the files; a selected
// cell carries the blue mark around its poster, an unselected one does
// not. Each screen is kept beside the test program.
#include "DCCollectionView.h"
#include "EventLibraryGenerator.h"
#include "HubrixAppDelegate.h"
#include "HubrixConstants.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLTemporaryHome.h"
#include "PCMediaDatabase.h"
#include "QVAlbumCellViewController.h"
#include "QVAlbumCountTextField.h"
#include "QVCollectionViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVGalleryViewController.h"
#include "QVImageView.h"
#include "QVMainViewController.h"
#include "QVNaviGalleryDataManager.h"
#include "QVOBLMainWindow.h"
#include "QVThumbnailCache.h"
#include "QVTimelineCellViewController.h"
#include "QVViewPathMgr.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A bound for a hung run, never a timing assumption.
constexpr int kEventGuardMs = 180000;
const QColor kMark(40, 175, 225);

struct AlbumFixture
{
    const char* id;
    const char* name;
    QColor colour;
    QDate day;
};

// Colours far from each other, from the mark's blue and from white, so
// that a probe tells them apart whatever JPEG does to their edges. One
// album a day, a month apart: each its own event.
const AlbumFixture kAlbums[] = {
    {"ALBUM-CORAL", "Coral", QColor(215, 60, 45), QDate(2014, 6, 7)},
    {"ALBUM-MOSS", "Moss", QColor(70, 150, 50), QDate(2014, 5, 3)},
    {"ALBUM-AMBER", "Amber", QColor(235, 170, 20), QDate(2014, 4, 5)},
};
constexpr int kShotsPerAlbum = 3;

bool near(const QColor& seen, const QColor& wanted, int tolerance = 24)
{
    return std::abs(seen.red() - wanted.red()) <= tolerance && std::abs(seen.green() - wanted.green()) <= tolerance
           && std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

QString describe(const QColor& colour)
{
    return QStringLiteral("(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

QColor pixelAt(const QImage& shot, QWidget* widget, const QPoint& local)
{
    return shot.pixelColor(widget->mapToGlobal(local));
}

// Inside the mark's band, left of the poster: the selection view is the
// poster's square grown by 4 on each side.
QPoint markProbe(QWidget* selection)
{
    return QPoint(2, selection->height() / 2);
}

class galleryGridsOnXServer : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        m_previousTZ = qgetenv("TZ");
        qputenv("TZ", "UTC");
        OBLHomeTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        makeLibrary();
        if (HasFatalFailure())
            return;
        delegate.emplace();
        delegate->setOpenWindows();
        // The pointer away from the window: a cell under it would be shaded.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(screen.bottomRight());
    }

    void TearDown() override
    {
        if (window && delegate) {
            window->hide();
            delegate->setWindow(nullptr);
        }
        QVGalleryViewController::waitForBackgroundWork();
        QVAlbumCountTextField::waitForCounts();
        QVDeviceIndicatorImageView::waitForQueries();
        QVThumbnailCache::sharedQVThumbnailCache()->terminateLoadThumbnailOperations();
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->waitForLoads();
        window.reset();
        delegate.reset();
        OBLEventMaker::sharedOBLEventMaker()->close();
        OBLEventDBManager::sharedOBLEventDBManager()->close();
        OBLHomeTest::TearDown();
        qputenv("TZ", m_previousTZ);
    }

    // Each album a folder of real pictures in one colour, its records (taken
    // on the album's day, minutes apart) and its memberships; then the
    // maker's whole run over them.
    void makeLibrary()
    {
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        ASSERT_TRUE(media->isOpen());
        for (const AlbumFixture& album : kAlbums) {
            const QString folder = QDir(HubrixConstants::galleryAlbumPath()).filePath(QLatin1String(album.name));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(media->createPhotoAlbum(QLatin1String(album.name), QLatin1String(album.id), 0, folder));
            const EventLibraryGenerator generator(folder);
            QList<EventLibraryGenerator::Shot> shots;
            for (int n = 0; n < kShotsPerAlbum; ++n) {
                const QString id = QStringLiteral("%1-%2").arg(QLatin1String(album.name)).arg(n);
                const auto shot = generator.shot(id, QDateTime(album.day, QTime(10, 5 * n), QTimeZone::utc()));
                QImage picture(640, 480, QImage::Format_RGB32);
                picture.fill(album.colour);
                ASSERT_TRUE(picture.save(shot.path, "JPEG", 95)) << shot.path.toStdString();
                shots.append(shot);
            }
            ASSERT_TRUE(EventLibraryGenerator::add(shots));
            for (const auto& shot : shots)
                ASSERT_TRUE(media->insertPhotoAlbumIDs(shot.id, QFileInfo(shot.path).fileName(), QLatin1String(album.id)));
        }
        OBLEventMaker::sharedOBLEventMaker()->startMakeEvents(15, true);
    }

    // The live window on the gallery path with that level 2.
    void openWindow(const QString& level2)
    {
        QVViewPathMgr::sharedQVViewPathMgr()->initCurrentViewPath(
            QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,QVVP_L2,") + level2);
        window.emplace();
        window->setAppDelegate(&*delegate);
        delegate->setWindow(&*window);
        window->lanuchControl();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*window));
    }

    // What a cell of the grid shows: its poster, its mark, and the colour
    // of the pictures it stands for (invalid when it stands for none).
    struct Shown
    {
        QWidget* poster = nullptr;
        QWidget* mark = nullptr;
        QColor colour;
    };
    using ShownBy = std::function<Shown(OBLViewController*)>;

    // The live window on the gallery with that level 2; once its grid holds
    // one cell per album, each poster shows its album's colour; a selected
    // cell then shows the mark around its poster, the others none. The
    // screens are kept under those names.
    void checkGrid(const QString& level2, int category, int selected, const ShownBy& shownBy, const char* postersShot,
                   const char* markedShot)
    {
        openWindow(level2);
        if (HasFatalFailure())
            return;
        const int cells = int(std::size(kAlbums));
        DCCollectionView* grid = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto page = QVGalleryViewController::centreGalleryPage();
                if (!page || page->category() != category || !page->collectionViewController())
                    return false;
                grid = page->collectionViewController()->collectionView();
                return grid && grid->isVisible() && grid->contentArray().size() >= cells
                       && grid->viewControllerForItem(cells - 1);
            },
            kEventGuardMs))
            << "the grid never showed its cells";
        ASSERT_EQ(grid->contentArray().size(), cells);

        // Read afresh at each look: a requery may hand the cells round.
        const auto shownAt = [&](int index) {
            OBLViewController* cell = grid->viewControllerForItem(index);
            return cell ? shownBy(cell) : Shown();
        };
        QImage shot;
        const bool drawn = QTest::qWaitFor(
            [&] {
                shot = grabScreen();
                for (int index = 0; index < cells; ++index) {
                    const Shown shown = shownAt(index);
                    if (!shown.poster || !shown.poster->isVisible()
                        || !near(pixelAt(shot, shown.poster, shown.poster->rect().center()), shown.colour))
                        return false;
                }
                return true;
            },
            kEventGuardMs);
        QString kept = keep(shot, postersShot);
        ASSERT_TRUE(drawn) << "the posters never showed their pictures; kept in " << kept.toStdString();
        for (int index = 0; index < cells; ++index)
            EXPECT_TRUE(shownAt(index).colour.isValid()) << index;

        grid->selectItemsAtIndexes({selected});
        const bool marked = QTest::qWaitFor(
            [&] {
                shot = grabScreen();
                const Shown shown = shownAt(selected);
                return shown.mark && shown.mark->isVisible()
                       && pixelAt(shot, shown.mark, markProbe(shown.mark)) == kMark;
            },
            kEventGuardMs);
        kept = keep(shot, markedShot);
        EXPECT_TRUE(marked) << "the selection's mark never showed; kept in " << kept.toStdString();
        for (int index = 0; index < cells; ++index) {
            SCOPED_TRACE(index);
            const Shown shown = shownAt(index);
            ASSERT_TRUE(shown.poster && shown.mark);
            // The poster stays drawn over the mark's square.
            const QColor poster = pixelAt(shot, shown.poster, shown.poster->rect().center());
            EXPECT_TRUE(near(poster, shown.colour)) << describe(poster).toStdString() << ' ' << kept.toStdString();
            const QColor band = pixelAt(shot, shown.mark, markProbe(shown.mark));
            if (index == selected) {
                EXPECT_EQ(band, kMark) << describe(band).toStdString() << ' ' << kept.toStdString();
                continue;
            }
            // An unselected cell shows its white there.
            EXPECT_TRUE(shown.mark->isHidden());
            EXPECT_NE(band, kMark) << kept.toStdString();
            EXPECT_TRUE(near(band, Qt::white, 8)) << describe(band).toStdString() << ' ' << kept.toStdString();
        }
    }

    static QString keep(const QImage& shot, const char* name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        const QString path = folder + u'/' + QLatin1String(name);
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        return path;
    }

    std::optional<HubrixAppDelegate> delegate;
    std::optional<QVOBLMainWindow> window;

private:
    QByteArray m_previousTZ;
};

} // namespace

TEST_F(galleryGridsOnXServer, theAlbumsGridShowsEachAlbumsPosterAndMarksTheSelectedAlbum)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    // Each album by its name.
    checkGrid(QStringLiteral("64,Category_GalleryAlbum"), 0, 1,
              [](OBLViewController* controller) {
                  Shown shown;
                  auto* cell = qobject_cast<QVAlbumCellViewController*>(controller);
                  if (!cell)
                      return shown;
                  shown.poster = cell->posterView();
                  shown.mark = cell->selectionView();
                  for (const AlbumFixture& album : kAlbums) {
                      if (cell->nameLabel()->text() == QLatin1String(album.name))
                          shown.colour = album.colour;
                  }
                  return shown;
              },
              "gallery-albums-posters.png", "gallery-albums.png");
}

TEST_F(galleryGridsOnXServer, theTimelineShowsEachEventsPosterAndMarksTheSelectedEvent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    // The maker's events, one an album's day each.
    checkGrid(QStringLiteral("64,Category_GalleryTimeline"), 1, 0,
              [](OBLViewController* controller) {
                  Shown shown;
                  auto* cell = qobject_cast<QVTimelineCellViewController*>(controller);
                  if (!cell || !cell->event())
                      return shown;
                  shown.poster = cell->posterView();
                  shown.mark = cell->selectionView();
                  for (const AlbumFixture& album : kAlbums) {
                      if (cell->event()->eventDate().toUTC().date() == album.day)
                          shown.colour = album.colour;
                  }
                  return shown;
              },
              "gallery-timeline-posters.png", "gallery-timeline.png");
}
