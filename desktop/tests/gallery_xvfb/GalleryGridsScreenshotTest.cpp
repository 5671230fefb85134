// The gallery tab in the live window on a real X server, over a small real
// library in a temporary home: album folders of generated JPEGs, their
// records and memberships in the media store, and the event maker's run
// over them. The albums grid and the timeline each show their posters as
// the thumbnail cache's load lane makes them from the files; a selected
// cell carries the blue mark around its poster, an unselected one does
// not. Each screen is kept beside the test program.
#include "EventLibraryGenerator.h"
#include "HubrixAppDelegate.h"
#include "HubrixConstants.h"
#include "OBLDialogPresenter.h"
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "DCCollectionView.h"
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
        OBLSingleton<OBLPresenter>::replace(std::make_shared<OBLDialogPresenter>());
        makeLibrary();
        delegate.emplace();
        delegate->setOpenWindows();
        // The pointer away from the window: a cell under it would be shaded.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(screen.bottomRight());
    }

    void TearDown() override
    {
        if (window) {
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

    // The gallery grid in the centre once it holds count cells at least.
    DCCollectionView* waitForGrid(int category, int count)
    {
        DCCollectionView* grid = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                const auto page = QVGalleryViewController::centreGalleryPage();
                if (!page || page->category() != category || !page->collectionViewController())
                    return false;
                grid = page->collectionViewController()->collectionView();
                return grid && grid->isVisible() && grid->contentArray().size() >= count
                       && grid->viewControllerForItem(count - 1);
            },
            kEventGuardMs);
        return shown ? grid : nullptr;
    }

    // Until every poster shows its colour on the screen; the last screen.
    QImage waitForPosters(const QList<std::pair<QWidget*, QColor>>& posters)
    {
        QImage shot;
        const bool drawn = QTest::qWaitFor(
            [&] {
                shot = grabScreen();
                for (const auto& [poster, colour] : posters) {
                    if (!poster->isVisible() || !near(pixelAt(shot, poster, poster->rect().center()), colour))
                        return false;
                }
                return true;
            },
            kEventGuardMs);
        EXPECT_TRUE(drawn) << "the posters never showed their pictures";
        return shot;
    }

    // Until the selection view of the cell shows on the screen.
    QImage waitForMark(QWidget* selection)
    {
        QImage shot;
        const bool drawn = QTest::qWaitFor(
            [&] {
                shot = grabScreen();
                return selection->isVisible() && near(pixelAt(shot, selection, markProbe(selection)), kMark, 0);
            },
            kEventGuardMs);
        EXPECT_TRUE(drawn) << "the selection's mark never showed";
        return shot;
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

QColor colourOfAlbum(const QString& name)
{
    for (const AlbumFixture& album : kAlbums) {
        if (name == QLatin1String(album.name))
            return album.colour;
    }
    return {};
}

} // namespace

