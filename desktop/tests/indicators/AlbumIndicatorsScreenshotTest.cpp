// The music page's album tiles with their on-phone indicators drawn from
// the shipped artwork, offscreen over a real store: a kept screenshot, and
// probes of each indicator against the image it should show.
#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "QVArtistsCellViewController.h"
#include "QVCollectionViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVMainTabBarViewController.h"
#include "QVMusicUniversalDataSource.h"
#include "QVMusicViewController.h"
#include "routing/RoutingTestSupport.h"

#include <QDir>

using namespace routingtest;

class albumIndicatorsScreenshot : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        tabBar = OBLViewController::make<QVMainTabBarViewController>();
        tabBar->view();
        mainView->setLeftOrTopVC(tabBar);
    }
    void TearDown() override
    {
        if (page)
            page->viewCtrlWillDisappear();
        page.reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        QVMusicViewController::waitForBackgroundWork();
        RoutingTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    std::shared_ptr<QVMainTabBarViewController> tabBar;
    std::shared_ptr<QVMusicViewController> page;
};

// Whether the middle of what the indicator draws is the middle of the
// shipped image.
static bool drawsShipped(QVDeviceIndicatorImageView* indicator, const QImage& shot, QWidget* shotOf, const char* name)
{
    const QImage shipped = resourceImageNamed(QString::fromLatin1(name));
    if (shipped.isNull())
        return false;
    // Where the image is opaque the screen shows it, whatever the page
    // behind: its first and last opaque pixels and the one nearest its middle.
    QList<QPoint> opaque;
    for (int y = 0; y < shipped.height(); ++y)
        for (int x = 0; x < shipped.width(); ++x)
            if (shipped.pixelColor(x, y).alpha() == 255)
                opaque.append(QPoint(x, y));
    if (opaque.isEmpty())
        return false;
    const QPoint middle(shipped.width() / 2, shipped.height() / 2);
    QPoint nearest = opaque.first();
    for (const QPoint& p : opaque)
        if ((p - middle).manhattanLength() < (nearest - middle).manhattanLength())
            nearest = p;
    for (const QPoint& in : {opaque.first(), opaque.last(), nearest}) {
        const QPoint at(in.x() * indicator->width() / shipped.width(), in.y() * indicator->height() / shipped.height());
        const QColor drawn = shot.pixelColor(indicator->mapTo(shotOf, at));
        const QColor expected = shipped.pixelColor(in);
        if (qAbs(drawn.red() - expected.red()) > 8 || qAbs(drawn.green() - expected.green()) > 8
            || qAbs(drawn.blue() - expected.blue()) > 8)
            return false;
    }
    return true;
}

TEST_F(albumIndicatorsScreenshot, albumTilesDrawTheirIndicatorsWithTheShippedArtwork)
{
    addRecords({song(QStringLiteral("S1"), QStringLiteral("Ada"), QStringLiteral("Blue"), QStringLiteral("Jazz")),
                song(QStringLiteral("S2"), QStringLiteral("Ada"), QStringLiteral("Green"), QStringLiteral("Jazz")),
                song(QStringLiteral("S3"), QStringLiteral("Bob"), QStringLiteral("Red"), QStringLiteral("Rock"))});
    page = OBLViewController::make<QVMusicViewController>();
    page->view()->resize(900, 600);
    split()->setCenterVC(page);
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_MusicAlbum"), false);
    ASSERT_TRUE(page->setViewPath());
    split()->view()->resize(900, 700);
    split()->view()->show();
    DCCollectionView* grid = page->collectionVC()->collectionView();
    const auto indicators = [grid] {
        QList<QVDeviceIndicatorImageView*> shown;
        for (OBLViewController* controller : grid->visibleViewControllerArray()) {
            if (auto* cell = qobject_cast<QVArtistsCellViewController*>(controller))
                shown.append(cell->indicatorImageView());
        }
        return shown;
    };
    ASSERT_TRUE(spinUntil([&] { return indicators().size() == 3; }));
    // No phone: every tile answers "noPhone".
    ASSERT_TRUE(spinUntil([&] {
        for (QVDeviceIndicatorImageView* indicator : indicators()) {
            if (indicator->mapStatus() != -1)
                return false;
        }
        return true;
    }));
    // The other two pictures, as a phone's answers would give them.
    const QList<QVDeviceIndicatorImageView*> tiles = indicators();
    tiles.at(0)->showMapStatus(1);
    tiles.at(1)->showMapStatus(0);
    drainMainThread();

    QWidget* window = split()->view();
    const QImage shot = window->grab().toImage();
    const QString kept = QStringLiteral(ORBILO_INDICATOR_SCREENSHOTS);
    QDir().mkpath(kept);
    EXPECT_TRUE(shot.save(kept + QStringLiteral("/music-album-indicators.png")));
    EXPECT_TRUE(drawsShipped(tiles.at(0), shot, window, "phone-green"));
    EXPECT_TRUE(drawsShipped(tiles.at(1), shot, window, "phone-white"));
    EXPECT_TRUE(drawsShipped(tiles.at(2), shot, window, "noPhone"));
    // The probes tell the images apart.
    EXPECT_FALSE(drawsShipped(tiles.at(2), shot, window, "phone-green"));
    EXPECT_FALSE(drawsShipped(tiles.at(1), shot, window, "noPhone"));
}