TEST_F(galleryGridsOnXServer, theAlbumsGridShowsEachAlbumsPosterAndMarksTheSelectedAlbum)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    openWindow(QStringLiteral("64,Category_GalleryAlbum"));
    const int albums = int(std::size(kAlbums));
    DCCollectionView* grid = waitForGrid(0, albums);
    ASSERT_TRUE(grid) << "the albums grid never showed its cells";
    ASSERT_EQ(grid->contentArray().size(), albums);

    QList<QVAlbumCellViewController*> cells;
    QList<std::pair<QWidget*, QColor>> posters;
    for (int index = 0; index < albums; ++index) {
        auto* cell = qobject_cast<QVAlbumCellViewController*>(grid->viewControllerForItem(index));
        ASSERT_TRUE(cell) << index;
        const QColor colour = colourOfAlbum(cell->nameLabel()->text());
        ASSERT_TRUE(colour.isValid()) << cell->nameLabel()->text().toStdString();
        cells.append(cell);
        posters.append({cell->posterView(), colour});
    }
    QImage shot = waitForPosters(posters);
    for (const auto& [poster, colour] : posters) {
        const QColor seen = pixelAt(shot, poster, poster->rect().center());
        EXPECT_TRUE(near(seen, colour)) << describe(seen).toStdString() << " for " << describe(colour).toStdString()
                                        << ", kept in " << keep(shot, "gallery-albums-posters.png").toStdString();
    }

    grid->selectItemsAtIndexes({1});
    QWidget* marked = cells[1]->selectionView();
    shot = waitForMark(marked);
    const QString kept = keep(shot, "gallery-albums.png");
    EXPECT_EQ(pixelAt(shot, marked, markProbe(marked)), kMark) << kept.toStdString();
    // The poster stays drawn over the mark; the neighbours stay unmarked.
    EXPECT_TRUE(near(pixelAt(shot, cells[1]->posterView(), cells[1]->posterView()->rect().center()), posters[1].second));
    for (const int other : {0, 2}) {
        QWidget* unmarked = cells[other]->selectionView();
        EXPECT_TRUE(unmarked->isHidden()) << other;
        // Its band's place on the screen: the cell's white.
        const QColor seen = pixelAt(shot, unmarked, markProbe(unmarked));
        EXPECT_NE(seen, kMark) << other << ' ' << kept.toStdString();
        EXPECT_TRUE(near(seen, Qt::white, 8)) << describe(seen).toStdString() << ' ' << kept.toStdString();
    }
}

TEST_F(galleryGridsOnXServer, theTimelineShowsEachEventsPosterAndMarksTheSelectedEvent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
    openWindow(QStringLiteral("64,Category_GalleryTimeline"));
    const int events = int(std::size(kAlbums));
    DCCollectionView* grid = waitForGrid(1, events);
    ASSERT_TRUE(grid) << "the timeline never showed its cells";
    ASSERT_EQ(grid->contentArray().size(), events) << "one event a day";

    // Newest first: the albums' days in their order.
    QList<QVTimelineCellViewController*> cells;
    QList<std::pair<QWidget*, QColor>> posters;
    for (int index = 0; index < events; ++index) {
        auto* cell = qobject_cast<QVTimelineCellViewController*>(grid->viewControllerForItem(index));
        ASSERT_TRUE(cell) << index;
        ASSERT_TRUE(cell->event());
        EXPECT_EQ(cell->event()->eventDate().date(), kAlbums[index].day) << index;
        cells.append(cell);
        posters.append({cell->posterView(), kAlbums[index].colour});
    }
    QImage shot = waitForPosters(posters);
    for (const auto& [poster, colour] : posters) {
        const QColor seen = pixelAt(shot, poster, poster->rect().center());
        EXPECT_TRUE(near(seen, colour)) << describe(seen).toStdString() << " for " << describe(colour).toStdString()
                                        << ", kept in " << keep(shot, "gallery-timeline-posters.png").toStdString();
    }

    grid->selectItemsAtIndexes({0});
    QWidget* marked = cells[0]->selectionView();
    shot = waitForMark(marked);
    const QString kept = keep(shot, "gallery-timeline.png");
    EXPECT_EQ(pixelAt(shot, marked, markProbe(marked)), kMark) << kept.toStdString();
    EXPECT_TRUE(near(pixelAt(shot, cells[0]->posterView(), cells[0]->posterView()->rect().center()), posters[0].second));
    for (const int other : {1, 2}) {
        QWidget* unmarked = cells[other]->selectionView();
        EXPECT_TRUE(unmarked->isHidden()) << other;
        const QColor seen = pixelAt(shot, unmarked, markProbe(unmarked));
        EXPECT_NE(seen, kMark) << other << ' ' << kept.toStdString();
        EXPECT_TRUE(near(seen, Qt::white, 8)) << describe(seen).toStdString() << ' ' << kept.toStdString();
    }
}
